// The nodes that point a ship or nudge it with its thrusters without flying it anywhere under
// throttle: turn (with its frigate and capital variants), thrust, return to neutral and move away.
#pragma once
#include "ai/AINode.h"

// Turns the ship to face a world point; finished once yaw and pitch are inside the mover's dead band.
// Every go-toward node steers through one of these, stepping it itself each frame.
class TurnToPositionNode : public AINode
{
public:
    TurnToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship);
    // The variant a go-toward node steers with: drones, fighters and corvettes the plain one,
    // frigates theirs, every larger class the capital one.
    static TurnToPositionNode* makeForShipClass(const Ogre::Vector3& position, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    void saveXml(std::ostream& out, bool bActive) const override;

    // True when the aim check is on and the ship's weapons bear on the point within their tolerance.
    virtual bool isAimed();

    const Ogre::Vector3& getPosition() const { return position; }
    void setPosition(const Ogre::Vector3& value) { position = value; }
    void setRollAtFullRate(bool value) { bRollAtFullRate = value; }
    void setAimCheck(bool value) { bAimCheck = value; }
    void setLevelRollWhenAligned(bool value) { bLevelRollWhenAligned = value; }
    // After an obstacle dodge the nose points past the target: the next aim test must not fire.
    void skipAimCheckOnce() { bSkipAimCheckOnce = true; }

    bool isAligned() const { return aligned; }
    // The answer of the last aim test, for the attack nodes.
    bool wasAimed() const { return aimed; }
    // The angles to the point found in the last step, degrees.
    float getYaw() const { return yaw; }
    float getPitch() const { return pitch; }
    float getRoll() const { return roll; }

protected:
    // The ship's current roll from level, degrees.
    float currentRollDegrees() const;

    Ogre::Vector3 position;
    bool aligned = false;
    bool bLevelRollWhenAligned = true;
    bool bRollAtFullRate = false;
    bool aimed = false;
    bool bAimCheck = false;
    bool bSkipAimCheckOnce = false;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
};

// Frigates roll toward the point only while near level and pitch only once nearly facing it.
class FrigateTurnToPositionNode : public TurnToPositionNode
{
public:
    using TurnToPositionNode::TurnToPositionNode;
    bool update(float dt) override;

    static constexpr float ROLL_WINDOW = 10.0f;
    static constexpr float PITCH_WINDOW = 20.0f;
};

// Capital ships never roll toward the point: they yaw flat first and keep their roll level.
class CapitalTurnToPositionNode : public TurnToPositionNode
{
public:
    using TurnToPositionNode::TurnToPositionNode;
    bool update(float dt) override;

    static constexpr float PITCH_WINDOW = 5.0f;
    static constexpr float LEVEL_TOLERANCE = 2.2f;
};

// Moves the ship a short way on its side, vertical and main thrusters while the throttle stays at
// zero; one thruster per step, the one for the first axis still far enough off.
class ThrustToPositionNode : public AINode
{
public:
    ThrustToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    void saveXml(std::ostream& out, bool bActive) const override;

    const Ogre::Vector3& getPosition() const { return position; }
    void setPosition(const Ogre::Vector3& value) { position = value; }
    float getArrivalDistance() const { return arrivalDistance; }
    void setArrivalDistance(float value) { arrivalDistance = value; }

private:
    // Fires the thruster for the first axis that still needs a push; false when none does.
    bool fireThruster();

    Ogre::Vector3 position;
    float arrivalDistance;
};

// Levels pitch and roll with the throttle at zero.
class ReturnToNeutralNode : public AINode
{
public:
    ReturnToNeutralNode(WorldManager* world, Ship* ship);
    void start() override;
    bool update(float dt) override;
    std::string getDescription() const override;
};

// Backs the ship away from an object it keeps bumping into: three radii astern on thrusters.
class MoveAwayFromObjectNode : public AINode
{
public:
    MoveAwayFromObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship);
    ~MoveAwayFromObjectNode() override;
    bool update(float dt) override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return object; }
    // Re-aims the node: the point astern is taken from the ship as it lies now.
    void setObject(PhysicalObject* value);

    const ThrustToPositionNode* getThrustNode() const { return thrustNode; }

private:
    ThrustToPositionNode* thrustNode = nullptr;
    PhysicalObject* object = nullptr;
};
