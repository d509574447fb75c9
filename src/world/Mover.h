// A world object that flies under its own power: commands fill a request for the frame, and the
// owner's update applies it once (flight assist, thrust, turning, or kinematic movement).
#pragma once
#include "world/PhysicalObject.h"

namespace Ogre { class RibbonTrail; }

class Mover : public PhysicalObject
{
public:
    Mover(WorldManager* worldManager, const std::string& name, const std::string& displayName,
          const ObjectDefinition* definition, int objectType, int factionID);

    void setLinearVelocity(float x, float y, float z) override;

    // Speed.
    void setTargetSpeed(float speed) { targetForwardSpeed = -speed; }
    void setFullSpeed() { targetForwardSpeed = -maxSpeed; }
    float getTargetForwardSpeed() const { return targetForwardSpeed; }
    void setTargetForwardSpeed(float value) { targetForwardSpeed = value; }

    // Thrust for this frame.
    void thrustForward(bool stopAtZero);
    void thrustBackward(bool stopAtZero);
    void thrustUp(bool unlimited);
    void thrustDown(bool unlimited);
    void thrustRight(bool unlimited);
    void thrustLeft(bool unlimited);

    void applyFlightAssist();
    void applyThrust();
    void moveKinematic();
    Ogre::Vector3 getLocalAngularVelocity() const;

    // Turning at a rate in radians per second.
    void yawLeft(float rate);
    void yawRight(float rate);
    void pitchUp(float rate);
    void pitchDown(float rate);
    void rollLeft(float rate);
    void rollRight(float rate);
    void yawLeftFraction(float f);
    void yawRightFraction(float f);
    void pitchUpFraction(float f);
    void pitchDownFraction(float f);
    void rollLeftFraction(float f);
    void rollRightFraction(float f);
    // Turning at a rate in degrees per second, clamped to the axis maximum.
    void yawLeftDegrees(float d);
    void yawRightDegrees(float d);
    void pitchUpDegrees(float d);
    void pitchDownDegrees(float d);
    void rollLeftDegrees(float d);
    void rollRightDegrees(float d);

    bool turnByAngles(float yaw, float pitch, float roll);
    bool turnTowardPoint(const Ogre::Vector3& point);
    Ogre::Vector3 getAnglesToPoint(const Ogre::Vector3& point) const;
    bool levelRoll();
    bool levelPitch();
    void rotateNodeTowardPoint(const Ogre::Vector3& point);
    void applyTurning();

    // State read and set by the subclasses and their savers.
    bool isFlightAssist() const { return flightAssist; }
    void setFlightAssist(bool on) { flightAssist = on; }
    bool isThrusting() const { return thrusting; }
    void clearThrusting() { thrusting = false; }
    bool forwardFired() const { return firedForward; }
    bool reverseFired() const { return firedReverse; }
    bool leftFired() const { return firedLeft; }
    bool rightFired() const { return firedRight; }
    bool upFired() const { return firedUp; }
    bool downFired() const { return firedDown; }
    Ogre::Vector3 getThrustRequest() const { return thrustRequest; }
    Ogre::Vector3 getTurnRequest() const { return turnRequest; }
    Ogre::Vector3 getLocalVelocity() const { return localVelocity; }
    void setTurnRates(float yawDegrees, float pitchDegrees, float rollDegrees);
    float getMaxYawRate() const { return maxYawRate; }
    float getMaxPitchRate() const { return maxPitchRate; }
    float getMaxRollRate() const { return maxRollRate; }
    float getMaxSpeed() const { return maxSpeed; }
    void setMaxSpeed(float value) { maxSpeed = value; }
    float getAcceleration() const { return acceleration; }
    void setAcceleration(float value) { acceleration = value; }
    void setForwardMultiplier(int value) { forwardMultiplier = value; }
    void setReverseMultiplier(int value) { reverseMultiplier = value; }
    void setLateralMultiplier(int value) { lateralMultiplier = value; }
    bool hasTarget() const { return hasTargetFlag; }
    void setHasTarget(bool value) { hasTargetFlag = value; }
    Ogre::RibbonTrail* getRibbonTrail() const { return ribbonTrail; }
    void setRibbonTrail(Ogre::RibbonTrail* trail) { ribbonTrail = trail; }
    bool isManeuveringDisabled() const { return bDisableManeuvering; }
    void setManeuveringDisabled(bool value) { bDisableManeuvering = value; }

protected:
    static float stopAtZero(float v, float step);
    float limitToTargetSpeed(float step) const;
    float lateralStep(float axisVelocity, float direction, bool unlimited) const;
    void refreshLocalVelocity();
    void autoStabilise();
    void cancelDrift();
    void holdTargetSpeed();
    // Drives one axis toward +rate (positive) or -rate; axis 0 pitch, 1 yaw, 2 roll.
    void turnPositive(int axis, float rate);
    void turnNegative(int axis, float rate);
    // The same with the axis' current local rate already known (the stabiliser reads all three at once).
    void turnPositive(int axis, float rate, float w);
    void turnNegative(int axis, float rate, float w);
    float axisMaximum(int axis) const;
    void markFired(float request, bool& flag);

    bool flightAssist = false;
    bool thrusting = false;
    bool firedForward = false, firedReverse = false, firedLeft = false, firedRight = false, firedUp = false,
         firedDown = false;
    float targetForwardSpeed = 0.0f;
    Ogre::Vector3 thrustRequest = Ogre::Vector3::ZERO;
    Ogre::Vector3 localVelocity = Ogre::Vector3::ZERO;
    float maxYawRate = 0.0f, maxPitchRate = 0.0f, maxRollRate = 0.0f;
    bool commanded[3] = {false, false, false}; // pitch, yaw, roll
    Ogre::Vector3 turnRequest = Ogre::Vector3::ZERO; // x pitch, y yaw, z roll
    float maxSpeed = 0.0f;
    float acceleration = 0.0f;
    int forwardMultiplier = 1, reverseMultiplier = 1, lateralMultiplier = 1;
    bool hasTargetFlag = false;
    Ogre::RibbonTrail* ribbonTrail = nullptr;
    bool bDisableManeuvering = false;
};
