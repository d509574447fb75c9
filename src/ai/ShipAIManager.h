// STAND-IN until the ship AI's own code (behaviour nodes, reactions, idle behaviour, role managers) is
// written: the manager keeps its switch, its posture, a running order and a queue of plain order
// records, and steers the ship just enough for go-to, route, go-to-object, turn and thrust orders to
// arrive. Every other order sits as the running order until it is finished, dropped or replaced. The
// save element has the shape of the real one, so saves written now stay readable.
#pragma once
#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include <OgreVector.h>

class PhysicalObject;
class Ship;
class WorldManager;
namespace rapidxml { template <class Ch> class xml_node; }

// The kind of an order; also the code in the save game and the answer of getCurrentOrderType.
enum AINodeType
{
    AI_NODE_IDLE = 0,
    AI_NODE_WAIT = 1,
    AI_NODE_HOLD_POSITION = 2,
    AI_NODE_TURN_TO_POSITION = 3,
    AI_NODE_TURN_TO_OBJECT = 4,
    AI_NODE_GO_TOWARD_POSITION = 5,
    AI_NODE_GO_TO_POSITION = 6,
    AI_NODE_GO_TO_POSITIONS = 7,
    AI_NODE_THRUST_TO_POSITION = 8,
    AI_NODE_MOVE_AWAY_FROM_OBJECT = 9,
    AI_NODE_EVADE_OBJECT = 10,
    AI_NODE_GO_TO_OBJECT = 11,
    AI_NODE_COLLIDE_WITH_OBJECT = 12,
    AI_NODE_DOCK_WITH_OBJECT = 13,
    AI_NODE_ENTER_GATE = 14,
    AI_NODE_GRAVITY_DRIVE = 15,
    AI_NODE_TRAVEL_TO_POSITION = 16,
    AI_NODE_TRAVEL_TO_OBJECT = 17,
    AI_NODE_ALIGN_WITH_OBJECT = 18,
    AI_NODE_FOLLOW = 19,
    AI_NODE_FORMATION_FOLLOW = 20,
    AI_NODE_PATROL_POSITION = 21,
    AI_NODE_PATROL_OBJECT = 22,
    AI_NODE_ATTACK_PATTERN = 23,
    AI_NODE_ATTACK = 24,
    AI_NODE_CARGO = 25,
    AI_NODE_RETREAT = 26,
    AI_NODE_RETURN_TO_NEUTRAL = 27,
    AI_NODE_NONE = 28
};

// 0 pursue, 1 engage, 2 defend.
enum AIPosture
{
    AI_POSTURE_PURSUE = 0,
    AI_POSTURE_ENGAGE = 1,
    AI_POSTURE_DEFEND = 2
};

// One order: what the real behaviour node of its type would carry.
struct AIOrder
{
    explicit AIOrder(int type) : type(type) {}

    int type;
    PhysicalObject* object = nullptr;     // the order's target object, null for none
    std::vector<Ogre::Vector3> positions; // destination, route, turn/thrust/hold point or patrol centre
    float radius = 0.0f;                  // patrol radius, or arrival distance of a go-to-object order
    float waitTime = 0.0f;                // seconds left of a wait
    bool bDirectCommand = false;
    bool bPreserveTarget = false;
    bool bPersistent = false; // survives the drop of non-persistent orders; re-queued at the back
    bool bTemporary = false;  // a reflex: deleted when interrupted, never saved
    bool bInterrupted = false;
    bool bStarted = false;
    int bumpCount = 0;
    PhysicalObject* lastBumped = nullptr; // compared only, never dereferenced

    // The status line the HUD and the tactical map show while the order runs.
    std::string getDescription() const;
    bool isTargeting(const PhysicalObject* other) const { return object && object == other; }
};

class ShipAIManager
{
public:
    ShipAIManager(WorldManager* world, Ship* ship);
    virtual ~ShipAIManager();
    ShipAIManager(const ShipAIManager&) = delete;
    ShipAIManager& operator=(const ShipAIManager&) = delete;

    // Runs, finishes and starts the orders; called by the ship only while the AI is on.
    virtual void update(float dt);
    // Drops the orders on the object; clears the ship's target when it was the object.
    virtual void onObjectRemoved(PhysicalObject* object);
    // The order that fits the object's kind; bQueue puts it at the back instead of giving it now.
    virtual void orderOnObject(PhysicalObject* object, bool bDirectCommand, bool bQueue);
    virtual AIOrder* orderTurnToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget);
    virtual AIOrder* orderThrustToPosition(const Ogre::Vector3& position, bool bDirectCommand,
                                           bool bPreserveTarget);
    virtual AIOrder* orderGoToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget);
    virtual AIOrder* orderGoToPositions(std::vector<Ogre::Vector3> route, bool bDirectCommand, bool bPreserveTarget);
    // The distance counts when it is greater than 1. Does not switch the AI on.
    virtual AIOrder* orderGoToObject(PhysicalObject* object, bool bDirectCommand, float distance);
    virtual AIOrder* orderMoveAwayFrom(PhysicalObject* object);
    // Writes and reads the "aiManager" element inside the ship's element.
    virtual void saveXml(std::ostream& file) const;
    virtual void loadXml(rapidxml::xml_node<char>* shipElement);

    bool isActive() const { return bIsActive; }
    void activate();
    void deactivate();
    void activateAndEngageTarget();

    bool gravityTravelToPosition(const Ogre::Vector3& position);
    void gravityTravelToObject(PhysicalObject* object);

    std::string getStatusText() const;
    int getCurrentOrderType() const;
    bool isCurrentOrderDirect() const;
    void getRoute(std::vector<Ogre::Vector3>& route) const;
    std::vector<Ogre::Vector3> getRoute() const;
    Ogre::Vector3 getTurnToPosition() const;
    Ogre::Vector3 getThrustToPosition() const;
    Ogre::Vector3 getPatrolCentre() const;
    float getPatrolRadius() const;

    AIOrder* orderReturnToNeutral(bool bDirectCommand, bool bPreserveTarget);
    AIOrder* orderHoldPosition(const Ogre::Vector3& position);
    AIOrder* orderRetreat();
    AIOrder* orderPatrolPosition(const Ogre::Vector3& position, float radius);
    AIOrder* orderPatrolObject(PhysicalObject* object, float radius);
    AIOrder* orderIdle();
    AIOrder* orderDockWith(PhysicalObject* object);
    AIOrder* orderAttack(PhysicalObject* object, bool bQueue);
    AIOrder* orderFollow(PhysicalObject* object);
    // extend adds the remaining time of a wait that is already held.
    AIOrder* orderWait(float seconds, bool extend);
    void cancelWait();

    bool isDockingWith(const PhysicalObject* object) const;
    void finishCurrentOrder();
    void clearOrders();
    void dropTargetedOrders();
    void dropTemporaryNodes();
    void dropNonPersistentNodes();
    void dropOrdersOn(PhysicalObject* object);

    void onShipHit(PhysicalObject* attacker, PhysicalObject* aimedAt);
    void onShipCollision(PhysicalObject* object);

    int getAIPosture() const { return aiPosture; }
    void setAIPosture(int posture) { aiPosture = posture; }
    // For the player's ship with the AI off: the order being given switches the AI off again when done.
    void requestDeactivateOnComplete();
    void setDeActivateOnComplete(bool value) { bDeActivateOnComplete = value; }
    bool getDeActivateOnComplete() const { return bDeActivateOnComplete; }

    bool hasOrders() const { return currentNode || !orders.empty(); }
    bool hasOrderOnObject(const PhysicalObject* object) const;
    // The running order, or null; the waiting ones, front first.
    const AIOrder* getCurrentOrder() const { return currentNode; }
    const std::deque<AIOrder*>& getQueuedOrders() const { return orders; }
    float getAttackerTimer() const { return attackerTimer; }
    Ship* getShip() const { return ship; }

protected:
    // Reaction to a hit that passed every check of onShipHit; the stand-in does not react.
    virtual void reactToAttacker(PhysicalObject* attacker) {}

    // The running order if it has the type, else the first queued one of the type.
    AIOrder* findNode(int type) const;
    AIOrder* makeOrder(int type, bool bDirectCommand, bool bPreserveTarget);
    // Reuses the held order of the type (taken out of the queue) or makes one.
    AIOrder* reuseOrMake(int type);
    // Flags the running order interrupted and puts the order at the front of the queue.
    void giveOrderNow(AIOrder* order);
    void queueOrder(AIOrder* order);
    void finishCurrent();
    bool startNext();
    void switchAfterInterrupt();
    void startOrder(AIOrder* order);
    // Steers the ship for the running order; true when the order is done.
    bool runOrder(AIOrder& order, float dt);
    bool steerToward(const Ogre::Vector3& point, float arrival);
    float arrivalDistance(const AIOrder& order) const;
    void stopShip();
    template <typename Match> void dropMatching(Match match);

    void saveOrder(std::ostream& file, const AIOrder& order, bool running) const;
    AIOrder* restoreOrder(rapidxml::xml_node<char>* element) const;

    float dt = 0.0f;
    WorldManager* world;
    Ship* ship;
    bool bIsActive = false;
    std::deque<AIOrder*> orders;
    AIOrder* currentNode = nullptr;
    int aiPosture = AI_POSTURE_ENGAGE;
    float attackerTimerReset = 2.0f;
    float attackerTimer = 0.0f;
    bool bDeActivateOnComplete = false;
};

// The role managers: the ship's class picks one. The stand-in gives them only the values they set at
// construction; their own attack, evade and idle rules come with the real classes.
class OreDroneAIManager : public ShipAIManager
{
public:
    OreDroneAIManager(WorldManager* world, Ship* ship);
};

class TransportShipAIManager : public ShipAIManager
{
public:
    TransportShipAIManager(WorldManager* world, Ship* ship);
};

class CaptureShipAIManager : public ShipAIManager
{
public:
    CaptureShipAIManager(WorldManager* world, Ship* ship);
};

class CombatShipAIManager : public ShipAIManager
{
public:
    CombatShipAIManager(WorldManager* world, Ship* ship);
};

class FighterShipAIManager : public CombatShipAIManager
{
public:
    FighterShipAIManager(WorldManager* world, Ship* ship);
};

class CorvetteShipAIManager : public CombatShipAIManager
{
public:
    CorvetteShipAIManager(WorldManager* world, Ship* ship);
};

class SmallCapitalShipAIManager : public CombatShipAIManager
{
public:
    SmallCapitalShipAIManager(WorldManager* world, Ship* ship);
};

class CarrierShipAIManager : public CombatShipAIManager
{
public:
    CarrierShipAIManager(WorldManager* world, Ship* ship);
};
