#include "ai/TravelNodes.h"

#include <ostream>

#include <OgreMath.h>
#include <rapidxml/rapidxml.hpp>

#include "ai/Steering.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"

namespace {
// A follower keeps this far behind its leader, beyond both hulls.
constexpr float FOLLOW_GAP = 100.0f;
} // namespace

TravelToPositionNode::TravelToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_TRAVEL_TO_POSITION), finalPosition(position)
{
}

bool TravelToPositionNode::update(float frameTime)
{
    dt = frameTime;
    return steering::steerToward(*ship, finalPosition, steering::positionArrival(*ship), ship->getMaxSpeed());
}

std::string TravelToPositionNode::getDescription() const
{
    return "Travelling to position";
}

void TravelToPositionNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeVector3Element(out, "finalPosition", finalPosition, 3);
    writeEndXml(out, active);
}

TravelToObjectNode::TravelToObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_TRAVEL_TO_OBJECT), finalObject(object)
{
}

bool TravelToObjectNode::update(float frameTime)
{
    dt = frameTime;
    return steering::steerToward(*ship, finalObject->getPosition(), steering::objectArrival(*ship, *finalObject),
                                 ship->getMaxSpeed());
}

std::string TravelToObjectNode::getDescription() const
{
    return "Travelling to " + finalObject->getDisplayName();
}

void TravelToObjectNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeStringElement(out, "finalObject", finalObject->getName(), 3);
    writeEndXml(out, active);
}

AlignWithObjectNode::AlignWithObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_ALIGN_WITH_OBJECT), object(object)
{
}

bool AlignWithObjectNode::update(float frameTime)
{
    dt = frameTime;
    return ship->turnTowardPoint(object->getPosition());
}

std::string AlignWithObjectNode::getDescription() const
{
    return "Aligning with " + object->getDisplayName();
}

void AlignWithObjectNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeStringElement(out, "alignObject", object->getName(), 3);
    writeEndXml(out, active);
}

FollowNode::FollowNode(PhysicalObject* leader, WorldManager* world, Ship* ship, int aiNodeType)
    : AINode(world, ship, aiNodeType), leader(leader)
{
    bAllowsIdle = true;
    bPersistent = true;
}

void FollowNode::start()
{
    AINode::start();
    if (followPosition == Ogre::Vector3::ZERO)
        followPosition = Ogre::Vector3(0.0f, 0.0f, leader->getRadius() + ship->getRadius() + FOLLOW_GAP);
}

bool FollowNode::update(float frameTime)
{
    dt = frameTime;
    const Ogre::Vector3 station = leader->getPosition() + leader->getOrientation() * followPosition;
    steering::steerToward(*ship, station, steering::positionArrival(*ship), ship->getMaxSpeed());
    return false;
}

std::string FollowNode::getDescription() const
{
    return "Following " + leader->getDisplayName();
}

void FollowNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeStringElement(out, "followShip", leader->getName(), 3);
    writeVector3Element(out, "followPosition", followPosition, 3);
    writeEndXml(out, active);
}

void FollowNode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
    if (element && element->first_node("followPosition"))
        readVector3Child(followPosition, element, "followPosition");
}

FormationFollowNode::FormationFollowNode(PhysicalObject* leader, WorldManager* world, Ship* ship)
    : FollowNode(leader, world, ship, AI_NODE_FORMATION_FOLLOW)
{
}

PatrolPositionNode::PatrolPositionNode(const Ogre::Vector3& centre, float radius, WorldManager* world, Ship* ship,
                                       int aiNodeType)
    : GoTowardPositionNode(centre, world, ship, aiNodeType), centre(centre), radius(radius)
{
    bAllowsIdle = true;
    bPersistent = true;
}

void PatrolPositionNode::start()
{
    AINode::start();
    releaseShipTarget();
}

bool PatrolPositionNode::update(float frameTime)
{
    dt = frameTime;
    // Stays within its circle: back to the centre when outside it, at rest inside.
    destination = getCentre();
    const float arrival = std::max(arrivalDistance, radius);
    steering::steerToward(*ship, destination, arrival, goSpeed);
    return false;
}

std::string PatrolPositionNode::getDescription() const
{
    return "Patrolling";
}

void PatrolPositionNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeGoTowardXml(out);
    writeRealElement(out, "stage", stage, 3);
    writeVector3Element(out, "patrolPosition", centre, 3);
    writeRealElement(out, "patrolRadius", radius, 3);
    writeRealElement(out, "patrolDirection", patrolDirection, 3);
    writeRealElement(out, "mRotHorizontal", Ogre::Radian(rotHorizontal).valueDegrees(), 3);
    writeObjectXml(out);
    writeEndXml(out, active);
}

void PatrolPositionNode::loadXml(rapidxml::xml_node<char>* element)
{
    GoTowardPositionNode::loadXml(element);
    if (!element)
        return;
    stage = readIntChild(element, "stage");
    if (element->first_node("patrolPosition"))
        readVector3Child(centre, element, "patrolPosition");
    if (element->first_node("patrolRadius"))
        radius = readRealChild(element, "patrolRadius");
    if (element->first_node("patrolDirection"))
        patrolDirection = readIntChild(element, "patrolDirection");
    rotHorizontal = Ogre::Degree(readRealChild(element, "mRotHorizontal")).valueRadians();
}

PatrolObjectNode::PatrolObjectNode(PhysicalObject* object, float radius, WorldManager* world, Ship* ship)
    : PatrolPositionNode(object->getPosition(), radius, world, ship, AI_NODE_PATROL_OBJECT), object(object)
{
}

Ogre::Vector3 PatrolObjectNode::getCentre() const
{
    return object->getPosition();
}

std::string PatrolObjectNode::getDescription() const
{
    return "Patrolling " + object->getDisplayName();
}

void PatrolObjectNode::writeObjectXml(std::ostream& out) const
{
    writeStringElement(out, "patrolObject", object->getName(), 3);
}
