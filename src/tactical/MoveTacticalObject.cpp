#include "tactical/MoveTacticalObject.h"

#include <algorithm>

#include <Ogre.h>

#include "common/SceneQueries.h"
#include "ai/GoTowardNodes.h"
#include "ai/ShipAIManager.h"
#include "ships/Ship.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/Tactical.h"

MoveTacticalObject::MoveTacticalObject(Tactical* owner, int kind) : TacticalObject(owner, kind) {}

void MoveTacticalObject::setPosition(const Ogre::Vector3& position)
{
    if (node)
        node->setPosition(position);
}

void MoveTacticalObject::dragBy(int deltaX, int deltaY, const Ogre::Quaternion& cameraYaw, bool vertical)
{
    Ogre::Vector3 step = vertical ? Ogre::Vector3(0.0f, static_cast<float>(-deltaY), 0.0f)
                                  : Ogre::Vector3(static_cast<float>(deltaX), 0.0f, static_cast<float>(deltaY));
    step = cameraYaw * step;
    if (node)
        node->translate(step * 10.0f * frameTime, Ogre::Node::TS_PARENT);
    afterMove();
}

void MoveTacticalObject::rotateBy(int steps)
{
    if (node)
        node->yaw(Ogre::Degree(static_cast<float>(steps) * 30.0f * frameTime), Ogre::Node::TS_LOCAL);
    afterTurn();
}

NavTacticalObject::NavTacticalObject(Tactical* owner, const Ogre::Vector3& position, int number,
                                     const std::string& sceneName)
    : MoveTacticalObject(owner, TACTICAL_NAV_POINT), position(position), number(number)
{
    const std::string name = sceneName.empty() ? "Tac Nav" + std::to_string(number) : sceneName;
    node = scene->getRootSceneNode()->createChildSceneNode(name, position);
    entity = scene->createEntity(name, "unitNavCircle.mesh", Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    entity->setMaterialName("Objective/mUnselected");
    setPickable(entity);
    node->attachObject(entity);
    node->setScale(50.0f, 50.0f, 50.0f);
    tagVisual();
    refreshInfoText();
}

void NavTacticalObject::select()
{
    if (selected)
        return;
    setMaterial("Tactical/navObjSelected");
    if (owner)
        owner->highlightNavBoundShips(this);
    selected = true;
}

// Also for a nav point that was never selected: the ships bound to it lose their highlight either way.
void NavTacticalObject::deselect()
{
    setMaterial("Tactical/navObjUnselected");
    if (owner)
        owner->unhighlightNavBoundShips(this);
    selected = false;
}

void NavTacticalObject::refreshInfoText()
{
    infoLines.assign(1, "Nav Marker # " + std::to_string(number));
}

namespace {

// A ship takes a new order at its AI's next turn. Until then (between two drag steps of one frame, or all
// along while the game is paused) the order it was given by the last step waits at the head of its queue.
bool waitsToGoTo(const Ship* ship, const Ogre::Vector3& position)
{
    const ShipAIManager* ai = ship ? ship->getAIManager() : nullptr;
    if (!ai || ai->getQueuedNodes().empty())
        return false;
    const auto* next = dynamic_cast<const GoToPositionNode*>(ai->getQueuedNodes().front());
    return next && next->getFinalDestination() == position;
}

} // namespace

// Ships still ordered to the committed place follow the nav point, also those whose order from the last step
// has not started yet; the new place is committed last, so the next drag step finds the same ships there.
void NavTacticalObject::afterMove()
{
    const Ogre::Vector3 now = getPosition();
    if (owner)
    {
        std::vector<ShipTacticalObject*> bound = owner->getNavBoundShips(position);
        for (TacticalObject* overlay : owner->getWorldOverlays())
        {
            auto* ship = dynamic_cast<ShipTacticalObject*>(overlay);
            if (ship && ship->getPhysicalObject()->getFactionID() == owner->getPlayerFactionId() &&
                std::find(bound.begin(), bound.end(), ship) == bound.end() && waitsToGoTo(ship->getShip(), position))
                bound.push_back(ship);
        }
        for (ShipTacticalObject* overlay : bound)
        {
            overlay->getShip()->goToPosition(now, false, false);
            overlay->updateRoute(true);
        }
    }
    position = now;
}
