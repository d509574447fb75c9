// The nodes that keep a ship where it is or throw it about: idle parks it, wait parks it for a while,
// hold position keeps it near a point and brings it back when it drifts, and the evasion reflex of a
// damaged ship under fire jinks at full afterburner around its own position for 5 to 7 seconds.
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
    ~HoldPositionNode() override;
    void start() override;
    bool update(float dt) override;
    std::string getDescription() const override;
    bool allowsIdleBehaviour() const override { return true; }
    void saveXml(std::ostream& out, bool bActive) const override;

    const Ogre::Vector3& getPosition() const { return position; }

    // The ship is brought back once it drifts this many of its radii from the point.
    static constexpr float DRIFT_RADII = 5.0f;

private:
    Ogre::Vector3 position;
    GoToPositionNode* goToNode;
};

class EvadeObjectNode : public GoTowardPositionNode
{
public:
    EvadeObjectNode(PhysicalObject* attacker, WorldManager* world, Ship* ship);
    void start() override;
    bool update(float dt) override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return attacker; }
    float getEvadeTime() const { return evadeTime; }
    float getRepickTimer() const { return repickTimer; }
    int getLateral() const { return lateral; }
    int getVertical() const { return vertical; }

    // Seconds between new evasion points.
    static constexpr float REPICK_SECONDS = 1.0f;

protected:
    // A point beside and above or below the ship, each offset swung by a random angle; restarts the
    // repick timer.
    virtual Ogre::Vector3 pickEvadePoint();

    PhysicalObject* attacker;
    float repickTimer = 0.0f;
    float evadeTime;
    int pitchMin = 80;
    int pitchRange = 150;
    int yawMin = 80;
    int yawRange = 150;
    int lateral = 10;
    int vertical = 200;
};

class SmallEvadeObjectNode : public EvadeObjectNode
{
public:
    SmallEvadeObjectNode(PhysicalObject* attacker, WorldManager* world, Ship* ship);
};
