#include "ai/TravelNodes.h"

#include <algorithm>
#include <ostream>

#include <OgreEntity.h>
#include <OgreMath.h>
#include <rapidxml/rapidxml.hpp>

#include "ai/AIRandom.h"
#include "ai/ObjectApproachNodes.h"
#include "ai/TurnNodes.h"
#include "common/XmlValues.h"
#include "data/ShipDefinition.h"
#include "ships/GravityDrive.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"

namespace {
// closeRange of the follow nodes, in the distance the ship covers at top speed while it comes up to
// cruise: the plain follower keeps station on thrusters from farther out than the formation one.
constexpr float FOLLOW_CLOSE_FACTOR = 7.5f;
constexpr float FORMATION_CLOSE_FACTOR = 3.5f;
// The plain follower's station lies this far behind the target, along the target's own Z.
constexpr float FOLLOW_BEHIND = 200.0f;
constexpr float FOLLOW_ARRIVAL_RADII = 1.0f;
constexpr float FOLLOW_THRUST_ARRIVAL_RADII = 1.5f;
// Patrol: the centre counts as reached within 1.5 circle radii; the ship itself counts as on the
// circle within its own radius; each leg turns 30 degrees plus up to 9 more.
constexpr float PATROL_CENTRE_ARRIVAL = 1.5f;
constexpr float PATROL_ARRIVAL_RADII = 1.2f;
constexpr float PATROL_CIRCLE_SHARE = 0.5f;
constexpr float PATROL_LEG_DEGREES = 30.0f;
constexpr int PATROL_LEG_SPREAD = 10;
constexpr float PATROL_OBJECT_CLEARANCE = 1.1f;

float timeTillCruise(const Ship& ship)
{
    const ShipDefinition* definition = ship.getShipDefinition();
    return definition ? definition->timeTillCruise : 0.0f;
}

int randomSign()
{
    return aiRandomInt(2) > 0 ? 1 : -1;
}

// Whether a hop planned earlier is still among the world's hop-capable objects; compared by
// identity only, so a hop that has left the world is never touched.
bool stillInWorld(const WorldManager& world, const PhysicalObject* hop)
{
    for (const WorldManager::ObjectList* list :
         {&world.getPlanets(), &world.getAsteroidBases(), &world.getGates(), &world.getAsteroids()})
        if (std::find(list->begin(), list->end(), hop) != list->end())
            return true;
    return false;
}
} // namespace

// ---- TravelToPositionNode -----------------------------------------------------------------------

TravelToPositionNode::TravelToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship)
    : GoNode(world, ship, AI_NODE_TRAVEL_TO_POSITION), finalPosition(position)
{
    const WorldManager::ObjectList route = world->planGravityHopRoute(ship, position);
    // The planner lists the hop nearest the goal first; flown in that order the ship would jump to the far
    // end and then back towards where it started, so the trip takes the hops from the ship outwards.
    hops.assign(route.rbegin(), route.rend());
    if (!hops.empty())
    {
        currentHop = hops.front();
        hops.pop_front();
        gravityNode = new GravityDriveNode(currentHop, world, ship);
        return;
    }
    flyRestUnderThrottle();
}

void TravelToPositionNode::flyRestUnderThrottle()
{
    goToNode = new GoToPositionNode(finalPosition, world, ship);
    goToNode->setArrivalDistance(THROTTLE_ARRIVAL);
    // This node is the long-range trip: its own leg must not ask for another one.
    goToNode->setLongRangeHop(false);
}

TravelToPositionNode::~TravelToPositionNode()
{
    delete gravityNode;
    delete goToNode;
}

void TravelToPositionNode::start()
{
    AINode::start();
    if (currentHop)
        ship->setTarget(currentHop);
}

void TravelToPositionNode::stop()
{
    AINode::stop();
    if (gravityNode)
        gravityNode->stop();
}

bool TravelToPositionNode::update(float frameTime)
{
    dt = frameTime;
    if (!gravityNode)
        return goToNode->update(frameTime);
    if (gravityNode->update(frameTime))
        return nextHop(true);
    // A hop the drive will not jump to (one already within reach of the ship is no next hop for it)
    // used to hold the ship circling it for ever.
    if (reachedHopWithoutJump())
        return nextHop(false);
    return false;
}

bool TravelToPositionNode::reachedHopWithoutJump() const
{
    const GravityDrive* drive = ship->getGravityDrive();
    if (!currentHop || (drive && drive->isActive()))
        return false;
    return ship->getPosition().distance(currentHop->getPosition()) <
           currentHop->getRadius() + GravityDriveNode::JUMP_ARRIVAL;
}

bool TravelToPositionNode::nextHop(bool bJumped)
{
    delete gravityNode;
    gravityNode = nullptr;
    currentHop = nullptr;
    // A hop destroyed since the route was planned is passed over rather than flown to.
    while (!hops.empty() && !stillInWorld(*world, hops.front()))
        hops.pop_front();
    if (hops.empty())
    {
        // The last jump ends the trip; a last hop passed without one leaves the goal as far as it was,
        // so the ship flies on to it under throttle instead of handing back to an order that would ask
        // for the same trip again.
        if (bJumped)
            return true;
        flyRestUnderThrottle();
        return false;
    }
    currentHop = hops.front();
    hops.pop_front();
    ship->setTarget(currentHop);
    gravityNode = new GravityDriveNode(currentHop, world, ship);
    return false;
}

PhysicalObject* TravelToPositionNode::getTargetObject() const
{
    return gravityNode ? gravityNode->getTargetObject() : nullptr;
}

std::string TravelToPositionNode::getDescription() const
{
    return "Traveling to position";
}

void TravelToPositionNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeVector3Element(out, "finalPosition", finalPosition, 3);
    writeEndXml(out, active);
}

void TravelToPositionNode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
    resumeAfterLoad();
}

void TravelToPositionNode::resumeAfterLoad()
{
    if (!gravityNode)
        return;
    // The restore planned the route anew from where the ship now is, which need not lead with the hop
    // the loaded drive is jumping to (half way there, the hop it left may be nearer): that hop is the
    // trip's current one, and the route goes on from it.
    const GravityDrive* drive = ship->getGravityDrive();
    PhysicalObject* driveHop = drive && drive->isActive() ? drive->getHop() : nullptr;
    if (driveHop && driveHop != currentHop)
    {
        const WorldManager::ObjectList route = world->planGravityHopRoute(driveHop, finalPosition);
        hops.assign(route.rbegin(), route.rend());
        if (!hops.empty() && hops.front() == driveHop)
            hops.pop_front();
        currentHop = driveHop;
        gravityNode->setTarget(driveHop);
    }
    gravityNode->resumeAfterLoad();
}

// ---- TravelToObjectNode -------------------------------------------------------------------------

TravelToObjectNode::TravelToObjectNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : GoNode(world, ship, AI_NODE_TRAVEL_TO_OBJECT), target(target),
      travelNode(new TravelToPositionNode(target->getPosition(), world, ship))
{
}

TravelToObjectNode::~TravelToObjectNode()
{
    delete travelNode;
}

void TravelToObjectNode::start()
{
    AINode::start();
    travelNode->start();
}

bool TravelToObjectNode::update(float frameTime)
{
    dt = frameTime;
    return travelNode->update(frameTime);
}

std::string TravelToObjectNode::getDescription() const
{
    return "Traveling to " + target->getDisplayName();
}

void TravelToObjectNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeStringElement(out, "finalObject", target->getName(), 3);
    writeEndXml(out, active);
}

void TravelToObjectNode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
    travelNode->resumeAfterLoad();
}

// ---- AlignWithObjectNode ------------------------------------------------------------------------

AlignWithObjectNode::AlignWithObjectNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_ALIGN_WITH_OBJECT), target(target),
      turnNode(new TurnToPositionNode(Ogre::Vector3::ZERO, world, ship))
{
}

AlignWithObjectNode::~AlignWithObjectNode()
{
    delete turnNode;
}

bool AlignWithObjectNode::update(float frameTime)
{
    dt = frameTime;
    turnNode->setPosition(ship->getPosition() + target->getOrientation() * Ogre::Vector3(0.0f, 0.0f, -ALIGN_REACH));
    return turnNode->update(frameTime);
}

std::string AlignWithObjectNode::getDescription() const
{
    return "Matching direction with " + target->getName();
}

void AlignWithObjectNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeStringElement(out, "alignObject", target->getName(), 3);
    writeEndXml(out, active);
}

// ---- FollowNode ---------------------------------------------------------------------------------

FollowNode::FollowNode(PhysicalObject* target, WorldManager* world, Ship* ship, int aiNodeType)
    : GoNode(world, ship, aiNodeType), target(target), goToNode(new GoToPositionNode(target->getPosition(), world, ship)),
      alignNode(new AlignWithObjectNode(target, world, ship)),
      thrustNode(new ThrustToPositionNode(target->getPosition(), world, ship)),
      closeRange(ship->getMaxSpeed() * timeTillCruise(*ship) *
                 (aiNodeType == AI_NODE_FORMATION_FOLLOW ? FORMATION_CLOSE_FACTOR : FOLLOW_CLOSE_FACTOR))
{
    bAllowsIdle = true;
    bPersistent = true;
    goToNode->setArrivalDistance(FOLLOW_ARRIVAL_RADII * ship->getRadius());
    thrustNode->setArrivalDistance(FOLLOW_THRUST_ARRIVAL_RADII * ship->getRadius());
}

FollowNode::~FollowNode()
{
    delete goToNode;
    delete alignNode;
    delete thrustNode;
}

Ogre::Vector3 FollowNode::askFollowPosition() const
{
    if (auto* leader = dynamic_cast<Ship*>(target))
        return leader->getEvadeOffset(ship, FOLLOW_BEHIND);
    // Anything else that can be followed gives no offset of its own: station behind it, clear of both.
    return Ogre::Vector3(0.0f, 0.0f, target->getRadius() + ship->getRadius() + FOLLOW_BEHIND);
}

void FollowNode::start()
{
    AINode::start();
    followPosition = askFollowPosition();
    ship->setTarget(target);
    goToNode->setGoSpeed(ship->getMaxSpeed());
}

Ogre::Vector3 FollowNode::getStationPoint() const
{
    return target->getPosition() + target->getOrientation() * followPosition;
}

bool FollowNode::update(float frameTime)
{
    dt = frameTime;
    const Ogre::Vector3 point = getStationPoint();
    bStationKeeping = closeRange > ship->getPosition().distance(point);
    if (bStationKeeping)
    {
        alignNode->update(frameTime);
        thrustNode->setPosition(point);
        thrustNode->update(frameTime);
    }
    else
    {
        goToNode->setPosition(point);
        goToNode->update(frameTime);
    }
    return false;
}

std::string FollowNode::getDescription() const
{
    return "Following " + target->getName();
}

void FollowNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeStringElement(out, "followShip", target->getName(), 3);
    writeVector3Element(out, "followPosition", followPosition, 3);
    writeEndXml(out, active);
}

void FollowNode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
    if (element && element->first_node("followPosition"))
        readVector3Child(followPosition, element, "followPosition");
}

FormationFollowNode::FormationFollowNode(PhysicalObject* target, WorldManager* world, Ship* ship)
    : FollowNode(target, world, ship, AI_NODE_FORMATION_FOLLOW)
{
}

Ogre::Vector3 FormationFollowNode::askFollowPosition() const
{
    if (auto* leader = dynamic_cast<Ship*>(target))
        return leader->getSeparationOffset(ship);
    return FollowNode::askFollowPosition();
}

std::string FormationFollowNode::getDescription() const
{
    return "In formation with " + target->getDisplayName();
}

// ---- PatrolPositionNode -------------------------------------------------------------------------

PatrolPositionNode::PatrolPositionNode(const Ogre::Vector3& centre, float radius, WorldManager* world, Ship* ship,
                                       int aiNodeType)
    : GoTowardPositionNode(centre, world, ship, aiNodeType), centre(centre), patrolRadius(ship->getRadius() + radius),
      patrolDirection(randomSign()), clearance(ship->getRadius())
{
    arrivalDistance = PATROL_ARRIVAL_RADII * ship->getRadius();
    bAllowsIdle = true;
    bPersistent = true;
    bSpeedRule = false;
}

float PatrolPositionNode::startAngleDegrees(float x, float z, int direction)
{
    if (x == 0.0f || z == 0.0f)
        return 0.0f;
    const bool forward = direction > 0;
    if (x > 0.0f && z > 0.0f)
        return forward ? 90.0f : 0.0f;
    if (x > 0.0f && z < 0.0f)
        return forward ? 180.0f : 90.0f;
    if (x < 0.0f && z < 0.0f)
        return forward ? 270.0f : 180.0f;
    return forward ? 0.0f : 270.0f;
}

void PatrolPositionNode::resetPatrol()
{
    stage = 0;
    angle = 0.0f;
    setGoSpeed(ship->getMaxSpeed());
    destination = centre;
    arrivalDistance = patrolRadius * PATROL_CENTRE_ARRIVAL;
    stage = 1;
}

Ogre::Vector3 PatrolPositionNode::circlePoint() const
{
    return centre + Ogre::Quaternion(Ogre::Radian(angle), Ogre::Vector3::UNIT_Y) *
                        Ogre::Vector3(0.0f, 0.0f, patrolRadius * PATROL_CIRCLE_SHARE);
}

void PatrolPositionNode::patrolStep()
{
    switch (stage)
    {
    case 0:
        resetPatrol();
        break;
    case 1:
        if (moveTowardDestination())
            stage = 2;
        break;
    case 2:
    {
        const Ogre::Vector3 v = ship->getPosition() - getPatrolCentre();
        angle = Ogre::Degree(startAngleDegrees(v.x, v.z, patrolDirection)).valueRadians();
        destination = circlePoint();
        arrivalDistance = ship->getRadius();
        stage = 3;
        break;
    }
    case 3:
        if (moveTowardDestination())
            stage = 4;
        break;
    default:
    {
        const float leg = PATROL_LEG_DEGREES + static_cast<float>(aiRandomInt(PATROL_LEG_SPREAD));
        angle += Ogre::Degree(leg).valueRadians() * static_cast<float>(patrolDirection);
        if (angle > Ogre::Math::TWO_PI)
            angle -= Ogre::Math::TWO_PI;
        else if (angle < 0.0f)
            angle += Ogre::Math::TWO_PI;
        destination = circlePoint();
        arrivalDistance = ship->getRadius();
        stage = 3;
        break;
    }
    }
}

void PatrolPositionNode::start()
{
    AINode::start();
    releaseShipTarget();
    resetPatrol();
}

bool PatrolPositionNode::update(float frameTime)
{
    dt = frameTime;
    patrolStep();
    return false;
}

std::string PatrolPositionNode::getDescription() const
{
    return "Patroling position";
}

void PatrolPositionNode::writePatrolXml(std::ostream& out) const
{
    writeGoTowardXml(out);
    writeRealElement(out, "stage", stage, 3);
    writeVector3Element(out, "patrolPosition", centre, 3);
    writeRealElement(out, "patrolRadius", patrolRadius, 3);
    writeRealElement(out, "patrolDirection", patrolDirection, 3);
    writeRealElement(out, "mRotHorizontal", Ogre::Radian(angle).valueDegrees(), 3);
}

void PatrolPositionNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writePatrolXml(out);
    writeEndXml(out, active);
}

void PatrolPositionNode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
    readGoTowardXml(element);
    if (!element)
        return;
    if (element->first_node("stage"))
        stage = readIntChild(element, "stage");
    if (element->first_node("patrolPosition"))
        readVector3Child(centre, element, "patrolPosition");
    if (element->first_node("patrolRadius"))
        patrolRadius = readRealChild(element, "patrolRadius");
    // A hand-edited direction of 0 would freeze the circle; any sign keeps it turning.
    if (element->first_node("patrolDirection"))
        patrolDirection = readIntChild(element, "patrolDirection") < 0 ? -1 : 1;
    if (element->first_node("mRotHorizontal"))
        angle = Ogre::Degree(readRealChild(element, "mRotHorizontal")).valueRadians();
}

// ---- PatrolObjectNode ---------------------------------------------------------------------------

PatrolObjectNode::PatrolObjectNode(PhysicalObject* object, float radius, WorldManager* world, Ship* ship)
    : PatrolPositionNode(Ogre::Vector3::ZERO, radius, world, ship, AI_NODE_PATROL_OBJECT), object(object)
{
    if (Ogre::Entity* entity = object->getEntity())
    {
        boxCentre = entity->getBoundingBox().getCenter();
        if (entity->isVisible())
        {
            patrolRadius += PATROL_OBJECT_CLEARANCE * object->getRadius();
            clearance += PATROL_OBJECT_CLEARANCE * object->getRadius();
        }
    }
}

void PatrolObjectNode::start()
{
    AINode::start();
    ship->setTarget(object);
    resetPatrol();
}

bool PatrolObjectNode::update(float frameTime)
{
    dt = frameTime;
    appendPosition = object->getPosition() + object->getOrientation() * boxCentre;
    patrolStep();
    return false;
}

Ogre::Vector3 PatrolObjectNode::getPatrolCentre() const
{
    return object->getPosition();
}

float PatrolObjectNode::refreshDistance()
{
    distance = ship->getPosition().distance(object->getPosition());
    ship->setTargetDistance(distance);
    return distance;
}

bool PatrolObjectNode::shouldAvoid(PhysicalObject* other)
{
    return other == object || GoTowardPositionNode::shouldAvoid(other);
}

void PatrolObjectNode::longRangeHop()
{
    if (bLongRangeHop && ship->getTargetDistance() > LONG_RANGE_HOP_DISTANCE)
        ship->gravityTravelToObject(object);
}

std::string PatrolObjectNode::getDescription() const
{
    return "Patroling around " + object->getName();
}

void PatrolObjectNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writePatrolXml(out);
    writeStringElement(out, "patrolObject", object->getName(), 3);
    writeEndXml(out, active);
}
