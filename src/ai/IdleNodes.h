// The nodes that keep a ship where it is or throw it about: idle, wait, hold position and the evasion
// reflex. The hold and evade nodes are minimal for now: the hold flies back when the ship drifts,
// the evasion jinks between random points near the ship until its time is up.
#pragma once
#include "ai/GoTowardNodes.h"

class IdleNode : public AINode
{
public:
    IdleNode(WorldManager* world, Ship* ship);
    void start() override;
    bool update(float dt) override;
    std::string getDescription() const override;
};

class WaitNode : public AINode
{
public:
    WaitNode(float seconds, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    // The time left goes into the save under its own key, so a loaded ship waits on.
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;

    float getRemaining() const { return remaining; }
    void setRemaining(float seconds) { remaining = seconds; }

private:
    float remaining;
};

class HoldPositionNode : public AINode
{
public:
    HoldPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    bool allowsIdleBehaviour() const override { return true; }
    void saveXml(std::ostream& out, bool bActive) const override;

private:
    Ogre::Vector3 position;
};

class EvadeObjectNode : public GoTowardPositionNode
{
public:
    EvadeObjectNode(PhysicalObject* attacker, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return attacker; }
    float getEvadeTime() const { return evadeTime; }

protected:
    virtual Ogre::Vector3 pickEvadePoint();

    PhysicalObject* attacker;
    float repickTimer = 0.0f;
    float evadeTime;
    int lateral = 10;
    int vertical = 200;
};

class SmallEvadeObjectNode : public EvadeObjectNode
{
public:
    SmallEvadeObjectNode(PhysicalObject* attacker, WorldManager* world, Ship* ship);
};
