// The nodes that fly a ship to another object: go to, collide (ram), dock, enter a gate, one
// gravity-drive jump, and retreat home. Kept minimal for now: they chase the object with plain
// steering; docking and gate passage happen on the ship's contact with the object.
#pragma once
#include "ai/GoTowardNodes.h"

class GoToObjectNode : public GoTowardPositionNode
{
public:
    GoToObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship, int aiNodeType = AI_NODE_GO_TO_OBJECT);
    bool update(float dt) override;
    void start() override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return object; }
    bool allowsIdleBehaviour() const override { return !bDirectCommand; }
    void saveXml(std::ostream& out, bool bActive) const override;

protected:
    // The key the object's name is saved under.
    virtual const char* objectKey() const { return "goToObject"; }
    virtual void writeOwnXml(std::ostream&) const {}

    PhysicalObject* object;
};

class CollideWithObjectNode : public GoToObjectNode
{
public:
    CollideWithObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    bool allowsIdleBehaviour() const override { return false; }

protected:
    const char* objectKey() const override { return "collideObject"; }
};

class DockWithObjectNode : public GoToObjectNode
{
public:
    DockWithObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    bool allowsIdleBehaviour() const override { return false; }
    void loadXml(rapidxml::xml_node<char>* element) override;

protected:
    const char* objectKey() const override { return "dockWithObject"; }
    void writeOwnXml(std::ostream& out) const override;

    int stage = 0;
    float utilityTimer = 0.0f;
};

class EnterGateNode : public GoToObjectNode
{
public:
    EnterGateNode(PhysicalObject* gate, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    void loadXml(rapidxml::xml_node<char>* element) override;

protected:
    const char* objectKey() const override { return "gateToBeEntered"; }
    void writeOwnXml(std::ostream& out) const override;

    int stage = 0;
};

class GravityDriveNode : public GoToObjectNode
{
public:
    GravityDriveNode(PhysicalObject* object, WorldManager* world, Ship* ship);
    std::string getDescription() const override;
};

// Sends the ship to the nearest asteroid base of its own faction; finished when there is none.
class RetreatNode : public AINode
{
public:
    RetreatNode(WorldManager* world, Ship* ship);
    ~RetreatNode() override;
    void start() override;
    bool update(float dt) override;
    std::string getDescription() const override;
    // The home base, so that the retreat is dropped when the base leaves the world.
    PhysicalObject* getTargetObject() const override;

private:
    GoToObjectNode* goToNode = nullptr;
};
