#include "ai/TurnNodes.h"

#include <ostream>

#include "ai/Steering.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"

namespace {
// The ship counts as stopped below this speed.
constexpr float NEUTRAL_SPEED = 1.0f;
// A move-away order is done this far beyond both ships' reach.
constexpr float MOVE_AWAY_MARGIN = 100.0f;
} // namespace

TurnToPositionNode::TurnToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_TURN_TO_POSITION), position(position)
{
}

bool TurnToPositionNode::update(float frameTime)
{
    dt = frameTime;
    return ship->turnTowardPoint(position);
}

std::string TurnToPositionNode::getDescription() const
{
    return "Turning";
}

void TurnToPositionNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeVector3Element(out, "turnToPosition", position, 3);
    writeEndXml(out, active);
}

ThrustToPositionNode::ThrustToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_THRUST_TO_POSITION), position(position)
{
}

bool ThrustToPositionNode::update(float frameTime)
{
    dt = frameTime;
    return steering::steerToward(*ship, position, steering::positionArrival(*ship), ship->getMaxSpeed());
}

std::string ThrustToPositionNode::getDescription() const
{
    return "Thrusting to position";
}

void ThrustToPositionNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeVector3Element(out, "thrustToPosition", position, 3);
    writeEndXml(out, active);
}

ReturnToNeutralNode::ReturnToNeutralNode(WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_RETURN_TO_NEUTRAL)
{
    bTemporary = true;
}

bool ReturnToNeutralNode::update(float frameTime)
{
    dt = frameTime;
    ship->setFlightAssist(true);
    ship->setTargetSpeed(0.0f);
    return ship->getLinearVelocity().length() < NEUTRAL_SPEED;
}

std::string ReturnToNeutralNode::getDescription() const
{
    return "Returning to neutral";
}

MoveAwayFromObjectNode::MoveAwayFromObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_MOVE_AWAY_FROM_OBJECT), object(object)
{
    bTemporary = true;
}

bool MoveAwayFromObjectNode::update(float frameTime)
{
    dt = frameTime;
    if (!object)
        return true;
    const Ogre::Vector3 away = ship->getPosition() - object->getPosition();
    const float reach = object->getRadius() + ship->getRadius() + MOVE_AWAY_MARGIN;
    if (away.length() > reach)
        return true;
    const Ogre::Vector3 direction =
        away.isZeroLength() ? ship->getOrientation() * Ogre::Vector3::UNIT_Z : away.normalisedCopy();
    steering::steerToward(*ship, ship->getPosition() + direction * reach * 2.0f, 0.0f, ship->getMaxSpeed());
    return false;
}

std::string MoveAwayFromObjectNode::getDescription() const
{
    return "Moving away from " + object->getDisplayName();
}
