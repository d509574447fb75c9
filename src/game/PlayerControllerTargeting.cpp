// Targets chosen with the pointer and with keys, and the few orders given from the ship view.
#include "game/PlayerController.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreRenderWindow.h>

#include "app/OgreFramework.h"
#include "common/SceneQueries.h"
#include "game/ShipCam.h"
#include "game/ShipHud.h"
#include "ships/Ship.h"
#include "weapons/Turret.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

namespace {

// Sides of the square pick boxes, as fractions of the window: boxPickObject centres them on a
// pointer position that runs from 0 to 1, so 0.015 covers 15 pixels of a 1000 pixel width.
constexpr float kSmallPickBox = 0.015f;
constexpr float kLargePickBox = 0.025f;
// Hostiles beyond this many engage ranges are too far for the T key.
constexpr float kHostileReach = 3.0f;
// cancelCurrentOrder takes this order type to mean that there is nothing to cancel.
constexpr int kNoOrder = 28;

// When the list holds ships, only the ships.
void preferShips(std::vector<PhysicalObject*>& objects)
{
    const auto isShip = [](const PhysicalObject* object) { return object->getType() == OBJECT_SHIP; };
    // Without this test a list holding no ship would be emptied. A missile, a ship and a rock come
    // down to the ship; a missile and a rock stay as they are.
    if (std::any_of(objects.begin(), objects.end(), isShip))
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [&](const PhysicalObject* object) { return !isShip(object); }),
                      objects.end());
}

int positionIn(const std::vector<PhysicalObject*>& list, const PhysicalObject* object)
{
    // A null object and one missing from the list both give -1, which the target keys turn into
    // the first entry.
    if (!object)
        return -1;
    const auto found = std::find(list.begin(), list.end(), object);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// -1 -> 0, 0 -> the last, else one back.
size_t previousPosition(int position, size_t count)
{
    if (position < 0)
        return 0;
    // The count must not be zero, since count - 1 would wrap to a huge index; callers return on an
    // empty list first. With five entries, position 0 gives 4 and position 3 gives 2.
    return position == 0 ? count - 1 : static_cast<size_t>(position - 1);
}

} // namespace

// --- Picking --------------------------------------------------------------------------------------------------

std::vector<PhysicalObject*> PlayerController::objectsOf(const std::vector<Ogre::MovableObject*>& hits) const
{
    std::vector<PhysicalObject*> objects;
    for (Ogre::MovableObject* movable : hits)
    {
        if (ship && movable == ship->getEntity())
            continue;
        const Ogre::Any& value = movable->getUserObjectBindings().getUserAny();
        // any_cast throws when the stored type differs, so scene objects that carry other user
        // data, or none, are dropped before the cast.
        if (value.type() != typeid(PhysicalObject*))
            continue;
        // The ship is tested again here because another movable bound to it would pass the entity
        // test above.
        if (auto* object = Ogre::any_cast<PhysicalObject*>(value); object && object != ship)
            objects.push_back(object);
    }
    return objects;
}

// Tries the exact ray first, then the small box, then the large one, and stops at the first hit.
// The wider boxes thus help with small or distant objects without overriding a direct hit. Null
// means that all three failed.
PhysicalObject* PlayerController::pickObject(bool atCentre)
{
    float x = 0.5f;
    float y = 0.5f;
    if (!atCentre)
    {
        OgreFramework* framework = OgreFramework::getSingletonPtr();
        if (framework && framework->renderWindow)
            getMouseRelativePosition(x, y, framework->renderWindow);
        else
        {
            // Without a render window the stored pointer position is scaled by hand: 480 in a
            // width of 1920 gives 0.25.
            x = pointerX / static_cast<float>(windowWidth);
            y = pointerY / static_cast<float>(windowHeight);
        }
    }
    if (PhysicalObject* object = rayPickObject(x, y))
        return object;
    if (PhysicalObject* object = boxPickObject(x, y, kSmallPickBox))
        return object;
    return boxPickObject(x, y, kLargePickBox);
}

// Narrows the ray's hits to one candidate, then confirms it with a physics ray. The camera's aim
// point is changed only on success, so a failed pick leaves the previous one standing.
PhysicalObject* PlayerController::rayPickObject(float x, float y)
{
    Ogre::Camera* camera = shipCam->getCamera();
    if (!world || !camera || !rayQuery)
        return nullptr;
    std::vector<PhysicalObject*> objects = objectsOf(rayPick(x, y, camera, rayQuery));
    preferShips(objects);
    PhysicalObject* candidate = objects.empty() ? nullptr : world->smallestByVolume(objects);
    if (!candidate)
        return nullptr;
    // preferShips has removed missiles if the ray also met a ship, so this case means that no ship
    // was hit. The missile skips the physics test and its own position becomes the aim point.
    if (candidate->getType() == OBJECT_MISSILE)
    {
        shipCam->setAimPoint(candidate->getPosition());
        return candidate;
    }
    // Only what the eye can see counts: the physics ray must meet the candidate before anything else.
    const Ogre::Vector3 from = camera->getDerivedPosition();
    const Ogre::Vector3 at = candidate->getPosition();
    // The ray's end is put on a plane two radii past the object, on the side away from the eye, so
    // that it does not stop short of the hull. With the eye at height 100 and an object of radius
    // 10 at height 0, the plane lies at -20; with the eye below, at +20.
    const float height = at.y < from.y ? at.y - 2.0f * candidate->getRadius() : at.y + 2.0f * candidate->getRadius();
    const Ogre::Vector3 to = shipCam->pickPlanePoint(x, y, height);
    PhysicsWorld* physics = world->getPhysicsWorld();
    if (!physics)
        return nullptr;
    Ogre::Vector3 hitPoint;
    Ogre::Vector3 hitNormal;
    if (physics->rayTestClosest(from, to, hitPoint, hitNormal, ship) != candidate)
        return nullptr;
    // The point struck on the hull, not the object's centre, becomes the aim point.
    shipCam->setAimPoint(hitPoint);
    return candidate;
}

// Accepts missiles and visible ships and rejects other types. Unlike the ray pick it does not
// touch the aim point.
PhysicalObject* PlayerController::boxPickObject(float x, float y, float size)
{
    Ogre::Camera* camera = shipCam->getCamera();
    if (!world || !camera || !boxQuery)
        return nullptr;
    // The box reaches half its size to either side: at x = 0.5 a size of 0.025 spans 0.4875 to
    // 0.5125.
    const float half = size / 2.0f;
    std::vector<PhysicalObject*> objects =
        objectsOf(boxSelect(x - half, y - half, x + half, y + half, camera, boxQuery));
    preferShips(objects);
    PhysicalObject* candidate = objects.empty() ? nullptr : world->smallestByVolume(objects);
    if (!candidate)
        return nullptr;
    if (candidate->getType() == OBJECT_MISSILE)
        return candidate;
    // The rectangle finds ships behind rocks as readily as ships in view: a ship counts only when the line
    // from the eye to it meets nothing else first, as for the ray pick.
    if (candidate->getType() != OBJECT_SHIP || !world->getPhysicsWorld())
        return nullptr;
    Ogre::Vector3 hitPoint;
    Ogre::Vector3 hitNormal;
    // The ray runs to the candidate's centre and not through the pointer, which may lie beside the
    // hull when a box made the hit.
    PhysicalObject* seen = world->getPhysicsWorld()->rayTestClosest(camera->getDerivedPosition(),
                                                                    candidate->getPosition(), hitPoint, hitNormal, ship);
    return seen == candidate ? candidate : nullptr;
}

void PlayerController::updateHoverPick()
{
    // One pick serves both the HUD and the camera, so they cannot disagree; a miss reaches them as
    // null.
    PhysicalObject* object = pickObject(false);
    hud->setMouseOverObject(object);
    shipCam->setTargetLocked(object);
}

void PlayerController::issueTargetUnderPointer()
{
    hud->issueTarget(pickObject(false));
}

void PlayerController::issueTargetAtCentre()
{
    if (!controlsEnabled || !ship)
        return;
    PhysicalObject* object = pickObject(true);
    // A manned turret comes before a turret group, and the group before the ship. Turrets are
    // handed a miss as null, while for the ship a miss drops its targeted orders.
    if (turret)
        turret->setTarget(object, true);
    else if (!turretGroup.empty())
        for (Turret* member : turretGroup)
            member->setTarget(object, true);
    else if (object)
        ship->orderOnObject(object, true, false);
    else
        ship->dropTargetedOrders();
}

// --- Target keys ----------------------------------------------------------------------------------------------

void PlayerController::announceTarget(const std::string& name) const
{
    message("Target is now: " + name);
}

void PlayerController::targetNearestAttacker()
{
    if (!controlsEnabled || !ship || !world)
        return;
    PhysicalObject* attacker = world->nearestHostileShip(ship, true);
    const int aimMode = hud->getAimMode();
    // Aim mode 1 is a single manned turret: the key then concerns that turret alone and the ship's
    // orders stay as they are. Mode 2 passes the target to the turret group and goes on to order
    // the ship as well.
    if (aimMode == 1)
    {
        if (turret)
        {
            turret->setTarget(attacker, true);
            if (!turret->hasTarget())
                announceTarget(turret->getTargetName());
        }
        return;
    }
    if (aimMode == 2)
        hud->issueCommandTarget(attacker);
    ship->orderOnObject(attacker, true, false);
    // No attacker may have been found, so a name is announced only if the ship holds a target
    // after the order.
    if (ship->getTarget())
        announceTarget(ship->getTargetName());
}

void PlayerController::targetNearestHostile()
{
    if (!controlsEnabled || !ship || !world)
        return;
    const int aimMode = hud->getAimMode();
    if (aimMode == 1)
    {
        if (turret)
        {
            // The manned turret searches for itself, so the reach limit further down does not
            // apply to it.
            turret->setTarget(turret->findTarget(), true);
            if (!turret->hasTarget())
                announceTarget(turret->getTargetName());
        }
        return;
    }
    PhysicalObject* hostile = world->nearestHostileShip(ship, false);
    // A ship record without an engage range would otherwise never reach anything.
    const float reach = kHostileReach * ship->getEngageRangeOrDefault();
    // An engage range of 2000 gives a reach of 6000; a hostile at exactly that distance still
    // counts.
    if (!hostile || hostile->getPosition().distance(ship->getPosition()) > reach)
        return;
    if (aimMode == 2)
        hud->issueCommandTarget(hostile);
    ship->orderOnObject(hostile, true, false);
    announceTarget(ship->getTargetName());
}

void PlayerController::targetNearestMissile()
{
    if (!controlsEnabled || !ship || !world)
        return;
    PhysicalObject* missile = world->nearestHostileMissile(ship, true);
    if (!missile)
        return;
    if (turret)
    {
        turret->setTarget(missile, false);
        announceTarget(turret->getTargetName());
    }
    else if (!turretGroup.empty())
    {
        for (Turret* member : turretGroup)
            member->setTarget(missile, true);
        // The group shares one missile, so its first member's target name speaks for them all; the
        // branch guarantees that there is a first member.
        announceTarget(turretGroup.front()->getTargetName());
    }
    else
    {
        ship->orderOnObject(missile, true, false);
        announceTarget(ship->getTargetName());
    }
}

void PlayerController::targetNextObject()
{
    if (!controlsEnabled || !ship || !world)
        return;
    const WorldManager::ObjectList list = world->collectObjects(ship, false);
    if (list.empty())
        return;
    const int position = positionIn(list, ship->getTarget());
    // Steps forward and wraps. With four objects, position 1 gives 2, position 3 gives 0, and a
    // target outside the list (-1) gives 0.
    const size_t next = position < 0 || position + 1 == static_cast<int>(list.size()) ? 0 : position + 1;
    hud->issueTarget(list[next]);
}

void PlayerController::targetPreviousObject()
{
    if (!controlsEnabled || !ship || !world)
        return;
    const WorldManager::ObjectList list = world->collectObjects(ship, false);
    if (list.empty())
        return;
    hud->issueTarget(list[previousPosition(positionIn(list, ship->getTarget()), list.size())]);
}

void PlayerController::targetNextGravityHop()
{
    if (!controlsEnabled || !crewOff() || !ship->hasGravityDrive() || !world)
        return;
    const WorldManager::ObjectList list = world->getNextGravityHops(ship);
    if (list.empty())
        return;
    hud->issueTarget(list[previousPosition(positionIn(list, ship->getTarget()), list.size())]);
}

void PlayerController::targetTargetsTarget()
{
    if (!controlsEnabled || !ship)
        return;
    // Takes over whatever the object shown in the HUD is aiming at, null included. With nothing
    // shown, the ship keeps its target.
    if (PhysicalObject* shown = hud->getTarget())
        ship->setTarget(shown->getTarget());
}

// --- Orders ----------------------------------------------------------------------------------------------------

void PlayerController::launchFighters()
{
    if (controlsEnabled && ship)
        ship->launchFighters();
}

void PlayerController::launchAllFighters()
{
    if (controlsEnabled && ship)
        ship->launchAllFighters();
}

void PlayerController::cancelCurrentOrder()
{
    if (!controlsEnabled || !ship)
        return;
    // Crew control is tested first, so with the crew off the player gets that message whether or
    // not an order is present.
    if (!ship->isAIActive())
        message("Not under crew control...");
    else if (ship->getCurrentOrderType() == kNoOrder)
        message("No orders to cancel...");
    else
    {
        ship->finishCurrentOrder();
        message("Canceling current order...");
    }
}
