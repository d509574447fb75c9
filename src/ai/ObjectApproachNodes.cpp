/*
 * Steers a ship to another object by choosing a destination, an arrival distance and a speed, and
 * leaves the flying to the inherited go-toward step. Each update first stores the frame time in
 * dt, because the helpers read that member. The plain, ramming and gravity-drive nodes re-aim
 * through refreshDestination on every update, while docking and gate flight set the destination
 * themselves as their stage number changes. For those two the stage also decides when the target
 * stops being an obstacle, and it goes into the save. A retreat owns an inner go-to node and
 * passes its frames on to it.
 */
#include "ai/ObjectApproachNodes.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "ai/TurnNodes.h"
#include "common/XmlValues.h"
#include "ships/GravityDrive.h"
#include "ships/Ship.h"
#include "ships/ShipDocks.h"
#include "world/Gate.h"
#include "world/WorldManager.h"

namespace {
// Ramming never counts as arriving by distance.
constexpr float NEVER_ARRIVE = -10.0f;
// Takes the place of the default 1.25 in moveUpdate, so a ship with a maximum speed of 100 asks
// for 150 when it rams.
constexpr float COLLIDE_SPEED_FACTOR = 1.5f;
// Below this closing speed the intercept point is the object itself.
constexpr float MIN_CLOSING_SPEED = 1.0f;
// A dock approach first stops this many target radii out, then flies in front of the bay at this many.
constexpr float DOCK_WAIT_RADII = 2.0f;
constexpr float BAY_APPROACH_RADII = 1.25f;
// Docking and gate orders first close in to this many target radii.
constexpr float APPROACH_RADII = 3.0f;

float largestComponent(const Ogre::Vector3& v)
{
    // The signs are dropped so that motion along a negative axis counts too: (30, 0, -160) gives
    // 160.
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

bool holdsLoadedOreDock(const Ship& ship)
{
    // A ship without ore docks gives false here, because any_of finds nothing in an empty range.
    const auto& docks = ship.getOreDocks();
    return std::any_of(docks.begin(), docks.end(), [](const OreDock* dock) { return !dock->isEmpty(); });
}
} // namespace

// ---- GoToObjectNode -------------------------------------------------------------------------------

GoToObjectNode::GoToObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship, int aiNodeType)
    : GoTowardPositionNode(object->getPosition(), world, ship, aiNodeType), object(object)
{
    // With radii of 10 for the ship and 40 for the object, the ship has arrived at 2 * 10 + 1.5 *
    // 40 = 80 units. An object without an entity leaves the arrival distance as the base class set
    // it.
    bSpeedRule = true;
    if (object->getEntity())
        arrivalDistance = 2.0f * ship->getRadius() + 1.5f * object->getRadius();
}

void GoToObjectNode::start()
{
    AINode::start();
    ship->setTarget(object);
}

bool GoToObjectNode::update(float frameTime)
{
    dt = frameTime;
    return refreshDestination();
}

bool GoToObjectNode::refreshDestination()
{
    destination = object->getPosition();
    return moveTowardDestination();
}

void GoToObjectNode::setTarget(PhysicalObject* target)
{
    // The destination still holds the earlier object's position until refreshDestination runs
    // again.
    object = target;
    ship->setTarget(target);
}

float GoToObjectNode::refreshDistance()
{
    distance = ship->getPosition().distance(object->getPosition());
    ship->setTargetDistance(distance);
    return distance;
}

bool GoToObjectNode::shouldAvoid(PhysicalObject* other)
{
    return other != object && GoTowardPositionNode::shouldAvoid(other);
}

void GoToObjectNode::longRangeHop()
{
    // The hop may hand this node over to a travel order: nothing of it is touched afterwards.
    if (bLongRangeHop && distance > LONG_RANGE_HOP_DISTANCE)
        ship->gravityTravelToObject(object);
}

void GoToObjectNode::moveUpdate()
{
    // A ship that is fast enough asks for its own maximum times the factor. For a quicker object
    // the object's speed is the measure: with a maximum of 100, a present target speed below 160
    // and an object moving at (30, 0, -160), the ship asks for 160 * 1.25 = 200. The value is kept
    // in commandedSpeed as well as being set on the ship.
    const float m = largestComponent(object->getLinearVelocity());
    float speed = ship->getMaxSpeed() * speedFactor;
    if (ship->getTargetForwardSpeed() < m && ship->getMaxSpeed() < m)
        speed = m * speedFactor;
    setGoSpeed(speed);
    commandedSpeed = speed;
}

bool GoToObjectNode::faceToward(const Ogre::Vector3& point)
{
    // The turn is advanced by dt, so the calling update must have stored the frame time already.
    // The result also stays in turnAligned for later steps to read.
    turnNode->setPosition(point);
    turnAligned = turnNode->update(dt);
    return turnAligned;
}

std::string GoToObjectNode::getDescription() const
{
    return "Going to " + object->getName();
}

void GoToObjectNode::saveXml(std::ostream& out, bool active) const
{
    // The order of the parts is fixed here for the derived nodes too. They change only the key
    // through objectKey and add their own values through writeOwnXml, which puts those values
    // before the closing part.
    writeBaseXml(out, active);
    writeGoTowardXml(out);
    writeStringElement(out, objectKey(), object->getName(), 3);
    writeOwnXml(out);
    writeEndXml(out, active);
}

// ---- CollideWithObjectNode ------------------------------------------------------------------------

CollideWithObjectNode::CollideWithObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship)
    : GoToObjectNode(object, world, ship, AI_NODE_COLLIDE_WITH_OBJECT)
{
    speedFactor = COLLIDE_SPEED_FACTOR;
    arrivalDistance = NEVER_ARRIVE;
}

bool CollideWithObjectNode::update(float frameTime)
{
    dt = frameTime;
    return refreshDestination();
}

Ogre::Vector3 CollideWithObjectNode::interceptPoint()
{
    // Called for its side effect as well: the ship gets its new target distance on every aim.
    const float range = refreshDistance();
    // The ship flies ahead along its -Z axis. At rest (or backing off) there is no time to meet in, so
    // the lead stays bounded instead of running off to infinity.
    const float closing = -ship->getLocalLinearVelocity().z;
    // A range of 600 at a forward speed of 200 gives a lead of 3 s, while at 50 the 12 s are cut
    // to 5. Only the ship's own speed counts, not the object's motion toward or away from it. The
    // frame time is added below, so the aim is one frame ahead even with no lead.
    const float lead = closing < MIN_CLOSING_SPEED ? 0.0f : std::min(range / closing, MAX_LEAD_SECONDS);
    return object->getPosition() + object->getLinearVelocity() * (lead + dt);
}

bool CollideWithObjectNode::refreshDestination()
{
    destination = interceptPoint();
    // The arrival result is dropped on purpose of the return value below: a loaded ore dock is
    // what finishes this order, so a ship without ore docks flies on until the order is ended from
    // outside.
    moveTowardDestination();
    return holdsLoadedOreDock(*ship);
}

std::string CollideWithObjectNode::getDescription() const
{
    return "Colliding with " + object->getName();
}

// ---- DockWithObjectNode ---------------------------------------------------------------------------

DockWithObjectNode::DockWithObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship)
    : GoToObjectNode(object, world, ship, AI_NODE_DOCK_WITH_OBJECT)
{
}

void DockWithObjectNode::start()
{
    AINode::start();
    // A docking order that is started again asks the target afresh and forgets the bay it had.
    stage = 0;
    utilityTimer = 0.0f;
    ship->setTarget(object);
    arrivalDistance = APPROACH_RADII * object->getRadius();
    refreshDistance();
    dockPoint = Ogre::Vector3::ZERO;
    dockDirection = Ogre::Vector3::ZERO;
}

void DockWithObjectNode::stop()
{
    bActive = false;
    ship->setTargetSpeed(0.0f);
    ship->setFlightAssist(true);
    // A bay reserved for this ship is free again.
    object->releaseDockPoint(ship);
}

bool DockWithObjectNode::update(float frameTime)
{
    dt = frameTime;
    // Stages 0 to 4 lead from the question to facing the bay, and 5 is the flight in. Only a
    // refusal in stage 0 returns true; after that the order runs until something else ends it.
    switch (stage)
    {
    case 0:
        return !askForDocking();
    case 1:
        waitForBay();
        break;
    case 2:
        headForBayApproach();
        break;
    case 3:
        if (moveTowardDestination())
            stage = 4;
        break;
    case 4:
        faceBay();
        break;
    default:
        // Flies into the bay; the target takes the ship on contact with its docking volume.
        setGoSpeed(ship->getMaxSpeed());
        moveTowardDestination();
        break;
    }
    return false;
}

bool DockWithObjectNode::askForDocking()
{
    if (!object->canDock(ship))
        return false;
    // This position is kept as the waiting destination for the whole of stage 1. The timer is
    // zeroed below so that the first question for a bay comes on the first frame after arrival,
    // not two seconds later.
    destination = object->getPosition();
    arrivalDistance = DOCK_WAIT_RADII * object->getRadius();
    bSpeedRule = true;
    utilityTimer = 0.0f;
    stage = 1;
    return true;
}

void DockWithObjectNode::waitForBay()
{
    // The flight step runs in every frame of the wait, so the timer counts down only while the
    // ship is within the waiting distance.
    if (!moveTowardDestination())
        return;
    setGoSpeed(0.0f);
    utilityTimer -= dt;
    if (utilityTimer > 0.0f)
        return;
    utilityTimer = BAY_QUERY_PERIOD;
    if (object->getDockPoint(ship, dockPoint, dockDirection))
        stage = 2;
}

void DockWithObjectNode::headForBayApproach()
{
    bSpeedRule = false;
    setGoSpeed(ship->getMaxSpeed());
    // The bay data is in the target's frame, so the offset is added there and then rotated into
    // the world. For a radius of 100, a dock point of (0, 0, -80) and a direction of (0, 0, -1),
    // the point lies at (0, 0, -205) before the rotation.
    destination = object->getPosition() +
                  object->getOrientation() * (dockPoint + dockDirection * BAY_APPROACH_RADII * object->getRadius());
    arrivalDistance = ship->getRadius();
    stage = 3;
}

void DockWithObjectNode::faceBay()
{
    setGoSpeed(0.0f);
    // The bay is worked out again in each frame of the turn, so a target that turns or moves is
    // followed until the nose is aligned. The position of that last frame becomes the destination
    // for flying in.
    const Ogre::Vector3 bay = object->getPosition() + object->getOrientation() * dockPoint;
    if (!faceToward(bay))
        return;
    destination = bay;
    stage = 5;
}

bool DockWithObjectNode::shouldAvoid(PhysicalObject* other)
{
    // Up to stage 4 the target still counts as an obstacle, so the ship does not cut through it on
    // the way to the point in front of the bay.
    if (other == object && stage >= 5)
        return false;
    return GoTowardPositionNode::shouldAvoid(other);
}

std::string DockWithObjectNode::getDescription() const
{
    return "Docking with " + object->getName();
}

void DockWithObjectNode::writeOwnXml(std::ostream& out) const
{
    writeRealElement(out, "stage", stage, 3);
    writeRealElement(out, "utilityTimer", utilityTimer, 3);
}

void DockWithObjectNode::loadXml(rapidxml::xml_node<char>* element)
{
    GoToObjectNode::loadXml(element);
    if (!element)
        return;
    // The dock point and direction are not among the values writeOwnXml saves, yet the later
    // stages compute from them. That is why any stage past the wait asks the target for them again
    // below.
    stage = readIntChild(element, "stage");
    utilityTimer = readRealChild(element, "utilityTimer");
    // The bay is the target's to give again; without one the approach starts over.
    if (stage > 1 && !object->getDockPoint(ship, dockPoint, dockDirection))
        stage = 0;
}

// ---- EnterGateNode --------------------------------------------------------------------------------

EnterGateNode::EnterGateNode(PhysicalObject* gate, WorldManager* world, Ship* ship)
    : GoToObjectNode(gate, world, ship, AI_NODE_ENTER_GATE), gate(dynamic_cast<Gate*>(gate))
{
    bSpeedRule = false;
}

void EnterGateNode::start()
{
    AINode::start();
    ship->setTarget(object);
    arrivalDistance = APPROACH_RADII * object->getRadius();
    refreshDistance();
}

bool EnterGateNode::isGateOpen() const
{
    // The constructor's cast leaves gate null when the object is not a gate. Such an order counts
    // as not open and ends on its first update.
    return gate && gate->getStatus() == GATE_OPEN;
}

bool EnterGateNode::update(float frameTime)
{
    dt = frameTime;
    // Checked before the stage is looked at, so a gate that closes ends the order at any point. It
    // also guards the uses of gate below against null.
    if (!isGateOpen())
        return true;
    const Ogre::Vector3 centre = gate->getPosition();
    const Ogre::Quaternion facing = gate->getOrientation();
    switch (stage)
    {
    case 0:
        destination = centre;
        arrivalDistance = APPROACH_RADII * gate->getRadius();
        setGoSpeed(ship->getMaxSpeed());
        stage = 1;
        break;
    case 1:
        if (moveTowardDestination())
            stage = 2;
        break;
    case 2:
        // In front of the gate (its -Z side) at half the distance the ship has now.
        destination = centre + facing * Ogre::Vector3(0.0f, 0.0f, -distance / 2.0f);
        arrivalDistance = ship->getRadius();
        stage = 3;
        break;
    case 3:
        if (moveTowardDestination())
        {
            setGoSpeed(0.0f);
            stage = 4;
        }
        break;
    case 4:
        // The ship has stopped and turns on the spot before it enters. The arrival distance is
        // still one ship radius, so with a radius of 15 the destination lies 30 behind the centre
        // and the ship arrives only after passing through it.
        if (faceToward(centre))
        {
            // Two ship radii behind the gate's centre: straight through it.
            destination = centre + facing * Ogre::Vector3(0.0f, 0.0f, ship->getRadius()) * 2.0f;
            setGoSpeed(ship->getMaxSpeed());
            stage = 5;
        }
        break;
    case 5:
        if (moveTowardDestination())
            stage = 6;
        break;
    default:
        // The gate takes the ship on passing; until then or until the gate closes, nothing to steer.
        break;
    }
    return false;
}

bool EnterGateNode::shouldAvoid(PhysicalObject* other)
{
    // In stage 0 the gate is still avoided like anything else; that stage lasts a single update.
    if (other == object && stage >= 1)
        return false;
    return GoTowardPositionNode::shouldAvoid(other);
}

std::string EnterGateNode::getDescription() const
{
    return "Entering gate...";
}

void EnterGateNode::writeOwnXml(std::ostream& out) const
{
    writeRealElement(out, "stage", stage, 3);
}

void EnterGateNode::loadXml(rapidxml::xml_node<char>* element)
{
    GoToObjectNode::loadXml(element);
    if (element)
        stage = readIntChild(element, "stage");
}

// ---- GravityDriveNode -----------------------------------------------------------------------------

GravityDriveNode::GravityDriveNode(PhysicalObject* object, WorldManager* world, Ship* ship)
    : GoToObjectNode(object, world, ship, AI_NODE_GRAVITY_DRIVE)
{
    arrivalDistance = JUMP_ARRIVAL;
    // A hop would give the ship a travel order of its own in the middle of this one.
    bLongRangeHop = false;
    bSpeedRule = false;
}

GravityDriveNode::~GravityDriveNode()
{
    // The call names the class because virtual dispatch in a destructor does not reach further
    // derived classes. The ship must outlive the node, since stop asks it for its state.
    GravityDriveNode::stop();
}

void GravityDriveNode::stop()
{
    if (ship->isGravityJumping())
        ship->stopGravityDrive();
}

bool GravityDriveNode::update(float frameTime)
{
    dt = frameTime;
    // Runs in every stage, so the ship keeps turning and flying toward the object before, during
    // and after the jump.
    refreshDestination();
    switch (stage)
    {
    case 0:
        stage = 1;
        break;
    case 1:
        setGoSpeed(ship->getTravelSpeed());
        // The drive is engaged only while the ship's target is this node's object. If the target
        // differs or the drive does not engage, the stage stays and the next frame tries again.
        if (ship->getTarget() == object && ship->engageGravityDrive())
            stage = 2;
        break;
    case 2:
        if (ship->isGravityJumping())
        {
            setGoSpeed(ship->getMaxSpeed() * JUMP_SPEED_FACTOR);
            stage = 3;
        }
        if (turnAligned)
            ship->engageAfterburner();
        break;
    default:
    {
        const bool jumping = ship->isGravityJumping();
        // Being near is not enough while the jump still runs. A jump that ends at 1200 is neither
        // arrived (1000) nor short (1500), so refreshDestination flies the rest. The stage goes
        // back to 0 so that the node can be used for another jump.
        if (hasArrived() && !jumping)
        {
            stage = 0;
            return true;
        }
        const GravityDrive* drive = ship->getGravityDrive();
        // The jump ended short of the object: start over and jump again.
        if (!(drive && drive->isSpoolingUp()) && !jumping && distance > JUMP_SHORT_DISTANCE)
            stage = 0;
        break;
    }
    }
    return false;
}

void GravityDriveNode::resumeAfterLoad()
{
    // A drive that is spooling up must not be engaged a second time, so the node goes straight to
    // waiting for the jump. The jump is checked last and wins if both hold.
    const GravityDrive* drive = ship->getGravityDrive();
    if (drive && drive->isSpoolingUp())
    {
        stage = 2;
        setGoSpeed(ship->getTravelSpeed());
    }
    if (ship->isGravityJumping())
    {
        setGoSpeed(ship->getMaxSpeed() * JUMP_SPEED_FACTOR);
        stage = 3;
    }
}

// ---- RetreatNode ----------------------------------------------------------------------------------

RetreatNode::RetreatNode(WorldManager* world, Ship* ship) : AINode(world, ship, AI_NODE_RETREAT) {}

RetreatNode::~RetreatNode()
{
    delete goToNode;
}

void RetreatNode::start()
{
    AINode::start();
    // The base is chosen once, from where the ship is now, and is not looked up again during the
    // flight.
    PhysicalObject* home = world->nearestOwnBase(ship->getFaction(), ship->getPosition());
    if (!home)
        return;
    // An earlier start may have left a node here, and this class owns it.
    delete goToNode;
    goToNode = new GoToObjectNode(home, world, ship, AI_NODE_GO_TO_OBJECT);
    goToNode->setSpeedRuleEnabled(false);
    ship->setTarget(home);
}

bool RetreatNode::update(float frameTime)
{
    dt = frameTime;
    // With no base found there is no inner node, and true ends the order.
    return !goToNode || goToNode->update(frameTime);
}

PhysicalObject* RetreatNode::getTargetObject() const
{
    return goToNode ? goToNode->getTargetObject() : nullptr;
}
