// Travel by gravity drive, aligning, following and patrolling. Kept minimal for now: travel flies
// there with plain steering, following keeps near the leader, patrols hold near their centre.
#pragma once
#include "ai/GoTowardNodes.h"

class TravelToPositionNode : public AINode
{
public:
    TravelToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    bool allowsIdleBehaviour() const override { return !bDirectCommand; }
    void saveXml(std::ostream& out, bool bActive) const override;

private:
    Ogre::Vector3 finalPosition;
};

class TravelToObjectNode : public AINode
{
public:
    TravelToObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return finalObject; }
    bool allowsIdleBehaviour() const override { return !bDirectCommand; }
    void saveXml(std::ostream& out, bool bActive) const override;

private:
    PhysicalObject* finalObject;
};

class AlignWithObjectNode : public AINode
{
public:
    AlignWithObjectNode(PhysicalObject* object, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return object; }
    // The object goes into the save under its own key, so a loaded ship can align again.
    void saveXml(std::ostream& out, bool bActive) const override;

private:
    PhysicalObject* object;
};

class FollowNode : public AINode
{
public:
    FollowNode(PhysicalObject* leader, WorldManager* world, Ship* ship, int aiNodeType = AI_NODE_FOLLOW);
    bool update(float dt) override;
    void start() override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return leader; }
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;

protected:
    PhysicalObject* leader;
    // Where the ship keeps station, relative to the leader.
    Ogre::Vector3 followPosition = Ogre::Vector3::ZERO;
};

class FormationFollowNode : public FollowNode
{
public:
    FormationFollowNode(PhysicalObject* leader, WorldManager* world, Ship* ship);
};

class PatrolPositionNode : public GoTowardPositionNode
{
public:
    PatrolPositionNode(const Ogre::Vector3& centre, float radius, WorldManager* world, Ship* ship,
                       int aiNodeType = AI_NODE_PATROL_POSITION);
    bool update(float dt) override;
    void start() override;
    std::string getDescription() const override;
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;

    virtual Ogre::Vector3 getCentre() const { return centre; }
    float getRadius() const { return radius; }
    void setRadius(float value) { radius = value; }

protected:
    virtual void writeObjectXml(std::ostream&) const {}

    int stage = 0;
    Ogre::Vector3 centre;
    float radius;
    int patrolDirection = 1;
    float rotHorizontal = 0.0f; // radians
};

class PatrolObjectNode : public PatrolPositionNode
{
public:
    PatrolObjectNode(PhysicalObject* object, float radius, WorldManager* world, Ship* ship);
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return object; }
    Ogre::Vector3 getCentre() const override;

protected:
    void writeObjectXml(std::ostream& out) const override;

private:
    PhysicalObject* object;
};
