/*
 * Steers a ship by turning it toward a world point or pushing it short distances on thrusters, one
 * update call per step, with true meaning done. A turn step measures the angles to the point,
 * limits them to suit the ship's class, records whether the weapons bear, and only then hands them
 * to the ship. The thruster step works in the ship's own axes and finishes by distance instead.
 * Moving away from an object is a thruster move to a point fixed astern, so that node owns a
 * thruster node and passes its steps on.
 */
#include "ai/TurnNodes.h"

#include <cmath>
#include <ostream>

#include "common/MathFunctions.h"
#include "common/XmlValues.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"

namespace {
// A thruster stops pushing once the speed along its axis (times the ship's acceleration) outruns
// this share of the distance still to go on that axis, so the ship drifts in instead of overshooting.
constexpr float THRUST_BRAKE_SHARE = 1.2f;
// The move-away point lies this many ship radii astern.
constexpr float MOVE_AWAY_RADII = 3.0f;

// Both ends are excluded, so a tolerance of zero accepts nothing, not even a value of exactly
// zero.
bool strictlyWithin(float value, float tolerance)
{
    return -tolerance < value && value < tolerance;
}

// One axis of the thrust choice: +1 push positive, -1 push negative, 0 leave it.
int axisPush(float offset, float velocity, float reach, float acceleration)
{
    // With offset 100 and acceleration 10 the limit is 120: a speed of 11 gives 110 and still
    // pushes, while 13 gives 130 and lets the ship drift. An offset within reach of zero gets no
    // push at any speed.
    const float braking = std::fabs(velocity) * acceleration;
    if (offset > 0.0f && offset > reach && !(braking > THRUST_BRAKE_SHARE * offset))
        return 1;
    if (offset < 0.0f && offset < -reach && !(braking > THRUST_BRAKE_SHARE * -offset))
        return -1;
    return 0;
}
} // namespace

// ---- TurnToPositionNode -------------------------------------------------------------------------

TurnToPositionNode::TurnToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_TURN_TO_POSITION), position(position)
{
}

// The result is a new node that the caller must own. The class is read once, here, so the node
// keeps its variant for life.
TurnToPositionNode* TurnToPositionNode::makeForShipClass(const Ogre::Vector3& position, WorldManager* world,
                                                         Ship* ship)
{
    switch (ship->getRuleClass())
    {
    case SHIP_CLASS_ORE_DRONE:
    case SHIP_CLASS_FIGHTER:
    case SHIP_CLASS_CORVETTE:
        return new TurnToPositionNode(position, world, ship);
    case SHIP_CLASS_FRIGATE:
        return new FrigateTurnToPositionNode(position, world, ship);
    // Any class not named above lands here, so a newly added small class needs its own case to
    // avoid the capital limits.
    default:
        return new CapitalTurnToPositionNode(position, world, ship);
    }
}

float TurnToPositionNode::currentRollDegrees() const
{
    return quaternionRoll(ship->getOrientation()).valueDegrees();
}

// Judges the yaw and pitch already stored in the node, so update must refresh them first. Roll
// plays no part, and a ship without weapons is never aimed.
bool TurnToPositionNode::isAimed()
{
    if (!bAimCheck)
        return false;
    if (bSkipAimCheckOnce)
    {
        bSkipAimCheckOnce = false;
        return false;
    }
    if (!ship->hasWeapons())
        return false;
    const float tolerance = ship->getAimTolerance();
    return strictlyWithin(yaw, tolerance) && strictlyWithin(pitch, tolerance);
}

bool TurnToPositionNode::update(float frameTime)
{
    dt = frameTime;
    aligned = false;
    bSkipAimCheckOnce = false;
    const Ogre::Vector3 angles = ship->getAnglesToPoint(position);
    yaw = angles.x;
    pitch = angles.y;
    roll = angles.z;
    // Tested before the turn below, so the stored answer describes the heading at the start of
    // this step.
    aimed = isAimed();
    // The measured roll is replaced by a full turn rate, which keeps the ship rolling whatever the
    // angle to the point. Without a definition the rate comes from the ship itself.
    if (bRollAtFullRate)
    {
        const ShipDefinition* definition = ship->getShipDefinition();
        roll = definition ? definition->turnRates.z : ship->getMaxRollRate();
    }
    aligned = ship->turnByAngles(yaw, pitch, roll);
    // Levelling is left out during a full-rate roll because it would work against that roll.
    if (aligned && bLevelRollWhenAligned && !bRollAtFullRate)
        ship->levelRoll();
    return aligned;
}

std::string TurnToPositionNode::getDescription() const
{
    return "Rotating";
}

void TurnToPositionNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeVector3Element(out, "turnToPosition", position, 3);
    writeEndXml(out, active);
}

// ---- FrigateTurnToPositionNode ------------------------------------------------------------------

bool FrigateTurnToPositionNode::update(float frameTime)
{
    dt = frameTime;
    aligned = false;
    const Ogre::Vector3 angles = ship->getAnglesToPoint(position);
    yaw = angles.x;
    pitch = angles.y;
    roll = angles.z;
    const float currentRoll = currentRollDegrees();
    // At a roll of 12 degrees the roll request is dropped; at exactly 10 it still stands.
    if (currentRoll > ROLL_WINDOW || currentRoll < -ROLL_WINDOW)
        roll = 0.0f;
    // A yaw of 30 degrees suppresses pitch for this step, so the nose swings round first.
    if (yaw > PITCH_WINDOW || yaw < -PITCH_WINDOW)
        pitch = 0.0f;
    aimed = isAimed();
    aligned = ship->turnByAngles(yaw, pitch, roll);
    // Unlike the plain turn, this doesn't wait for alignment: with the aim check off it levels on
    // each step, otherwise only while aimed.
    if (bLevelRollWhenAligned && (!bAimCheck || aimed))
        ship->levelRoll();
    return aligned;
}

// ---- CapitalTurnToPositionNode ------------------------------------------------------------------

bool CapitalTurnToPositionNode::update(float frameTime)
{
    dt = frameTime;
    aligned = false;
    const Ogre::Vector3 angles = ship->getAnglesToPoint(position);
    yaw = angles.x;
    pitch = angles.y;
    roll = 0.0f;
    // True when levelling is needed: a roll of 3 degrees sets it, a roll of 2 leaves the ship
    // alone.
    const bool level = !strictlyWithin(currentRollDegrees(), LEVEL_TOLERANCE);
    if (yaw > PITCH_WINDOW || yaw < -PITCH_WINDOW)
        pitch = 0.0f;
    aimed = isAimed();
    aligned = ship->turnByAngles(yaw, pitch, 0.0f);
    if (level)
        ship->levelRoll();
    return aligned;
}

// ---- ThrustToPositionNode -----------------------------------------------------------------------

ThrustToPositionNode::ThrustToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_THRUST_TO_POSITION), position(position), arrivalDistance(ship->getRadius())
{
}

// Axes are tried in the order vertical, sideways, lengthwise, and the first push ends the step. A
// later axis therefore waits until the earlier ones are close enough or already moving fast
// enough.
bool ThrustToPositionNode::fireThruster()
{
    // The inverse orientation turns the world offset into the ship's axes, to match the local
    // velocity it is compared with.
    const Ogre::Vector3 offset = ship->getOrientation().Inverse() * (position - ship->getPosition());
    const Ogre::Vector3 velocity = ship->getLocalLinearVelocity();
    const float reach = ship->getRadius2();
    const float acceleration = ship->getAcceleration();
    switch (axisPush(offset.y, velocity.y, reach, acceleration))
    {
    case 1: ship->thrustUp(true); return true;
    case -1: ship->thrustDown(true); return true;
    default: break;
    }
    switch (axisPush(offset.x, velocity.x, reach, acceleration))
    {
    case 1: ship->thrustRight(true); return true;
    case -1: ship->thrustLeft(true); return true;
    default: break;
    }
    switch (axisPush(offset.z, velocity.z, reach, acceleration))
    {
    // Positive local Z is astern, so a positive offset needs the backward thruster.
    case 1: ship->thrustBackward(true); return true;
    case -1: ship->thrustForward(true); return true;
    default: break;
    }
    return false;
}

bool ThrustToPositionNode::update(float frameTime)
{
    dt = frameTime;
    ship->setTargetSpeed(0.0f);
    ship->levelRoll();
    ship->levelPitch();
    // A step that fired is never the last one, even inside the arrival distance.
    if (fireThruster())
        return false;
    // No push may also mean the ship is still drifting in, so the distance decides whether the
    // move is over.
    return arrivalDistance > ship->getPosition().distance(position);
}

std::string ThrustToPositionNode::getDescription() const
{
    return "Using thrusters...";
}

void ThrustToPositionNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeVector3Element(out, "thrustToPosition", position, 3);
    writeEndXml(out, active);
}

// ---- ReturnToNeutralNode ------------------------------------------------------------------------

ReturnToNeutralNode::ReturnToNeutralNode(WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_RETURN_TO_NEUTRAL)
{
    bTemporary = true;
}

void ReturnToNeutralNode::start()
{
    AINode::start();
    ship->setTargetSpeed(0.0f);
    ship->setFlightAssist(true);
}

bool ReturnToNeutralNode::update(float frameTime)
{
    dt = frameTime;
    // Both calls are made before the results are combined; joined directly with && the pitch would
    // wait until the roll was level.
    const bool rollLevel = ship->levelRoll();
    const bool pitchLevel = ship->levelPitch();
    return rollLevel && pitchLevel;
}

std::string ReturnToNeutralNode::getDescription() const
{
    return "Rotating to 0 pitch and roll...";
}

// ---- MoveAwayFromObjectNode ---------------------------------------------------------------------

MoveAwayFromObjectNode::MoveAwayFromObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship)
    : AINode(world, ship, AI_NODE_MOVE_AWAY_FROM_OBJECT)
{
    bTemporary = true;
    // Relies on thrustNode starting as null, which makes this first call create the thruster node.
    setObject(object);
}

MoveAwayFromObjectNode::~MoveAwayFromObjectNode()
{
    delete thrustNode;
}

void MoveAwayFromObjectNode::setObject(PhysicalObject* value)
{
    object = value;
    // Local +Z is astern: the point is fixed now and does not swing with later turns.
    const Ogre::Vector3 astern =
        ship->getPosition() + ship->getOrientation() * Ogre::Vector3(0.0f, 0.0f, MOVE_AWAY_RADII * ship->getRadius());
    // Created once and re-aimed afterwards, so pointers from getThrustNode stay valid until this
    // node is destroyed. With a ship radius of 50 the point lies 150 astern; the object's own
    // position isn't used.
    if (!thrustNode)
        thrustNode = new ThrustToPositionNode(astern, world, ship);
    thrustNode->setPosition(astern);
}

bool MoveAwayFromObjectNode::update(float frameTime)
{
    dt = frameTime;
    return thrustNode->update(frameTime);
}

std::string MoveAwayFromObjectNode::getDescription() const
{
    return "Moving away from " + (object ? object->getDisplayName() : std::string()) + "...";
}
