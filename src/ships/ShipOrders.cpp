// Every order a ship receives goes to its AI manager from here; the ship itself keeps only its target
// and whether its AI is on. Also gate passage and the offsets the AI's evasive moves ask for.
#include "ships/Ship.h"

#include "ai/ShipAIManager.h"
#include "common/MathFunctions.h"
#include "ships/Afterburner.h"
#include "ships/GravityDrive.h"
#include "weapons/Hangar.h"
#include "weapons/Turret.h"

namespace {

// Used by patrolObject alone, which takes no radius of its own; patrolPosition passes on its
// caller's.
constexpr float PATROL_OBJECT_RADIUS = 500.0f;
constexpr float SEPARATION_Z = 100.0f;

} // namespace

// --- Orders -----------------------------------------------------------------------------------------

void Ship::goToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget)
{
    // Like the other order methods, this uses aiManager unchecked, so it must not run before the
    // ship has its manager; setFaction is the one method here that tests for it. The order is
    // handed on without switching the AI on first, unlike holdPosition or wait.
    aiManager->orderGoToPosition(position, bDirectCommand, bPreserveTarget);
}

void Ship::goToPositions(const std::vector<Ogre::Vector3>& route, bool bDirectCommand, bool bPreserveTarget)
{
    aiManager->orderGoToPositions(route, bDirectCommand, bPreserveTarget);
}

void Ship::goToObject(PhysicalObject* object, bool bDirectCommand, float distance)
{
    aiManager->orderGoToObject(object, bDirectCommand, distance);
}

void Ship::turnToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget)
{
    aiManager->orderTurnToPosition(position, bDirectCommand, bPreserveTarget);
}

void Ship::thrustToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget)
{
    aiManager->orderThrustToPosition(position, bDirectCommand, bPreserveTarget);
}

void Ship::moveAwayFrom(PhysicalObject* object)
{
    aiManager->orderMoveAwayFrom(object);
}

// With the AI on, the order goes to the manager and the answer is true whatever the manager makes
// of it. With the AI off, the object only becomes the ship's target, both flags are ignored, and
// the answer is hasTargetFlag as setTarget left it.
bool Ship::orderOnObject(PhysicalObject* object, bool bDirectCommand, bool flag)
{
    if (aiManager->isActive())
    {
        aiManager->orderOnObject(object, bDirectCommand, flag);
        return true;
    }
    setTarget(object);
    return hasTargetFlag;
}

void Ship::returnToNeutral(bool bDirectCommand, bool bPreserveTarget)
{
    aiManager->orderReturnToNeutral(bDirectCommand, bPreserveTarget);
}

void Ship::holdPosition(const Ogre::Vector3& position)
{
    // Activates the manager directly instead of through setAIActive, so the triggers and turret
    // modes are not touched here. An AI already on is not activated again.
    if (!aiManager->isActive())
        aiManager->activate();
    aiManager->orderHoldPosition(position);
}

void Ship::patrolPosition(const Ogre::Vector3& position, float radius)
{
    if (!aiManager->isActive())
        aiManager->activate();
    aiManager->orderPatrolPosition(position, radius);
}

void Ship::patrolObject(PhysicalObject* object)
{
    // Goes through setAIActive, so even with the AI already on, the triggers are released and the
    // turrets go automatic before the order is given.
    setAIActive(true);
    aiManager->orderPatrolObject(object, PATROL_OBJECT_RADIUS);
}

void Ship::wait(float seconds, bool extend)
{
    if (!aiManager->isActive())
        aiManager->activate();
    aiManager->orderWait(seconds, extend);
}

void Ship::cancelWait()
{
    aiManager->cancelWait();
}

void Ship::retreat()
{
    if (!aiManager->isActive())
        aiManager->activate();
    aiManager->orderRetreat();
}

void Ship::makeIdle()
{
    if (!aiManager->isActive())
        aiManager->activate();
    aiManager->orderIdle();
}

void Ship::dockWith(PhysicalObject* object)
{
    aiManager->orderDockWith(object);
}

bool Ship::gravityTravelToPosition(const Ogre::Vector3& position)
{
    return aiManager->gravityTravelToPosition(position);
}

void Ship::gravityTravelToObject(PhysicalObject* object)
{
    aiManager->gravityTravelToObject(object);
}

void Ship::finishCurrentOrder()
{
    if (aiManager->isActive())
        aiManager->finishCurrentOrder();
}

void Ship::clearOrders()
{
    aiManager->clearOrders();
}

void Ship::dropTargetedOrders()
{
    aiManager->dropTargetedOrders();
}

// --- Order queries ----------------------------------------------------------------------------------

bool Ship::isAIActive() const
{
    return aiManager->isActive();
}

std::string Ship::getOrderStatusText() const
{
    // The manager is asked for its text only while the AI is on.
    return aiManager->isActive() ? aiManager->getStatusText() : "N/A";
}

int Ship::getCurrentOrderType() const
{
    return aiManager->getCurrentOrderType();
}

bool Ship::isCurrentOrderDirect() const
{
    return aiManager->isCurrentOrderDirect();
}

std::vector<Ogre::Vector3> Ship::getRoute() const
{
    // The manager fills the vector through a reference; the caller gets its own list and can
    // change it without touching the order.
    std::vector<Ogre::Vector3> route;
    aiManager->getRoute(route);
    return route;
}

Ogre::Vector3 Ship::getTurnToPosition() const
{
    return aiManager->getTurnToPosition();
}

Ogre::Vector3 Ship::getThrustToPosition() const
{
    return aiManager->getThrustToPosition();
}

Ogre::Vector3 Ship::getPatrolCentre() const
{
    return aiManager->getPatrolCentre();
}

float Ship::getPatrolRadius() const
{
    return aiManager->getPatrolRadius();
}

int Ship::getAIPosture() const
{
    return aiManager->getAIPosture();
}

void Ship::setAIPosture(int posture)
{
    aiManager->setAIPosture(posture);
}

// --- Switching the AI -------------------------------------------------------------------------------

void Ship::setAIActive(bool on)
{
    if (!on)
    {
        aiManager->deactivate();
        // The flags only: the hardpoints keep their triggers.
        primaryFire = false;
        secondaryFire = false;
        // Only turrets set as primary go back to following the owner; the others keep the mode
        // they had.
        forEachTurret([](Turret* turret) {
            if (turret->isSetAsPrimary())
                turret->setModeFollowOwner();
        });
        return;
    }
    // Switching on is not the mirror of switching off: here the triggers themselves are released,
    // not just the flags, and every turret visited goes automatic, primary or not.
    aiManager->activate();
    setPrimaryTrigger(false);
    setSecondaryTrigger(false);
    forEachTurret([](Turret* turret) {
        turret->setModeAutomatic();
        turret->recheckTarget();
    });
}

void Ship::setAIActiveAndEngageTarget(bool on)
{
    if (!on)
    {
        setAIActive(false);
        return;
    }
    // Differs from setAIActive(true) only in this call; the triggers and turrets are treated the
    // same, so a change to one method usually belongs in the other too.
    aiManager->activateAndEngageTarget();
    setPrimaryTrigger(false);
    setSecondaryTrigger(false);
    forEachTurret([](Turret* turret) {
        turret->setModeAutomatic();
        turret->recheckTarget();
    });
}

// --- What the ship does itself ----------------------------------------------------------------------

float Ship::getTravelSpeed() const
{
    // Having a drive is enough, running or not: a maxSpeed of 200 gives 600 with one fitted and
    // 200 without.
    return gravityDrive ? 3.0f * maxSpeed : maxSpeed;
}

void Ship::throttleToTravelSpeed()
{
    setTargetSpeed(getTravelSpeed());
}

bool Ship::hasGravityDrive() const
{
    return gravityDrive != nullptr;
}

bool Ship::engageGravityDrive()
{
    // The drive gets the ship's current target, which may be null. False also covers a ship
    // without a drive.
    return gravityDrive && gravityDrive->engage(target);
}

void Ship::stopGravityDrive()
{
    if (gravityDrive)
        gravityDrive->stop();
}

bool Ship::isGravityJumping() const
{
    return gravityDrive && gravityDrive->isJumping();
}

void Ship::engageAfterburner()
{
    if (afterburner)
        afterburner->engage();
}

void Ship::engageAfterburnerFullSequence()
{
    if (afterburner)
        afterburner->engageFullSequence();
}

void Ship::setFaction(Faction* faction)
{
    // The base constructor sets the first faction before the ship has its AI manager.
    if (aiManager)
    {
        // Orders go while the ship still has its old faction; the base class switches it only
        // afterwards.
        dropTargetedOrders();
        clearOrders();
    }
    Mover::setFaction(faction);
}

bool Ship::passGate(PhysicalObject* gate)
{
    // The ship's position in the gate's own frame, so the test below holds however the gate is
    // turned. With an unrotated gate at the origin, a ship at z = 50 gets true and nothing
    // changes; at z = -50, or exactly 0, it starts entering and gets false.
    const Ogre::Vector3 relative = gate->getOrientation().Inverse() * (getPosition() - gate->getPosition());
    if (relative.z > 0.0f)
        return true;
    if (aiManager->isActive())
        aiManager->deactivate();
    setTarget(gate);
    setKeepsSpin(false);
    // Stays set until resetAfterGateTransit clears it, and is saved, so a loaded ship carries on
    // with the crossing.
    enteringGate = true;
    return false;
}

void Ship::resetAfterGateTransit()
{
    // The ship comes out at rest, with its drive stopped and without the orders and turret targets
    // it had before the transit.
    setLinearVelocity(0.0f, 0.0f, 0.0f);
    setAngularVelocity(0.0f, 0.0f, 0.0f);
    if (gravityDrive)
        gravityDrive->stop();
    aiManager->clearOrders();
    forEachTurret([](Turret* turret) { turret->clearTarget(); });
    enteringGate = false;
}

void Ship::onDockingVolumeContact(PhysicalObject* volumeOwner)
{
    if (!volumeOwner)
        return;
    // A player flying a capture ship docks by flying in; everyone else only under a docking order.
    const bool capturePilot = playerShip && shipDefinition->shipClass == SHIP_CLASS_CAPTURE;
    // The volume's owner finishes the docking, with this ship as the argument; if the owner is a
    // carrier, that is Ship::completeDocking on the carrier, which hands the ship to its hangar.
    if (aiManager->isDockingWith(volumeOwner) || capturePilot)
        volumeOwner->completeDocking(this);
}

bool Ship::canDock(PhysicalObject* ship)
{
    // Only the carrier's own fighters come home to it; any other ship's dock order ends at once.
    const auto* fighter = dynamic_cast<const Ship*>(ship);
    // The cast yields null for a null object or one that is not a ship, so both are refused.
    return hangar && fighter && fighter->getParentHangar() == this;
}

bool Ship::getDockPoint(PhysicalObject* ship, Ogre::Vector3& position, Ogre::Vector3& direction)
{
    // Without a hangar the base class answers. With one, the hangar is asked for a dock, and
    // releaseDockPoint is the call that gives the tube back.
    if (!hangar)
        return PhysicalObject::getDockPoint(ship, position, direction);
    return hangar->requestDock(ship, position, direction);
}

void Ship::releaseDockPoint(PhysicalObject* ship)
{
    if (hangar)
        hangar->releaseTube(ship);
}

void Ship::completeDocking(PhysicalObject* ship)
{
    if (hangar)
        hangar->dockFighter(ship);
}

void Ship::launchFighters()
{
    if (hangar)
        hangar->launch();
}

void Ship::launchAllFighters()
{
    if (hangar)
        hangar->launchAll();
}

// The offset is in this ship's own frame, and z is passed through unchanged. The object must not
// be null.
Ogre::Vector3 Ship::getEvadeOffset(PhysicalObject* object, float z) const
{
    const Ogre::Vector3 relative = getOrientation().Inverse() * (object->getPosition() - getPosition());
    // The fraction is cut off: a radius of 10.5 gives 36.75, so 36. Width and height are drawn
    // separately, each as the sum of two random numbers, one scaled by the object's size and one
    // not.
    const int spread = static_cast<int>(object->getRadius() * 3.5f);
    float x = static_cast<float>(randomInt(spread) + randomInt(20));
    // The sign follows the side the object is on: at x = -3 the draw is negated, at exactly 0 it
    // is kept. The same goes for y.
    if (relative.x < 0.0f)
        x = -x;
    float y = static_cast<float>(randomInt(spread) + randomInt(20));
    if (relative.y < 0.0f)
        y = -y;
    return Ogre::Vector3(x, y, z);
}

Ogre::Vector3 Ship::getSeparationOffset(PhysicalObject* otherShip) const
{
    const auto* other = dynamic_cast<const Ship*>(otherShip);
    const int ownClass = getRuleClass();
    // Anything that is not a ship counts as the same class, which leaves z at 0.
    const int otherClass = other ? other->getRuleClass() : ownClass;
    float z = 0.0f;
    // Two ships of different classes get opposite values: class 2 meeting class 5 gets 100, while
    // the class 5 ship gets -100, each along its own z axis.
    if (ownClass < otherClass)
        z = SEPARATION_Z;
    else if (ownClass > otherClass)
        z = -SEPARATION_Z;
    Ogre::Vector3 offset = getEvadeOffset(otherShip, z);
    // Drops the random height, so the offset stays in the ship's own x-z plane.
    offset.y = 0.0f;
    return offset;
}
