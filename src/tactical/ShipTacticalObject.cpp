/*
 * Draws a ship on the tactical map: a screen icon for player and command ships, the visuals of its
 * order while it is selected or highlighted, and an effect when its primary weapon fires. update
 * keeps these in step with the ship. The order methods hang together by shownOrderType:
 * showOrderVisuals records the order it draws, resetOrderVisuals takes down what that order put up
 * and sets the code to 0, and updateOrderVisuals does both when the ship's order changes. The
 * circle node and the line are kept for reuse, while route circles are made anew.
 */
#include "tactical/ShipTacticalObject.h"

#include <Ogre.h>

#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "data/DefinitionManager.h"
#include "platform/Particles.h"
#include "ships/CargoBay.h"
#include "ships/Ship.h"
#include "tactical/Tactical.h"
#include "weapons/Hardpoint.h"

namespace {

// The values have to equal the codes getCurrentOrderType returns. An order without an entry here
// shows nothing.
enum ShownOrder
{
    ORDER_HOLD_POSITION = 2,
    ORDER_TURN_TO_POSITION = 3,
    ORDER_GO_TO_POSITION = 6,
    ORDER_GO_TO_POSITIONS = 7,
    ORDER_PATROL_POSITION = 21,
    ORDER_PATROL_OBJECT = 22
};

const char* const ORDER_MATERIAL = "Tactical/CommandExecuting";
const char* const LINE_MATERIAL = "Tactical/Green";

} // namespace

// Inside the cast the name ship means the parameter, not the member. An object that is no Ship
// leaves the member null, so methods test it before they use it.
ShipTacticalObject::ShipTacticalObject(Tactical* owner, PhysicalObject* ship)
    : PhysicalTacticalObject(owner, ship), ship(dynamic_cast<Ship*>(ship))
{
}

ShipTacticalObject::~ShipTacticalObject()
{
    // The icon is a billboard in a set that comes from the owner, so it is taken out of the set
    // and not deleted.
    dropScreenIcon();
    if (owner)
        owner->destroyParticleSystem(fireEffect);
    fireEffect = nullptr;
    // A piece is detached from its node before it is destroyed, and the circle's entity goes
    // before the node that carries it.
    if (commandLine)
    {
        if (commandLine->getParentSceneNode())
            commandLine->getParentSceneNode()->detachObject(commandLine);
        scene->destroyManualObject(commandLine);
    }
    destroyRouteCircles();
    if (commandEntity)
    {
        if (commandEntity->getParentSceneNode())
            commandEntity->getParentSceneNode()->detachObject(commandEntity);
        scene->destroyEntity(commandEntity);
    }
    if (commandNode)
    {
        // resetOrderVisuals may already have taken the node out of the scene graph, hence the test
        // for a parent.
        if (commandNode->getParent())
            commandNode->getParent()->removeChild(commandNode);
        scene->destroySceneNode(commandNode);
    }
}

void ShipTacticalObject::update(float dt, const Ogre::Matrix4& viewProjection)
{
    frameTime = dt;
    updateObjectiveArrow(viewProjection);
    // Tested on each update, so a ship that is no longer either kind loses its icon on the next
    // one.
    if (ship && (ship->isPlayerShip() || ship->isCommandShip()))
        updateScreenMarker(viewProjection);
    else
        dropScreenIcon();
    // The marker needs a selection; the order visuals also run for a ship that is only
    // highlighted.
    if (selected)
    {
        updateMarker(viewProjection);
        updateOrderVisuals();
    }
    else if (orderHighlight)
        updateOrderVisuals();
    updateMuzzleEffect();
    updateHitEffect(dt);
    setTransform(object->getPosition(), object->getOrientation());
}

void ShipTacticalObject::select()
{
    if (selected)
        return;
    showMarker();
    createTargetLine();
    setMaterial(factionMaterial(true));
    showOrderVisuals();
    selected = true;
}

void ShipTacticalObject::deselect()
{
    if (!selected)
        return;
    selected = false;
    // Cleared as well, or update would go on drawing the order of a ship that is no longer
    // selected.
    orderHighlight = false;
    hideMarker();
    hideTargetLine();
    showOwnLook();
    resetOrderVisuals();
}

void ShipTacticalObject::setOrderHighlight(bool highlight)
{
    orderHighlight = highlight;
    // Switching the highlight off on a selected ship under AI control lasts only until the next
    // update: the reset leaves shownOrderType at 0, which differs from the ship's order, so the
    // order is drawn again.
    if (highlight)
        showOrderVisuals();
    else
        resetOrderVisuals();
}

void ShipTacticalObject::dropScreenIcon()
{
    if (screenMarker && screenMarkerSet)
        screenMarkerSet->removeBillboard(screenMarker);
    // With both pointers null, the next updateScreenMarker makes a new icon and picks its set
    // again.
    screenMarker = nullptr;
    screenMarkerSet = nullptr;
}

// The set is chosen each time the marker is made, so a ship that changed role lands in the right one.
void ShipTacticalObject::updateScreenMarker(const Ogre::Matrix4& viewProjection)
{
    if (!screenMarker)
    {
        if (!owner)
            return;
        // A ship that is both the player's and a command ship has a set of its own. update calls
        // this only for those two kinds, so the last branch is a player ship that is no command
        // ship.
        if (ship->isCommandShip())
            screenMarkerSet = ship->isPlayerShip() ? owner->getPlayerAndCommandShipMarkerSet()
                                                   : owner->getCommandShipMarkerSet();
        else
            screenMarkerSet = owner->getPlayerShipMarkerSet();
        // The marker stays null here, so the next update tries again.
        if (!screenMarkerSet)
            return;
        screenMarker = screenMarkerSet->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue::White);
    }
    if (cameraSees())
    {
        Ogre::Vector2 screen = projectToScreen(getPosition(), viewProjection);
        // Set off by 0.07 in screen coordinates, so y 0.20 becomes 0.27 and the icon does not sit
        // on the ship's own point.
        screenMarker->setPosition(screen.x, screen.y + 0.07f, 0.0f);
    }
    else
        placeEdgeIndicator(screenMarker, viewProjection, false);
}

void ShipTacticalObject::updateOrderVisuals()
{
    if (!ship)
        return;
    // While the AI is off nothing is shown. The reset leaves the code at 0, so the comparison
    // below brings the visuals back once the AI is on again.
    if (!ship->isAIActive())
    {
        resetOrderVisuals();
        return;
    }
    if (ship->getCurrentOrderType() != shownOrderType)
    {
        // The reset goes by the old code, which showOrderVisuals overwrites, so it has to come
        // first. On a change from 21 to 6 the patrol circle would otherwise stay on the map, as
        // the reset for a route does not remove it.
        resetOrderVisuals();
        showOrderVisuals();
    }
    // Only what can move is brought up to date: the line's end at the ship, the route, and the
    // centre of a patrol around an object. A turn circle stays as it was placed.
    switch (shownOrderType)
    {
    case ORDER_HOLD_POSITION:
    case ORDER_PATROL_POSITION:
        redrawCommandLine();
        break;
    case ORDER_GO_TO_POSITION:
    case ORDER_GO_TO_POSITIONS:
        updateRoute(false);
        break;
    case ORDER_PATROL_OBJECT:
        if (commandNode)
            commandNode->setPosition(ship->getPatrolCentre());
        break;
    default:
        break;
    }
}

void ShipTacticalObject::showOrderVisuals()
{
    if (!ship || !scene)
        return;
    shownOrderType = ship->getCurrentOrderType();
    // A ship of radius 12 gets a scale of 60 across; the height keeps its scale of 1.
    const float r = 5.0f * ship->getRadius();
    switch (shownOrderType)
    {
    case ORDER_HOLD_POSITION:
        showOrderCircle("unitCircleHold.mesh", getPosition(), Ogre::Vector3(r, 1.0f, r));
        attachCommandLine();
        break;
    case ORDER_TURN_TO_POSITION:
        showOrderCircle("unitArrowCircle.mesh", getPosition(), Ogre::Vector3(r, 1.0f, r));
        // A node cannot be turned towards the point it stands on. In that case it keeps the
        // neutral orientation showOrderCircle gave it.
        if (ship->getTurnToPosition() != commandNode->_getDerivedPosition())
            commandNode->lookAt(ship->getTurnToPosition(), Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
        break;
    case ORDER_GO_TO_POSITIONS:
        // The line is only attached here; updateRoute draws it through the circles.
        attachCommandLine();
        for (const Ogre::Vector3& point : ship->getRoute())
            addRouteCircle(point);
        break;
    case ORDER_PATROL_POSITION:
    case ORDER_PATROL_OBJECT:
    {
        // Here the circle takes its size from the patrol radius instead of the ship's. Only a
        // patrol around a fixed position also gets the line to its centre.
        const float radius = ship->getPatrolRadius();
        showOrderCircle("unitCircleDot.mesh", ship->getPatrolCentre(), Ogre::Vector3(radius, 1.0f, radius));
        if (shownOrderType == ORDER_PATROL_POSITION)
            attachCommandLine();
        break;
    }
    default:
        // Go-to-position builds its route in the next update; other orders show nothing.
        break;
    }
}

// Detached pieces stay for the next order; only route circles are destroyed.
void ShipTacticalObject::resetOrderVisuals()
{
    // Goes by the order that was drawn, because the ship may have a different one by now.
    switch (shownOrderType)
    {
    case ORDER_HOLD_POSITION:
    case ORDER_PATROL_POSITION:
    case ORDER_PATROL_OBJECT:
        if (commandNode && commandNode->getParent())
            commandNode->getParent()->removeChild(commandNode);
        detachCommandLine();
        break;
    case ORDER_TURN_TO_POSITION:
        if (commandNode && commandNode->getParent())
            commandNode->getParent()->removeChild(commandNode);
        break;
    case ORDER_GO_TO_POSITION:
    case ORDER_GO_TO_POSITIONS:
        destroyRouteCircles();
        detachCommandLine();
        break;
    default:
        break;
    }
    // 0 matches no case above, so a second reset does nothing, and a later update sees a change as
    // soon as there is an order.
    shownOrderType = 0;
}

void ShipTacticalObject::showOrderCircle(const char* meshName, const Ogre::Vector3& position,
                                         const Ogre::Vector3& scale)
{
    if (!commandNode)
    {
        commandNode = scene->getRootSceneNode()->createChildSceneNode(object->getName() + "tac - turnCircle");
    }
    // The node is reused but the entity is made anew, since each kind of order has its own mesh.
    if (commandEntity)
    {
        if (commandEntity->getParentSceneNode())
            commandEntity->getParentSceneNode()->detachObject(commandEntity);
        scene->destroyEntity(commandEntity);
    }
    commandEntity = scene->createEntity(meshName);
    commandEntity->setMaterialName(ORDER_MATERIAL);
    commandNode->attachObject(commandEntity);
    setUnpickable(commandEntity);
    // A node made just above is under the root already, while one that resetOrderVisuals removed
    // is not. Ogre does not accept a child that already has a parent.
    if (!commandNode->getParent())
        scene->getRootSceneNode()->addChild(commandNode);
    commandNode->setPosition(position);
    // Wipes out the turn an earlier turn-to-position order left on the node. The lookAt for such
    // an order therefore has to follow this call.
    commandNode->setOrientation(Ogre::Quaternion::IDENTITY);
    commandNode->setScale(scale);
}

void ShipTacticalObject::attachCommandLine()
{
    if (!commandLine)
    {
        commandLine = scene->createManualObject();
        commandLine->setDynamic(true);
        setUnpickable(commandLine);
    }
    // Ogre refuses to attach an object twice. The line hangs on the root node, so its points are
    // world positions.
    if (!commandLine->isAttached())
        scene->getRootSceneNode()->attachObject(commandLine);
}

void ShipTacticalObject::detachCommandLine()
{
    if (commandLine && commandLine->getParentSceneNode())
        commandLine->getParentSceneNode()->detachObject(commandLine);
}

void ShipTacticalObject::redrawCommandLine()
{
    if (!commandLine || !commandNode)
        return;
    // The old points are thrown away and a strip of two is built, from the ship to the circle. The
    // circle's node is a child of the root, so its local position is its world position.
    commandLine->clear();
    commandLine->begin(LINE_MATERIAL, Ogre::RenderOperation::OT_LINE_STRIP,
                       Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    commandLine->position(object->getPosition());
    commandLine->position(commandNode->getPosition());
    commandLine->end();
}

void ShipTacticalObject::addRouteCircle(const Ogre::Vector3& point)
{
    Ogre::SceneNode* circleNode = scene->getRootSceneNode()->createChildSceneNode(point);
    circleNode->setScale(20.0f, 1.0f, 20.0f);
    Ogre::Entity* circle = scene->createEntity("unitGoToCircle.mesh");
    circle->setMaterialName(ORDER_MATERIAL);
    setUnpickable(circle);
    circleNode->attachObject(circle);
    // Read before the new circle is added, or back() would be this circle itself. The first circle
    // faces the ship, each later one the circle before it.
    const Ogre::Vector3 previous =
        routeMarkers.empty() ? object->getPosition() : routeMarkers.back().first->_getDerivedPosition();
    routeMarkers.emplace_back(circleNode, circle);
    if (previous != point)
        circleNode->lookAt(previous, Ogre::Node::TS_WORLD, Ogre::Vector3::UNIT_Z);
    // Level: only the turn about the vertical axis stays.
    Ogre::Radian yaw, pitch, roll;
    // The orientation is yaw, then pitch, then roll, and a local turn acts on the last of them. So
    // roll is undone first and pitch second; the other way round they would not cancel. Yaw 30,
    // pitch 10 and roll 5 degrees end as yaw 30 alone.
    quaternionToEulerYXZ(circleNode->getOrientation(), yaw, pitch, roll);
    circleNode->roll(-roll, Ogre::Node::TS_LOCAL);
    circleNode->pitch(-pitch, Ogre::Node::TS_LOCAL);
}

void ShipTacticalObject::destroyRouteCircles()
{
    for (auto& [circleNode, circle] : routeMarkers)
        destroyNodeAndEntity(scene, circleNode, circle);
    // The pointers are dead after the loop and must not be destroyed again. updateRoute also
    // compares this list's size with the route.
    routeMarkers.clear();
}

void ShipTacticalObject::updateRoute(bool force)
{
    if (!ship || !scene)
        return;
    const std::vector<Ogre::Vector3> route = ship->getRoute();
    // Only the counts are compared. A go-to-position order starts with no circles, so its first
    // update builds them here, and a route that shrinks from three points to two is rebuilt.
    // Points that change while their number stays the same need force.
    if (force || routeMarkers.size() != route.size())
    {
        destroyRouteCircles();
        attachCommandLine();
        for (const Ogre::Vector3& point : route)
            addRouteCircle(point);
    }
    if (!commandLine)
        return;
    commandLine->clear();
    commandLine->begin(LINE_MATERIAL, Ogre::RenderOperation::OT_LINE_STRIP,
                       Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    // Drawn again on each call because the ship's end moves. The other points are taken from the
    // circles, so line and circles agree.
    commandLine->position(getPosition());
    for (const auto& marker : routeMarkers)
        commandLine->position(marker.first->_getDerivedPosition());
    commandLine->end();
}

void ShipTacticalObject::updateMuzzleEffect()
{
    if (!ship || !owner || !ship->hasPrimaryWeapons())
        return;
    Hardpoint* weapon = ship->getPrimaryWeapon();
    if (!weapon || !weapon->firedThisFrame())
        return;
    // Made at the first shot and then kept; if it cannot be created, the next shot tries again.
    if (!fireEffect)
    {
        fireEffect = owner->createParticleSystem(object->getName() + "tac_fire", "kvp_tac_fire");
        if (!fireEffect)
            return;
        if (node)
            node->attachObject(fireEffect);
        setUnpickable(fireEffect);
    }
    // A weapon that fires in frame after frame lets the running effect play on instead of starting
    // it over.
    if (!fireEffect->isRunning())
        fireEffect->start();
}

// What is listed depends on the object: name and health for anything, the class for a ship, and
// order, cargo and command ship lines only for a ship of the player's faction.
void ShipTacticalObject::refreshInfoText()
{
    infoLines.clear();
    infoLines.push_back(object->getDisplayName() + " " + healthText() + " \n");
    if (!ship)
        return;
    infoLines.push_back("Class: " + shipClassName(ship->getShipClass()));
    if (!owner || object->getFactionID() != owner->getPlayerFactionId())
        return;
    infoLines.push_back("\n");
    infoLines.push_back(ship->getOrderStatusText() + "\n");
    if (ship->hasCargoBays())
    {
        static const char* const labels[] = {"Energy: ", "Food: ", "Ore: ", "Crew: "};
        // The type is the index into labels, so the resource codes must run from 0 to 3 in the
        // order energy, food, ore, crew. Amounts of 40, 0, 15 and 0 give just "Energy: 40" and
        // "Ore: 15".
        for (int type = RESOURCE_ENERGY; type <= RESOURCE_CREW; ++type)
        {
            const int amount = ship->getPodDockResource(type);
            if (amount > 0)
                infoLines.push_back(labels[type] + std::to_string(amount) + "\n");
        }
    }
    if (ship->isCommandShip())
        owner->appendCommandShipInfo(infoLines);
}
