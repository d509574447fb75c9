// The nodes that point a ship or nudge it with its thrusters without flying it anywhere under
// throttle: turn, thrust, return to neutral and move away.
// Kept minimal for now: they point and throttle the ship through plain steering.
#pragma once
#include "ai/AINode.h"

class TurnToPositionNode : public AINode
{
public:
    TurnToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    void saveXml(std::ostream& out, bool bActive) const override;

    const Ogre::Vector3& getPosition() const { return position; }
    void setPosition(const Ogre::Vector3& value) { position = value; }

protected:
    Ogre::Vector3 position;
};

// The frigate and capital variants turn the same way until their own turning rules are written.
class FrigateTurnToPositionNode : public TurnToPositionNode
{
public:
    using TurnToPositionNode::TurnToPositionNode;
};

class CapitalTurnToPositionNode : public TurnToPositionNode
{
public:
    using TurnToPositionNode::TurnToPositionNode;
};

class ThrustToPositionNode : public AINode
{
public:
    ThrustToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    void saveXml(std::ostream& out, bool bActive) const override;

    const Ogre::Vector3& getPosition() const { return position; }
    void setPosition(const Ogre::Vector3& value) { position = value; }

private:
    Ogre::Vector3 position;
};

class ReturnToNeutralNode : public AINode
{
public:
    ReturnToNeutralNode(WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
};

class MoveAwayFromObjectNode : public AINode
{
public:
    MoveAwayFromObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return object; }
    void setObject(PhysicalObject* value) { object = value; }

private:
    PhysicalObject* object;
};
