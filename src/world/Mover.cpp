/*
 * Turns steering commands into speed and spin changes in the object's own axes, where forward is
 * -Z. Thrust commands write a step into thrustRequest and turn commands write one into
 * turnRequest; a later command on the same axis replaces the earlier one. Then applyThrust or
 * moveKinematic spends the thrust, and applyTurning spends the turn. Call applyFlightAssist after
 * the pilot's commands and before the thrust is spent, because it works only on axes not yet
 * marked as fired. Steps are scaled by frameTime when the command is given, so that must be
 * current first.
 */
#include "world/Mover.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <OgreSceneNode.h>

#include "common/MathFunctions.h"
#include "platform/MeshToPhysics.h"

namespace {
constexpr float FIRED_THRESHOLD = 0.01f;
constexpr float STOP_SPIN_BELOW = 0.015f; // radians per second
constexpr float TURN_DEAD_BAND = 0.25f;   // degrees
constexpr float LEVEL_DEAD_BAND = 1.0f;   // degrees
constexpr float NODE_TURN_DEAD_BAND = 0.1f; // degrees

float radians(float degrees) { return Ogre::Degree(degrees).valueRadians(); }
} // namespace

Mover::Mover(WorldManager* worldManager, const std::string& name, const std::string& displayName,
             const ObjectDefinition* definition, int objectType, int factionID)
    : PhysicalObject(worldManager, name, displayName, definition, objectType, factionID)
{
}

void Mover::setLinearVelocity(float x, float y, float z)
{
    PhysicalObject::setLinearVelocity(x, y, z);
    refreshLocalVelocity();
}

void Mover::refreshLocalVelocity()
{
    // Without a body localVelocity is left alone, since moveKinematic keeps the object's speed in
    // it.
    if (rigidBody)
        localVelocity = getLocalLinearVelocity();
}

void Mover::setTurnRates(float yawDegrees, float pitchDegrees, float rollDegrees)
{
    maxYawRate = yawDegrees;
    maxPitchRate = pitchDegrees;
    maxRollRate = rollDegrees;
}

// --- Thrust -----------------------------------------------------------------------------------------

float Mover::stopAtZero(float v, float step)
{
    // A step that would carry v past zero is cut to end exactly there: v 3 with step -5 gives -3,
    // while v 8 keeps the full -5. At v 0, or when the step points the same way as v, it passes
    // unchanged.
    if ((v > 0.0f && v + step < 0.0f) || (v < 0.0f && v + step > 0.0f))
        return -v;
    return step;
}

float Mover::limitToTargetSpeed(float step) const
{
    const float vz = localVelocity.z;
    const float t = targetForwardSpeed;
    // Only a step that crosses the target is shortened: at -8 with target -10, a step of -5
    // becomes -2. A step leading away from the target passes whole.
    if ((vz > t && vz + step < t) || (vz < t && vz + step > t))
        return t - vz;
    return step;
}

// The threshold applies to one frame's speed step, not to the acceleration. A smaller step is
// still applied but leaves the flags alone: acceleration 0.5 over 0.016 s gives 0.008, which does
// not count as fired. The thrusting flag outlasts the frame until clearThrusting, unlike the
// direction flags.
void Mover::markFired(float request, bool& flag)
{
    if (std::fabs(request) >= FIRED_THRESHOLD)
    {
        thrusting = true;
        flag = true;
    }
}

void Mover::thrustForward(bool stop)
{
    // Acceleration 20, a frame of 0.05 s and multiplier 2 give a step of -2. The stop argument
    // takes precedence over flight assist and limits the step only while the object drifts
    // backward.
    float step = -(acceleration * frameTime * forwardMultiplier);
    if (stop)
        step = stopAtZero(localVelocity.z, step);
    else if (flightAssist)
        step = limitToTargetSpeed(step);
    thrustRequest.z = step;
    markFired(step, firedForward);
}

void Mover::thrustBackward(bool stop)
{
    // Backward is +Z, so with stop this brakes forward flight to rest: at -1.5 a step of 2 is cut
    // to 1.5.
    float step = acceleration * frameTime * reverseMultiplier;
    if (stop)
        step = stopAtZero(localVelocity.z, step);
    else if (flightAssist)
        step = limitToTargetSpeed(step);
    thrustRequest.z = step;
    markFired(step, firedReverse);
}

// Side thrust grows the speed along one axis up to the top speed; unless unlimited, a push against the
// current drift stops at zero instead of overshooting.
float Mover::lateralStep(float axisVelocity, float direction, bool unlimited) const
{
    // Multiplying by the direction lets one test serve both ways. At -60 with top speed 50, a push
    // in direction -1 gives 60 and is refused, while a push in direction 1 gives -60 and is
    // allowed.
    if (axisVelocity * direction >= maxSpeed)
        return 0.0f;
    const float step = direction * (acceleration * frameTime * lateralMultiplier);
    return unlimited ? step : stopAtZero(axisVelocity, step);
}

void Mover::thrustUp(bool unlimited)
{
    thrustRequest.y = lateralStep(localVelocity.y, 1.0f, unlimited);
    markFired(thrustRequest.y, firedUp);
}

void Mover::thrustDown(bool unlimited)
{
    thrustRequest.y = lateralStep(localVelocity.y, -1.0f, unlimited);
    markFired(thrustRequest.y, firedDown);
}

void Mover::thrustRight(bool unlimited)
{
    thrustRequest.x = lateralStep(localVelocity.x, 1.0f, unlimited);
    markFired(thrustRequest.x, firedRight);
}

void Mover::thrustLeft(bool unlimited)
{
    thrustRequest.x = lateralStep(localVelocity.x, -1.0f, unlimited);
    markFired(thrustRequest.x, firedLeft);
}

void Mover::cancelDrift()
{
    // An axis the pilot has fired is left to the pilot. Otherwise the counter-thrust is limited to
    // stop at zero, so a drift of -0.4 with a step of 1 requests only 0.4.
    if (!firedUp && !firedDown)
    {
        if (localVelocity.y < 0.0f)
            thrustUp(false);
        else if (localVelocity.y > 0.0f)
            thrustDown(false);
    }
    if (!firedRight && !firedLeft)
    {
        if (localVelocity.x < 0.0f)
            thrustRight(false);
        else if (localVelocity.x > 0.0f)
            thrustLeft(false);
    }
}

void Mover::holdTargetSpeed()
{
    if (firedForward || firedReverse)
        return;
    // Forward speeds are negative, so a greater value means too slow: -8 against a target of -10
    // calls for forward thrust. With flight assist on, passing false selects the limit that lands
    // exactly on the target.
    if (localVelocity.z > targetForwardSpeed)
        thrustForward(false);
    else if (targetForwardSpeed > localVelocity.z)
        thrustBackward(false);
}

void Mover::applyFlightAssist()
{
    if (!flightAssist)
        return;
    cancelDrift();
    holdTargetSpeed();
}

void Mover::applyThrust()
{
    if (rigidBody)
    {
        // The request is in the object's axes but Bullet keeps velocity in world axes, so it is
        // rotated before being added.
        const btQuaternion rotation = rigidBody->getWorldTransform().getRotation();
        rigidBody->setLinearVelocity(rigidBody->getLinearVelocity() + quatRotate(rotation, toBullet(thrustRequest)));
        refreshLocalVelocity();
    }
    // Cleared even without a body, so that an unspent request cannot leak into the next frame.
    thrustRequest = Ogre::Vector3::ZERO;
    firedForward = firedReverse = firedLeft = firedRight = firedUp = firedDown = false;
}

void Mover::moveKinematic()
{
    // The speed is stored in the node's own axes, so turning the node bends its path at once; a
    // rigid body instead keeps its world direction until thrust changes it.
    localVelocity += thrustRequest;
    if (sceneNode)
        sceneNode->translate(localVelocity * frameTime, Ogre::Node::TS_LOCAL);
    thrustRequest = Ogre::Vector3::ZERO;
    firedForward = firedReverse = firedLeft = firedRight = firedUp = firedDown = false;
}

Ogre::Vector3 Mover::getLocalAngularVelocity() const
{
    if (!rigidBody)
        return Ogre::Vector3::ZERO;
    const btQuaternion rotation = rigidBody->getWorldTransform().getRotation();
    // The inverse rotation brings Bullet's world spin into local axes, so that index 0 is pitch, 1
    // yaw and 2 roll, as in turnRequest.
    return toOgre(quatRotate(rotation.inverse(), rigidBody->getAngularVelocity()));
}

// --- Turning ----------------------------------------------------------------------------------------

float Mover::axisMaximum(int axis) const
{
    return axis == 0 ? maxPitchRate : axis == 1 ? maxYawRate : maxRollRate;
}

void Mover::turnPositive(int axis, float rate)
{
    turnPositive(axis, rate, getLocalAngularVelocity()[axis]);
}

void Mover::turnNegative(int axis, float rate)
{
    turnNegative(axis, rate, getLocalAngularVelocity()[axis]);
}

void Mover::turnPositive(int axis, float rate, float w)
{
    // Up to the wanted rate the axis gets its full push, so the maximum rate also serves as the
    // acceleration: 90 degrees per second over 0.02 s adds about 0.031 radians per second. Above
    // it, only a frameTime share of the excess is removed: rate 1 at spin 1.5 gives -0.01. Marking
    // the axis as commanded keeps autoStabilise off it.
    turnRequest[axis] = w > rate ? (rate - w) * frameTime : radians(axisMaximum(axis)) * frameTime;
    commanded[axis] = true;
}

void Mover::turnNegative(int axis, float rate, float w)
{
    // The mirror case, with -rate as the goal: rate 1 at spin -1.5 gives +0.01.
    turnRequest[axis] = -rate > w ? (-rate - w) * frameTime : -radians(axisMaximum(axis)) * frameTime;
    commanded[axis] = true;
}

void Mover::yawLeft(float rate) { turnPositive(1, rate); }
void Mover::yawRight(float rate) { turnNegative(1, rate); }
void Mover::pitchUp(float rate) { turnPositive(0, rate); }
void Mover::pitchDown(float rate) { turnNegative(0, rate); }
void Mover::rollLeft(float rate) { turnPositive(2, rate); }
void Mover::rollRight(float rate) { turnNegative(2, rate); }

// A fraction of 0.5 with a maximum of 90 degrees per second asks for about 0.785 radians per
// second. The fraction is not clamped.
void Mover::yawLeftFraction(float f) { yawLeft(f * radians(maxYawRate)); }
void Mover::yawRightFraction(float f) { yawRight(f * radians(maxYawRate)); }
void Mover::pitchUpFraction(float f) { pitchUp(f * radians(maxPitchRate)); }
void Mover::pitchDownFraction(float f) { pitchDown(f * radians(maxPitchRate)); }
void Mover::rollLeftFraction(float f) { rollLeft(f * radians(maxRollRate)); }
void Mover::rollRightFraction(float f) { rollRight(f * radians(maxRollRate)); }

// A value of the unexpected sign passes the clamp untouched and drives the axis toward it.
void Mover::yawLeftDegrees(float d) { yawLeft(radians(std::min(d, maxYawRate))); }
// The right, down and right-roll forms expect a negative angle and flip it: -30 with a maximum of
// 20 turns right at 20 degrees per second.
void Mover::yawRightDegrees(float d) { yawRight(radians(std::min(-d, maxYawRate))); }
void Mover::pitchUpDegrees(float d) { pitchUp(radians(std::min(d, maxPitchRate))); }
void Mover::pitchDownDegrees(float d) { pitchDown(radians(std::min(-d, maxPitchRate))); }
void Mover::rollLeftDegrees(float d) { rollLeft(radians(std::min(d, maxRollRate))); }
void Mover::rollRightDegrees(float d) { rollRight(radians(std::min(-d, maxRollRate))); }

// Each remaining angle is used as a rate, so the turn asked for eases off near the goal: 5 degrees
// off asks for 5 degrees per second. Inside the dead band no command is given, which leaves the
// axis to autoStabilise. Roll is corrected too but does not count in the result.
bool Mover::turnByAngles(float yaw, float pitch, float roll)
{
    bool yawAligned = false;
    bool pitchAligned = false;
    if (yaw > TURN_DEAD_BAND)
        yawLeftDegrees(yaw);
    else if (yaw < -TURN_DEAD_BAND)
        yawRightDegrees(yaw);
    else
        yawAligned = true;
    if (pitch > TURN_DEAD_BAND)
        pitchUpDegrees(pitch);
    else if (pitch < -TURN_DEAD_BAND)
        pitchDownDegrees(pitch);
    else
        pitchAligned = true;
    if (roll > TURN_DEAD_BAND)
        rollLeftDegrees(roll);
    else if (roll < -TURN_DEAD_BAND)
        rollRightDegrees(roll);
    return yawAligned && pitchAligned;
}

Ogre::Vector3 Mover::getAnglesToPoint(const Ogre::Vector3& point) const
{
    float yaw = 0, pitch = 0, roll = 0;
    // Without a node the angles stay zero, so turnTowardPoint reports the object as aligned.
    if (sceneNode)
        yawPitchRollToTargetDegrees(sceneNode, point, yaw, pitch, roll);
    return Ogre::Vector3(yaw, pitch, roll);
}

bool Mover::turnTowardPoint(const Ogre::Vector3& point)
{
    const Ogre::Vector3 angles = getAnglesToPoint(point);
    return turnByAngles(angles.x, angles.y, angles.z);
}

bool Mover::levelRoll()
{
    // The error is the negated roll: a roll of 10 gives -10 and so a roll to the right at up to 10
    // degrees per second.
    const float e = -quaternionRoll(getOrientation()).valueDegrees();
    if (e > LEVEL_DEAD_BAND)
    {
        rollLeftDegrees(e);
        return false;
    }
    if (e < -LEVEL_DEAD_BAND)
    {
        rollRightDegrees(e);
        return false;
    }
    return true;
}

bool Mover::levelPitch()
{
    // Here the sign carries the direction. A pitch of 10 gives -10, which passes pitchUpDegrees as
    // a negative rate, so from rest the axis is eased toward -10 degrees per second by a frameTime
    // share of the difference. maxPitchRate does not clamp this rate.
    const float e = -quaternionPitch(getOrientation()).valueDegrees();
    if (e > LEVEL_DEAD_BAND)
    {
        pitchDownDegrees(e);
        return false;
    }
    if (e < -LEVEL_DEAD_BAND)
    {
        pitchUpDegrees(e);
        return false;
    }
    return true;
}

void Mover::rotateNodeTowardPoint(const Ogre::Vector3& point)
{
    if (!sceneNode)
        return;
    const Ogre::Quaternion q0 = sceneNode->getOrientation();
    // Where looking at the point would turn the node, worked out without turning it there and back.
    const Ogre::Quaternion q1 = facingOrientation(sceneNode, point);
    // Setting the orientation back also normalised it, and the turns below start from that.
    sceneNode->setOrientation(q0);
    // The turn still to make, seen from the node's present axes. The three arrays below share the
    // order yaw, pitch, roll, which differs from the axis indices used elsewhere.
    const Ogre::Quaternion d = q0.Inverse() * q1;
    const float angles[3] = {d.getYaw().valueDegrees(), d.getPitch().valueDegrees(), d.getRoll().valueDegrees()};
    const float maxima[3] = {maxYawRate, maxPitchRate, maxRollRate};
    const Ogre::Vector3 axes[3] = {Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Z};
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(angles[i]) <= NODE_TURN_DEAD_BAND)
            continue;
        // The node is turned directly, without spin: a maximum of 90 degrees per second allows 1.8
        // degrees in 0.02 s, and a smaller angle is turned in full without overshooting.
        const float limit = maxima[i] * frameTime;
        const float turn = std::min(std::fabs(angles[i]), limit);
        sceneNode->rotate(axes[i], Ogre::Degree(angles[i] > 0 ? turn : -turn), Ogre::Node::TS_LOCAL);
    }
}

void Mover::autoStabilise()
{
    // This flag switches off only the automatic braking; requests already made are still applied
    // by applyTurning.
    if (bDisableManeuvering)
        return;
    const Ogre::Vector3 w = getLocalAngularVelocity();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (commanded[axis] || w[axis] == 0.0f)
            continue;
        // A tiny spin is cancelled whole in one frame. A larger one gets the full opposite push,
        // because the goal passed is the same spin reversed. At 0.02 with a maximum of 90 degrees
        // per second and a 0.02 s frame it becomes about -0.011, which the next frame cancels.
        if (std::fabs(w[axis]) < STOP_SPIN_BELOW)
        {
            turnRequest[axis] = -w[axis];
            commanded[axis] = true;
        }
        else if (w[axis] > 0.0f)
            turnNegative(axis, w[axis], w[axis]);
        else
            turnPositive(axis, -w[axis], w[axis]);
    }
}

void Mover::applyTurning()
{
    // Must come before the request is spent, and after all turn commands, so that it brakes only
    // the axes nobody commanded.
    autoStabilise();
    if (rigidBody)
    {
        const btQuaternion rotation = rigidBody->getWorldTransform().getRotation();
        rigidBody->setAngularVelocity(rigidBody->getAngularVelocity() + quatRotate(rotation, toBullet(turnRequest)));
    }
    turnRequest = Ogre::Vector3::ZERO;
    commanded[0] = commanded[1] = commanded[2] = false;
}
