/*
 * Supplies the orders of ships that rest, wait, hold a point or dodge an attacker. An update
 * returns true once its order is finished; idling and holding never do, so they last until
 * something else ends them. Holding and evading both rest on the go-toward step: the first owns a
 * go-to node, the second is such a node and keeps moving its own destination. An evasion needs
 * start() before its updates, since that picks the first point and sets the speed.
 */
#include "ai/IdleNodes.h"

#include <ostream>

#include <OgreStringConverter.h>
#include <rapidxml/rapidxml.hpp>

#include "ai/AIRandom.h"
#include "ai/TurnNodes.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"

namespace {
// +1 or -1 from the AI's dice.
float randomSign()
{
    return aiRandomInt(2) > 0 ? 1.0f : -1.0f;
}

// (minimum + a draw below range) degrees with a random sign.
Ogre::Radian randomSwing(int minimum, int range)
{
    // Drawn in a statement of its own, because C++ does not fix the order of two calls within one
    // expression. A minimum of 20 and a range of 30 give 20 to 49 degrees to either side.
    const float sign = randomSign();
    return Ogre::Degree(sign * static_cast<float>(minimum + aiRandomInt(range)));
}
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
    // A wait of 0.5 s at steps of 0.2 s goes to 0.3, 0.1 and -0.1, and the fourth call finishes. A
    // wait of zero finishes at once without touching the throttle.
    if (remaining <= 0.0f)
        return true;
    // The last step may take the time below zero; the next one finishes.
    remaining -= frameTime;
    ship->setTargetSpeed(0.0f);
    ship->levelRoll();
    return false;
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
    : AINode(world, ship, AI_NODE_HOLD_POSITION), position(position),
      goToNode(new GoToPositionNode(position, world, ship))
{
    // Replaces the arrival distance of one ship radius that the go-to node sets for itself, so
    // this is how far the ship may drift before it flies back.
    goToNode->setArrivalDistance(DRIFT_RADII * ship->getRadius());
}

HoldPositionNode::~HoldPositionNode()
{
    delete goToNode;
}

void HoldPositionNode::start()
{
    AINode::start();
    // Holding a point leaves no room for orders on objects; the hold itself targets nothing.
    ship->dropTargetedOrders();
}

bool HoldPositionNode::update(float frameTime)
{
    dt = frameTime;
    // On arrival the go-to step returns before it sets any speed, so the throttle must be cut here
    // or the ship would fly on through the point. Once it drifts out of the arrival distance, the
    // same call steers it back.
    if (goToNode->update(frameTime))
    {
        ship->setTargetSpeed(0.0f);
        ship->levelRoll();
        ship->levelPitch();
    }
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

// The attacker's position only fills the base's destination until start() picks a real point. The
// evasion time comes out as 5, 6 or 7 seconds.
EvadeObjectNode::EvadeObjectNode(PhysicalObject* attacker, WorldManager* world, Ship* ship)
    : GoTowardPositionNode(attacker->getPosition(), world, ship, AI_NODE_EVADE_OBJECT), attacker(attacker),
      evadeTime(5.0f + static_cast<float>(aiRandomInt(3)))
{
    arrivalDistance = ship->getRadius();
    bTemporary = true;
}

void EvadeObjectNode::start()
{
    AINode::start();
    destination = pickEvadePoint();
    // Reaches the ship at once and is also kept as goSpeed, which later steps command again.
    setGoSpeed(2.0f * ship->getMaxSpeed());
    ship->engageAfterburnerFullSequence();
}

Ogre::Vector3 EvadeObjectNode::pickEvadePoint()
{
    const Ogre::Radian a = randomSwing(pitchMin, pitchRange);
    const Ogre::Radian b = randomSwing(yawMin, yawRange);
    const Ogre::Quaternion facing = ship->getOrientation();
    const Ogre::Vector3 side = facing * Ogre::Vector3(randomSign() * static_cast<float>(lateral), 0.0f, 0.0f);
    const Ogre::Vector3 up = facing * Ogre::Vector3(0.0f, randomSign() * static_cast<float>(vertical), 0.0f);
    // Restarted with each pick, so both start() and update() get a full period before the next
    // point.
    repickTimer = REPICK_SECONDS;
    return ship->getPosition() + Ogre::Quaternion(a, Ogre::Vector3::UNIT_X) * side +
           Ogre::Quaternion(b, Ogre::Vector3::UNIT_Y) * up;
}

bool EvadeObjectNode::update(float frameTime)
{
    dt = frameTime;
    if (repickTimer > 0.0f)
        repickTimer -= dt;
    else
        destination = pickEvadePoint();
    // The arrival result is ignored. A ship that reaches its point early gets no new steering
    // until the next pick.
    moveTowardDestination();
    // The reflex lasts its time, wherever the point is.
    if (evadeTime > 0.0f)
    {
        evadeTime -= dt;
        return false;
    }
    return true;
}

std::string EvadeObjectNode::getDescription() const
{
    return "Evasive maneuvers";
}

SmallEvadeObjectNode::SmallEvadeObjectNode(PhysicalObject* attacker, WorldManager* world, Ship* ship)
    : EvadeObjectNode(attacker, world, ship)
{
    // Setting this after the base constructor is early enough, since the first point is not picked
    // until start().
    lateral = 200;
    // Fighters roll at full rate while they jink.
    turnNode->setRollAtFullRate(true);
}
