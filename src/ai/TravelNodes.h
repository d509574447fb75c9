// Composite movement nodes: travel by gravity-drive hops, matching another object's direction,
// keeping station on another ship, and patrolling around a point or an object.
#pragma once
#include <deque>

#include "ai/GoTowardNodes.h"

class GravityDriveNode;
class ThrustToPositionNode;

// A long trip hopping from one gravity-hop object to the next along the route the world plans;
// without a hop object on the way it flies there under throttle. A hop the ship reaches without a jump
// (the drive refused it, or the jump never came) is passed: the trip goes on to the next hop, and after
// the last it flies the rest of the way under throttle.
class TravelToPositionNode : public GoNode
{
public:
    TravelToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship);
    ~TravelToPositionNode() override;
    bool update(float dt) override;
    void start() override;
    void stop() override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override;
    bool allowsIdleBehaviour() const override { return !bDirectCommand; }
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;
    void resumeAfterLoad();

    const Ogre::Vector3& getFinalPosition() const { return finalPosition; }
    PhysicalObject* getCurrentHop() const { return currentHop; }
    size_t getRemainingHops() const { return hops.size(); }
    bool isJumping() const { return gravityNode != nullptr; }
    const GravityDriveNode* getGravityNode() const { return gravityNode; }

    // Closer than this the trip has ended, whether hopping or under throttle.
    static constexpr float THROTTLE_ARRIVAL = 1000.0f;

private:
    // Within the hop's reach and no drive running: the hop is passed without a jump.
    bool reachedHopWithoutJump() const;
    // The gravity node's hop is done; true when the trip is over.
    bool nextHop(bool bJumped);
    void flyRestUnderThrottle();

    Ogre::Vector3 finalPosition;
    PhysicalObject* currentHop = nullptr;
    std::deque<PhysicalObject*> hops;
    GravityDriveNode* gravityNode = nullptr;
    GoToPositionNode* goToNode = nullptr;
};

class TravelToObjectNode : public GoNode
{
public:
    TravelToObjectNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    ~TravelToObjectNode() override;
    bool update(float dt) override;
    void start() override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return target; }
    bool allowsIdleBehaviour() const override { return !bDirectCommand; }
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;

private:
    PhysicalObject* target;
    TravelToPositionNode* travelNode;
};

// Turns the ship to fly the way another object faces; finished when aligned.
class AlignWithObjectNode : public AINode
{
public:
    AlignWithObjectNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    ~AlignWithObjectNode() override;
    bool update(float dt) override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return target; }
    // The object goes into the save under its own key, so a loaded ship can align again.
    void saveXml(std::ostream& out, bool bActive) const override;

    const TurnToPositionNode* getTurnNode() const { return turnNode; }

    // How far ahead of the ship the point along the object's facing lies.
    static constexpr float ALIGN_REACH = 1000.0f;

private:
    PhysicalObject* target;
    TurnToPositionNode* turnNode;
};

// Keeps station at an offset from another ship: on thrusters, matching its direction, when close;
// under throttle to catch up when not. Never finishes.
class FollowNode : public GoNode
{
public:
    FollowNode(PhysicalObject* target, WorldManager* world, Ship* ship, int aiNodeType = AI_NODE_FOLLOW);
    ~FollowNode() override;
    bool update(float dt) override;
    void start() override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return target; }
    bool allowsIdleBehaviour() const override { return true; }
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;

    const Ogre::Vector3& getFollowPosition() const { return followPosition; }
    // The station point in the world, from the target as it lies now.
    Ogre::Vector3 getStationPoint() const;
    float getCloseRange() const { return closeRange; }
    // Whether the last step kept station on thrusters rather than under throttle.
    bool isStationKeeping() const { return bStationKeeping; }

protected:
    // The offset the target gives this ship; the formation variant asks for its own.
    virtual Ogre::Vector3 askFollowPosition() const;

    PhysicalObject* target;
    Ogre::Vector3 followPosition = Ogre::Vector3::ZERO;
    GoToPositionNode* goToNode;
    AlignWithObjectNode* alignNode;
    ThrustToPositionNode* thrustNode;
    float closeRange;
    bool bStationKeeping = false;
};

class FormationFollowNode : public FollowNode
{
public:
    FormationFollowNode(PhysicalObject* target, WorldManager* world, Ship* ship);
    std::string getDescription() const override;

protected:
    Ogre::Vector3 askFollowPosition() const override;
};

// Circles a point at half its patrol radius, in steps of 30 to 39 degrees, in a direction chosen at
// random when the node is made. Never finishes.
class PatrolPositionNode : public GoTowardPositionNode
{
public:
    PatrolPositionNode(const Ogre::Vector3& centre, float radius, WorldManager* world, Ship* ship,
                       int aiNodeType = AI_NODE_PATROL_POSITION);
    bool update(float dt) override;
    void start() override;
    std::string getDescription() const override;
    bool allowsIdleBehaviour() const override { return true; }
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;

    virtual Ogre::Vector3 getPatrolCentre() const { return centre; }
    // The radius the patrol was ordered with; the circle itself also clears the ship's own size
    // (and the patrolled object's).
    float getPatrolRadius() const { return patrolRadius - clearance; }
    float getCircleRadius() const { return patrolRadius; }
    int getStage() const { return stage; }
    int getPatrolDirection() const { return patrolDirection; }
    float getAngle() const { return angle; } // radians about world Y
    // Back to flying to the centre first.
    void resetPatrol();

    // The angle (degrees) the circle is entered at, by where the ship lies from the centre.
    static float startAngleDegrees(float x, float z, int patrolDirection);

protected:
    // Stepped by update after any per-frame refresh of the subclass.
    void patrolStep();
    Ogre::Vector3 circlePoint() const;
    void writePatrolXml(std::ostream& out) const;

    Ogre::Vector3 centre;
    float patrolRadius;
    int patrolDirection;
    int stage = 0;
    float angle = 0.0f;
    // What the circle adds to the ordered radius: the ship's size, and the object's for an object.
    float clearance;
};

// Patrols around an object, the circle carried along as the object moves.
class PatrolObjectNode : public PatrolPositionNode
{
public:
    PatrolObjectNode(PhysicalObject* object, float radius, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    void start() override;
    std::string getDescription() const override;
    PhysicalObject* getTargetObject() const override { return object; }
    bool shouldAvoid(PhysicalObject* other) override;
    void longRangeHop() override;
    void saveXml(std::ostream& out, bool bActive) const override;
    Ogre::Vector3 getPatrolCentre() const override;
    // Distance from the ship to the object, also written as the ship's target distance.
    float refreshDistance();

private:
    PhysicalObject* object;
    Ogre::Vector3 boxCentre = Ogre::Vector3::ZERO;
};
