#include "ai/GoTowardNodes.h"

#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "ai/ShipAIManager.h"
#include "ai/TurnNodes.h"
#include "common/XmlValues.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "weapons/Hardpoint.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

namespace {
// The detour point lies this share of the obstacle's size off the surface, out and to the side.
constexpr float DODGE_SHARE = 0.25f;
// Yaw (degrees) beyond which a ship of the class throttles to zero to turn first.
constexpr float FRIGATE_TURN_LIMIT = 90.0f;
constexpr float DESTROYER_TURN_LIMIT = 50.0f;
constexpr float CAPITAL_TURN_LIMIT = 25.0f;

// The one way a destination on an object is worked out, so a guess made ahead comes out to the bit.
Ogre::Vector3 pointOn(const PhysicalObject& object, const Ogre::Vector3& offset, bool bTurnsWithObject)
{
    if (bTurnsWithObject)
        return object.getPosition() + object.getOrientation() * offset;
    return object.getPosition() + offset;
}

float boxVolume(const PhysicalObject& object)
{
    const Ogre::Vector3 size = object.getSize();
    return size.x * size.y * size.z;
}
} // namespace

// ---- GoTowardPositionNode -----------------------------------------------------------------------

GoTowardPositionNode::GoTowardPositionNode(const Ogre::Vector3& destination, WorldManager* world, Ship* ship,
                                           int aiNodeType)
    : GoNode(world, ship, aiNodeType), destination(destination),
      turnNode(TurnToPositionNode::makeForShipClass(destination, world, ship)), bLongRangeHop(ship->hasGravityDrive()),
      goSpeed(ship->getMaxSpeed())
{
    // The speed reaches the ship with the first step: a node that only waits in the queue (or is
    // restored into it from a save) must not change the throttle of the order that runs.
}

GoTowardPositionNode::~GoTowardPositionNode()
{
    if (ShipAIManager* ai = ship ? ship->getAIManager() : nullptr)
        ai->forgetObstacleRayNode(this);
    delete turnNode;
}

void GoTowardPositionNode::setDestinationOn(PhysicalObject* object, const Ogre::Vector3& offset, bool bTurnsWithObject)
{
    destination = pointOn(*object, offset, bTurnsWithObject);
    anchor = object;
    anchorOffset = offset;
    bAnchorTurns = bTurnsWithObject;
}

void GoTowardPositionNode::setGoSpeed(float value)
{
    goSpeed = value;
    ship->setTargetSpeed(value);
    ship->setFlightAssist(true);
}

bool GoTowardPositionNode::shouldAvoid(PhysicalObject* object)
{
    switch (object->getType())
    {
    case OBJECT_SHIP:
    case OBJECT_CARGO_POD:
    case OBJECT_ASTEROID:
        return boxVolume(*object) > boxVolume(*ship);
    case OBJECT_MISSILE:
        return false;
    default:
        return true;
    }
}

void GoTowardPositionNode::longRangeHop()
{
    if (bLongRangeHop && ship->getTargetDistance() > LONG_RANGE_HOP_DISTANCE)
        ship->gravityTravelToPosition(getFinalDestination());
}

void GoTowardPositionNode::moveUpdate()
{
    commandedSpeed = ship->getMaxSpeed();
    const ShipDefinition* definition = ship->getShipDefinition();
    const float timeTillCruise = definition ? definition->timeTillCruise : 0.0f;
    if (timeTillCruise * -ship->getLocalLinearVelocity().z > distance)
        commandedSpeed = ship->getMaxSpeed() / 2.0f;
    ruleSpeed = commandedSpeed;
}

float GoTowardPositionNode::turnSpeedLimit() const
{
    switch (ship->getRuleClass())
    {
    case SHIP_CLASS_ORE_DRONE:
    case SHIP_CLASS_FIGHTER:
    case SHIP_CLASS_CORVETTE:
        return -1.0f;
    case SHIP_CLASS_FRIGATE:
        return FRIGATE_TURN_LIMIT;
    case SHIP_CLASS_DESTROYER:
        return DESTROYER_TURN_LIMIT;
    default:
        return CAPITAL_TURN_LIMIT;
    }
}

void GoTowardPositionNode::dodgeObstacle(Ogre::Vector3& aim)
{
    coveringObject = nullptr;
    PhysicsWorld* physics = world ? world->getPhysicsWorld() : nullptr;
    if (!physics)
        return;
    if (world->getWorkerCount() > 1)
        noteObstacleRay(aim);
    const Ogre::Vector3 from = ship->getPosition();
    Ogre::Vector3 hitPoint, hitNormal;
    PhysicalObject* hit = nullptr;
    if (!world->takePlannedRay(plannedRay, from, aim, ship, hit, hitPoint, hitNormal))
        hit = physics->rayTestNearestObject(from, aim, hitPoint, hitNormal, ship);
    if (!hit)
        return;
    // An object that holds the point itself cannot be flown around to reach it: the step flies
    // straight at it and counts the ship arrived at the object's surface. The object the node flies
    // to is never its own cover: its arrival distance already allows for its size.
    if (hit != getTargetObject() && hit->getRadius() > 0.0f && hit->getPosition().distance(aim) < hit->getRadius())
    {
        coveringObject = hit;
        return;
    }
    if (!shouldAvoid(hit))
        return;
    const float r = hit->getRadius() * DODGE_SHARE;
    const Ogre::Vector3 n = hitNormal.normalisedCopy();
    avoidPoint = hitPoint + n * r + n.crossProduct(Ogre::Vector3::UNIT_Y) * r;
    aim = avoidPoint;
    turnNode->skipAimCheckOnce();
}

void GoTowardPositionNode::noteObstacleRay(const Ogre::Vector3& aim)
{
    rayFrame = world->getFrameNumber();
    rayAim = aim;
    PhysicalObject* object = getTargetObject();
    if (object && aim == object->getPosition() + appendPosition)
        rayAimKind = RAY_AIM_OBJECT;
    else if (object && ship->getTarget() == object && aim == ship->getAimPoint() + appendPosition)
        rayAimKind = RAY_AIM_LEAD;
    // Only on the ship's target: the ship lets go of it when it leaves the world, so next frame's guess
    // never reads an object that is gone.
    else if (anchor && ship->getTarget() == anchor && aim == destination + appendPosition)
        rayAimKind = RAY_AIM_ANCHORED;
    else
        rayAimKind = RAY_AIM_FIXED;
    if (ShipAIManager* ai = ship->getAIManager())
        ai->setObstacleRayNode(this);
}

PlannedRay* GoTowardPositionNode::planObstacleRay(unsigned long frame)
{
    if (rayFrame + 1 != frame)
        return nullptr;
    Ogre::Vector3 aim = rayAim;
    PhysicalObject* object = getTargetObject();
    switch (rayAimKind)
    {
    case RAY_AIM_OBJECT:
        if (!object)
            return nullptr;
        aim = object->getPosition() + appendPosition;
        break;
    case RAY_AIM_LEAD:
    {
        // The ship's lead point as its update will work it out (Ship::updateAimPoint, with the target
        // distance the combat go-to refreshes first), taking last frame's time for this one's. A guess
        // only: a wrong one costs one ray.
        if (!object || ship->getTarget() != object)
            return nullptr;
        Ogre::Vector3 lead = object->getPosition();
        const Hardpoint* weapon = ship->hasPrimaryWeapons() && ship->getPrimaryWeaponType() == WEAPON_PROJECTILE
                                      ? ship->getPrimaryWeapon()
                                      : nullptr;
        if (weapon && weapon->getProjectileSpeed() > 0.0f)
        {
            const float targetDistance = ship->getPosition().distance(object->getPosition());
            const float leadTime = targetDistance / weapon->getProjectileSpeed() + dt;
            lead = lead - ship->getLinearVelocity() * leadTime + object->getLinearVelocity() * leadTime;
        }
        aim = lead + appendPosition;
        break;
    }
    case RAY_AIM_ANCHORED:
        if (!anchor || ship->getTarget() != anchor)
            return nullptr;
        aim = pointOn(*anchor, anchorOffset, bAnchorTurns) + appendPosition;
        break;
    default:
        break;
    }
    plannedRay.from = ship->getPosition();
    plannedRay.to = aim;
    plannedRay.excluded = ship;
    plannedRay.hit = nullptr;
    plannedRay.frame = frame;
    return &plannedRay;
}

bool GoTowardPositionNode::moveTowardDestination()
{
    const Ogre::Vector3 aim0 = getFinalDestination();
    distance = ship->getPosition().distance(aim0);
    ship->setTargetDistance(distance);
    if (arrivalDistance > distance)
        return true;
    Ogre::Vector3 aim = aim0;
    dodgeObstacle(aim);
    if (coveringObject && coveringObject->getRadius() + arrivalDistance > distance)
        return true;
    turnNode->setPosition(aim);
    turnAligned = turnNode->update(dt);
    commandedSpeed = goSpeed;
    if (bSpeedRule)
    {
        speedRuleTimer -= dt;
        if (speedRuleTimer < 0.0f)
        {
            moveUpdate();
            speedRuleTimer = SPEED_RULE_PERIOD;
        }
        // Between its runs the rule's slow-down holds: a single slowed frame in twelve would bring
        // the ship in at full speed and carry it well past the point.
        else if (ruleSpeed >= 0.0f)
            commandedSpeed = ruleSpeed;
    }
    const float limit = turnSpeedLimit();
    const float yaw = turnNode->getYaw();
    if (limit >= 0.0f && (yaw > limit || yaw < -limit))
        commandedSpeed = 0.0f;
    ship->setTargetSpeed(commandedSpeed);
    ship->setFlightAssist(true);
    longRangeHop();
    return false;
}

bool GoTowardPositionNode::update(float frameTime)
{
    dt = frameTime;
    return moveTowardDestination();
}

void GoTowardPositionNode::stop()
{
    AINode::stop();
    ship->setTargetSpeed(0.0f);
    ship->setFlightAssist(true);
}

std::string GoTowardPositionNode::getDescription() const
{
    return "Going to position";
}

void GoTowardPositionNode::writeGoTowardXml(std::ostream& out) const
{
    writeVector3Element(out, "goToPosition", destination, 3);
    writeVector3Element(out, "appendPosition", appendPosition, 3);
    writeRealElement(out, "goToDistance", arrivalDistance, 3);
    writeRealElement(out, "goToSpeed", goSpeed, 3);
}

void GoTowardPositionNode::readGoTowardXml(rapidxml::xml_node<char>* element)
{
    if (element)
    {
        if (element->first_node("goToPosition"))
            readVector3Child(destination, element, "goToPosition");
        if (element->first_node("appendPosition"))
            readVector3Child(appendPosition, element, "appendPosition");
        if (element->first_node("goToDistance"))
            arrivalDistance = readRealChild(element, "goToDistance");
        if (element->first_node("goToSpeed"))
            goSpeed = readRealChild(element, "goToSpeed");
    }
}

void GoTowardPositionNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeGoTowardXml(out);
    writeEndXml(out, active);
}

void GoTowardPositionNode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
    readGoTowardXml(element);
}

// ---- GoToPositionNode ---------------------------------------------------------------------------

GoToPositionNode::GoToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship)
    : GoTowardPositionNode(position, world, ship, AI_NODE_GO_TO_POSITION)
{
    bPersistent = true;
    arrivalDistance = ship->getRadius();
    bSpeedRule = true;
}

bool GoToPositionNode::update(float frameTime)
{
    dt = frameTime;
    return moveTowardDestination();
}

void GoToPositionNode::start()
{
    AINode::start();
    releaseShipTarget();
}

std::string GoToPositionNode::getDescription() const
{
    return "Going to position";
}

// ---- GoToPositionsNode --------------------------------------------------------------------------

GoToPositionsNode::GoToPositionsNode(std::vector<Ogre::Vector3> points, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_GO_TO_POSITIONS), route(points.begin(), points.end()),
      goToNode(new GoToPositionNode(points.empty() ? ship->getPosition() : points.front(), world, ship))
{
    bPersistent = true;
}

GoToPositionsNode::~GoToPositionsNode()
{
    delete goToNode;
}

void GoToPositionsNode::start()
{
    AINode::start();
    releaseShipTarget();
}

void GoToPositionsNode::stop()
{
    AINode::stop();
    goToNode->stop();
}

bool GoToPositionsNode::update(float frameTime)
{
    dt = frameTime;
    if (route.empty())
        return true;
    if (!goToNode->update(frameTime))
        return false;
    route.pop_front();
    if (route.empty())
        return true;
    goToNode->setPosition(route.front());
    return false;
}

std::string GoToPositionsNode::getDescription() const
{
    return "Following route";
}

void GoToPositionsNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    for (const Ogre::Vector3& point : route)
        writeVector3Element(out, ROUTE_KEY, point, 3);
    writeEndXml(out, active);
}

void GoToPositionsNode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
    if (!element)
        return;
    route.clear();
    for (rapidxml::xml_node<char>* point = element->first_node(ROUTE_KEY); point; point = point->next_sibling(ROUTE_KEY))
        route.push_back(readVector3(point));
    if (!route.empty())
        goToNode->setPosition(route.front());
}
