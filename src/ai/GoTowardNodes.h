// The nodes that fly a ship under throttle to a point: the go-toward step (arrival, obstacle dodge,
// turning through a turn node of its own, speed rules, long-range hop), the plain go-to order and
// the route.
#pragma once
#include <deque>
#include <vector>

#include "ai/AINode.h"
#include "world/PlannedRay.h"

class TurnToPositionNode;

// The common base of every node that goes somewhere.
class GoNode : public AINode
{
public:
    GoNode(WorldManager* world, Ship* ship, int aiNodeType) : AINode(world, ship, aiNodeType) {}
};

class GoTowardPositionNode : public GoNode
{
public:
    GoTowardPositionNode(const Ogre::Vector3& destination, WorldManager* world, Ship* ship,
                         int aiNodeType = AI_NODE_GO_TOWARD_POSITION);
    ~GoTowardPositionNode() override;
    bool update(float dt) override;
    void stop() override;
    std::string getDescription() const override;
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;

    // Whether an object on the straight line is flown around.
    virtual bool shouldAvoid(PhysicalObject* object);
    // Hands a long trip to the gravity drive.
    virtual void longRangeHop();
    // The speed rule, run every 0.2 s while enabled: half speed on the last stretch.
    virtual void moveUpdate();

    const Ogre::Vector3& getPosition() const { return destination; }
    void setPosition(const Ogre::Vector3& value) { setDestination(value); }
    const Ogre::Vector3& getDestination() const { return destination; }
    void setDestination(const Ogre::Vector3& value)
    {
        destination = value;
        anchor = nullptr;
    }
    // The destination on an object: its place plus the offset, turned with it when bTurnsWithObject. The
    // node keeps the rule, so the obstacle ray of its next step can be worked out ahead from where the
    // object will be then.
    void setDestinationOn(PhysicalObject* object, const Ogre::Vector3& offset, bool bTurnsWithObject);
    const Ogre::Vector3& getAppendPosition() const { return appendPosition; }
    void setAppendPosition(const Ogre::Vector3& value) { appendPosition = value; }
    float getArrivalDistance() const { return arrivalDistance; }
    void setArrivalDistance(float value) { arrivalDistance = value; }
    float getGoSpeed() const { return goSpeed; }
    // Also applies the speed to the ship at once, with flight assist on. Making or loading a node
    // leaves the ship alone: its first step applies the speed.
    void setGoSpeed(float value);
    bool hasLongRangeHop() const { return bLongRangeHop; }
    void setLongRangeHop(bool value) { bLongRangeHop = value; }
    bool isSpeedRuleEnabled() const { return bSpeedRule; }
    void setSpeedRuleEnabled(bool value) { bSpeedRule = value; }
    bool hasArrived() const { return arrivalDistance > distance; }
    Ogre::Vector3 getFinalDestination() const { return destination + appendPosition; }
    float getDistance() const { return distance; }
    float getCommandedSpeed() const { return commandedSpeed; }
    bool isTurnAligned() const { return turnAligned; }
    const Ogre::Vector3& getAvoidPoint() const { return avoidPoint; }
    TurnToPositionNode* getTurnNode() const { return turnNode; }
    // The object that covers the destination, found by the last step's ray; none when the way is
    // open or the obstacle lies short of the point.
    const PhysicalObject* getCoveringObject() const { return coveringObject; }

    // The go-toward step; subclasses call it from their own update. True on arrival.
    bool moveTowardDestination();
    // The obstacle ray this node is expected to cast in the frame, when it cast one in the frame before:
    // from the ship to where it aimed then (its object's place now, or the lead point on it). Null
    // when no guess is to be had. The world casts it ahead; the step takes the answer only if it asks
    // the same question.
    PlannedRay* planObstacleRay(unsigned long frame);

    // Trips beyond this go by gravity drive when the node may hop.
    static constexpr float LONG_RANGE_HOP_DISTANCE = 1500.0f;
    static constexpr float DEFAULT_ARRIVAL = 20.0f;
    static constexpr float SPEED_RULE_PERIOD = 0.2f;

protected:
    // The save keys of the go-toward step, for subclasses that add their own after them.
    void writeGoTowardXml(std::ostream& out) const;
    void readGoTowardXml(rapidxml::xml_node<char>* element);
    // Looks for an obstacle on the line to aim; moves aim to the detour point when one is dodged.
    void dodgeObstacle(Ogre::Vector3& aim);
    // Remembers the ray's frame and aim for next frame's guess.
    void noteObstacleRay(const Ogre::Vector3& aim);
    // Yaw beyond which the ship's class stops to turn before it flies on; negative for no limit.
    float turnSpeedLimit() const;

    Ogre::Vector3 destination;
    Ogre::Vector3 appendPosition = Ogre::Vector3::ZERO;
    float arrivalDistance = DEFAULT_ARRIVAL;
    float distance = 0.0f;
    bool turnAligned = false;
    Ogre::Vector3 avoidPoint = Ogre::Vector3::ZERO;
    TurnToPositionNode* turnNode;
    bool bLongRangeHop;
    float goSpeed;
    float commandedSpeed = 0.0f;
    bool bSpeedRule = false;
    float speedRuleTimer = 0.0f;
    // The base speed rule's last answer, held until it runs again; negative before its first run.
    float ruleSpeed = -1.0f;
    PhysicalObject* coveringObject = nullptr; // identity of the last step's covering object only
    // The last obstacle ray's frame and aim, and what the aim was (a fixed point, the node's object, or
    // the ship's lead point on it), for next frame's guess.
    enum RayAimKind
    {
        RAY_AIM_FIXED,
        RAY_AIM_OBJECT,
        RAY_AIM_LEAD,
        RAY_AIM_ANCHORED
    };
    unsigned long rayFrame = 0;
    Ogre::Vector3 rayAim = Ogre::Vector3::ZERO;
    RayAimKind rayAimKind = RAY_AIM_FIXED;
    // The object the destination was last set on (setDestinationOn) and the offset from it; none once the
    // destination is set as a plain point.
    PhysicalObject* anchor = nullptr;
    Ogre::Vector3 anchorOffset = Ogre::Vector3::ZERO;
    bool bAnchorTurns = false;
    PlannedRay plannedRay;
};

class GoToPositionNode : public GoTowardPositionNode
{
public:
    GoToPositionNode(const Ogre::Vector3& position, WorldManager* world, Ship* ship);
    bool update(float dt) override;
    void start() override;
    std::string getDescription() const override;
    bool allowsIdleBehaviour() const override { return !bDirectCommand; }
};

// Flies a route point by point through a go-to node of its own.
class GoToPositionsNode : public AINode
{
public:
    // An empty route is no order: the manager refuses it. A node made empty (only the restore does,
    // to fill it from the save) finishes at its first step unless the load gave it points.
    GoToPositionsNode(std::vector<Ogre::Vector3> route, WorldManager* world, Ship* ship);
    ~GoToPositionsNode() override;
    bool update(float dt) override;
    void start() override;
    void stop() override;
    std::string getDescription() const override;
    bool allowsIdleBehaviour() const override { return !bDirectCommand; }
    // The route's points go into the save under their own key, so a loaded ship keeps flying it.
    void saveXml(std::ostream& out, bool bActive) const override;
    void loadXml(rapidxml::xml_node<char>* element) override;

    // The points still ahead, the next first.
    std::vector<Ogre::Vector3> getRoute() const { return {route.begin(), route.end()}; }
    const GoToPositionNode* getGoToNode() const { return goToNode; }

    static constexpr const char* ROUTE_KEY = "routePosition";

private:
    std::deque<Ogre::Vector3> route;
    GoToPositionNode* goToNode;
};
