#include "ai/IdleNodes.h"

#include <ostream>

#include <OgreStringConverter.h>
#include <rapidxml/rapidxml.hpp>

#include "ai/AIRandom.h"
#include "ai/Steering.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"

namespace {
// A held ship flies back once it drifts this many of its radii away.
constexpr float HOLD_DRIFT_RADII = 5.0f;
// Seconds between new evasion points.
constexpr float EVADE_REPICK = 1.0f;
} // namespace

IdleNode::IdleNode(WorldManager* world, Ship* ship) : AINode(world, ship, AI_NODE_IDLE) {}

void IdleNode::start()
{
    AINode::start();
    releaseShipTarget();
}

bool IdleNode::update(float frameTime)
{
    dt = frameTime;
    ship->setTargetSpeed(0.0f);
    ship->setFlightAssist(true);
    return false;
}

std::string IdleNode::getDescription() const
{
    return "Idle";
}

WaitNode::WaitNode(float seconds, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_WAIT), remaining(seconds)
{
}

bool WaitNode::update(float frameTime)
{
    dt = frameTime;
    remaining -= frameTime;
    return remaining <= 0.0f;
}

std::string WaitNode::getDescription() const
{
    return "Waiting: " + Ogre::StringConverter::toString(remaining);
}

void WaitNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeRealElement(out, "waitRemaining", remaining, 3);
    writeEndXml(out, active);
}

void WaitNode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
    // Saves from before the time was kept have none: such a wait ends at once.
    if (element && element->first_node("waitRemaining"))
        remaining = readRealChild(element, "waitRemaining");
}

HoldPositionNode::HoldPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_HOLD_POSITION), position(position)
{
}

bool HoldPositionNode::update(float frameTime)
{
    dt = frameTime;
    steering::steerToward(*ship, position, HOLD_DRIFT_RADII * ship->getRadius(), ship->getMaxSpeed());
    return false;
}

std::string HoldPositionNode::getDescription() const
{
    return "Holding position";
}

void HoldPositionNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeVector3Element(out, "holdPosition", position, 3);
    writeEndXml(out, active);
}

EvadeObjectNode::EvadeObjectNode(PhysicalObject* attacker, WorldManager* world, Ship* ship)
    : GoTowardPositionNode(attacker->getPosition(), world, ship, AI_NODE_EVADE_OBJECT), attacker(attacker),
      evadeTime(5.0f + static_cast<float>(aiRandomInt(3)))
{
    arrivalDistance = ship->getRadius();
    bTemporary = true;
}

Ogre::Vector3 EvadeObjectNode::pickEvadePoint()
{
    const float side = (aiRandomInt(2) ? 1.0f : -1.0f) * static_cast<float>(lateral);
    const float up = (aiRandomInt(2) ? 1.0f : -1.0f) * static_cast<float>(vertical);
    return ship->getPosition() + ship->getOrientation() * Ogre::Vector3(side, up, -static_cast<float>(vertical));
}

bool EvadeObjectNode::update(float frameTime)
{
    dt = frameTime;
    evadeTime -= frameTime;
    if (evadeTime <= 0.0f)
        return true;
    repickTimer -= frameTime;
    if (repickTimer <= 0.0f)
    {
        repickTimer = EVADE_REPICK;
        destination = pickEvadePoint();
    }
    moveTowardDestination();
    return false;
}

std::string EvadeObjectNode::getDescription() const
{
    return "Evasive maneuvers";
}

SmallEvadeObjectNode::SmallEvadeObjectNode(PhysicalObject* attacker, WorldManager* world, Ship* ship)
    : EvadeObjectNode(attacker, world, ship)
{
    lateral = 200;
}
