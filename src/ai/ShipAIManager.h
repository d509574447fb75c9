// A ship's AI: turns orders into behaviour nodes, holds the running node and the queue of waiting
// ones, runs the running node every frame while the AI is on, reacts to hits and contacts, and falls
// back to idle behaviour. The ship's class picks the role manager (see the role manager headers).
#pragma once
#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include <OgreVector.h>

#include "ai/AINode.h"

class GoTowardPositionNode;
class PhysicalObject;
class Ship;
class WorldManager;

// 0 pursue, 1 engage, 2 defend.
enum AIPosture
{
    AI_POSTURE_PURSUE = 0,
    AI_POSTURE_ENGAGE = 1,
    AI_POSTURE_DEFEND = 2
};

class ShipAIManager
{
public:
    ShipAIManager(WorldManager* world, Ship* ship);
    // Role managers add members of their own and the ship deletes its manager through this class.
    virtual ~ShipAIManager();
    ShipAIManager(const ShipAIManager&) = delete;
    ShipAIManager& operator=(const ShipAIManager&) = delete;

    // ---- Virtual operations, in slot order ----------------------------------------------------
    // Runs, finishes and starts the nodes; called by the ship only while the AI is on.
    virtual void update(float dt);
    virtual void finishCurrent();
    // Starts the first queued node; true (idle) when the queue was empty.
    virtual bool startNext();
    virtual void updateTimers();
    // Drops the orders on the object and clears the ship's target when it was the object.
    virtual void onObjectRemoved(PhysicalObject* object);
    // The order that fits the object's kind; returns the node given or queued, when any.
    virtual AINode* orderOnObject(PhysicalObject* object, bool bDirectCommand, bool bQueue);
    virtual AINode* orderOnSun(PhysicalObject* object);
    virtual AINode* orderOnPlanet(PhysicalObject* object);
    virtual AINode* orderOnAsteroidBase(PhysicalObject* object);
    virtual AINode* orderOnGate(PhysicalObject* gate);
    virtual AINode* orderOnAsteroid(PhysicalObject* object);
    virtual AINode* orderOnStation(PhysicalObject* station, bool bQueue);
    virtual AINode* orderOnShip(PhysicalObject* other, bool bQueue);
    virtual AINode* orderOnCargoPod(PhysicalObject* pod, bool bQueue);
    virtual AINode* orderTurnToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget);
    virtual AINode* orderThrustToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget);
    virtual AINode* orderMoveAwayFrom(PhysicalObject* object);
    virtual AINode* orderGoToPositions(std::vector<Ogre::Vector3> route, bool bDirectCommand, bool bPreserveTarget);
    virtual AINode* orderGoToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget);
    // The distance counts when it is greater than 1. Does not switch the AI on.
    virtual AINode* orderGoToObject(PhysicalObject* object, bool bDirectCommand, float distance);
    // None when the object is already under attack.
    virtual AINode* orderAttack(PhysicalObject* object, bool bQueue);
    virtual AINode* makeAttackNode(PhysicalObject* object);
    virtual AINode* makeEvadeNode(PhysicalObject* object);
    virtual void idleBehaviour();
    virtual bool tryReturnToParent();
    virtual AINode* defaultIdle();
    virtual void reactToAttacker(PhysicalObject* attacker);
    virtual void evade(PhysicalObject* attacker);
    // Writes and reads the "aiManager" element inside the ship's element.
    virtual void saveXml(std::ostream& file) const;
    virtual void loadXml(rapidxml::xml_node<char>* shipElement);

    // ---- Switching ---------------------------------------------------------------------------
    bool isActive() const { return bIsActive; }
    void activate();
    void deactivate();
    void activateAndEngageTarget();
    // For the player's ship with the AI off: the order being given switches the AI off again when done.
    void requestDeactivateOnComplete();
    void setDeActivateOnComplete(bool value) { bDeActivateOnComplete = value; }
    bool getDeActivateOnComplete() const { return bDeActivateOnComplete; }

    // ---- Queue ---------------------------------------------------------------------------------
    // Flags the running node interrupted and puts the node at the front of the queue; the switch
    // happens at the next update.
    void giveOrderNow(AINode* node);
    // The running node if it has the type, else the first queued one of the type.
    AINode* findNode(int aiNodeType) const;
    float getRemainingWait() const;
    bool hasOrders() const { return currentNode || !orders.empty(); }
    bool hasOrderOnObject(const PhysicalObject* object) const;
    bool hasAttackOn(const PhysicalObject* object) const;
    void finishCurrentOrder();
    void clearOrders();
    void dropTemporaryNodes();
    void dropNonPersistentNodes();
    void dropAttackNodes();
    void dropWaitNodes();
    void dropTargetedOrders();
    void dropOrdersOn(PhysicalObject* object);
    // The running node, or null; the waiting ones, front first.
    const AINode* getCurrentNode() const { return currentNode; }
    const std::deque<AINode*>& getQueuedNodes() const { return orders; }

    // ---- Orders --------------------------------------------------------------------------------
    AINode* orderIdle();
    // bAddToRemaining adds the time left of a wait that is already held.
    AINode* orderWait(float seconds, bool bAddToRemaining);
    void cancelWait() { dropWaitNodes(); }
    AINode* orderRetreat();
    AINode* orderReturnToNeutral(bool bDirectCommand, bool bPreserveTarget);
    AINode* orderHoldPosition(const Ogre::Vector3& position);
    AINode* orderCollideWith(PhysicalObject* object);
    AINode* orderDockWith(PhysicalObject* object);
    AINode* orderEnterGate(PhysicalObject* gate);
    AINode* orderFollow(PhysicalObject* other);
    AINode* orderPatrolPosition(const Ogre::Vector3& position, float radius);
    AINode* orderPatrolObject(PhysicalObject* object, float radius);
    bool gravityTravelToPosition(const Ogre::Vector3& position);
    void gravityTravelToObject(PhysicalObject* object);

    // ---- Reactions (the ship calls these) -------------------------------------------------------
    void onShipHit(PhysicalObject* attacker, PhysicalObject* victim);
    void onShipCollision(PhysicalObject* object);

    // ---- Queries -------------------------------------------------------------------------------
    std::string getStatusText() const;
    int getCurrentOrderType() const;
    bool isCurrentOrderDirect() const;
    void getRoute(std::vector<Ogre::Vector3>& route) const;
    std::vector<Ogre::Vector3> getRoute() const;
    Ogre::Vector3 getTurnToPosition() const;
    Ogre::Vector3 getThrustToPosition() const;
    Ogre::Vector3 getPatrolCentre() const;
    float getPatrolRadius() const;
    bool isDockingWith(const PhysicalObject* object) const;

    int getAIPosture() const { return aiPosture; }
    // Postures outside 0 to 2 would end every attack at once: they are clamped.
    void setAIPosture(int posture);
    float getAggressiveRange() const { return aggressiveRange; }
    float getDefensiveRange() const { return defensiveRange; }
    float getAttackerTimer() const { return attackerTimer; }
    void setAttackerTimer(float seconds) { attackerTimer = seconds; }
    float getAttackerTimerReset() const { return attackerTimerReset; }
    int getHitsTaken() const { return hitsTaken; }
    void setHitsTaken(int value) { hitsTaken = value; }
    bool isIdle() const { return bIdle; }
    Ship* getShip() const { return ship; }
    // The go-toward node that cast the ship's last obstacle ray: the world casts its next one ahead.
    GoTowardPositionNode* getObstacleRayNode() const { return obstacleRayNode; }
    void setObstacleRayNode(GoTowardPositionNode* node) { obstacleRayNode = node; }
    void forgetObstacleRayNode(const GoTowardPositionNode* node)
    {
        if (obstacleRayNode == node)
            obstacleRayNode = nullptr;
    }

    // ---- Node makers (the orders and the restore use them) ---------------------------------------
    AINode* makeIdleNode();
    AINode* makeWaitNode(float seconds);
    AINode* makeTurnNode(const Ogre::Vector3& position);
    AINode* makeThrustNode(const Ogre::Vector3& position);
    AINode* makeMoveAwayNode(PhysicalObject* object);
    AINode* makeReturnToNeutralNode();
    AINode* makeRetreatNode();
    AINode* makeGoToObjectNode(PhysicalObject* object);
    AINode* makeGoToPositionNode(const Ogre::Vector3& position);
    AINode* makeGoToPositionsNode(const std::vector<Ogre::Vector3>& route);
    AINode* makeCollideNode(PhysicalObject* object);
    AINode* makeHoldNode(const Ogre::Vector3& position);
    AINode* makeDockNode(PhysicalObject* object);
    AINode* makeEnterGateNode(PhysicalObject* gate);
    AINode* makeTravelToPositionNode(const Ogre::Vector3& position);
    AINode* makeTravelToObjectNode(PhysicalObject* object);
    AINode* makeFollowNode(PhysicalObject* other);
    AINode* makeFormationFollowNode(PhysicalObject* other);
    AINode* makePatrolPositionNode(const Ogre::Vector3& position, float radius);
    AINode* makePatrolObjectNode(PhysicalObject* object, float radius);
    AINode* makeTransportNode(PhysicalObject* supplier, PhysicalObject* destination);

    // Makes the node a saved node element describes; none (logged) for a code without a restore or
    // a named object that is not in the world.
    AINode* restoreNode(rapidxml::xml_node<char>* element);

    // The ship's class for the AI's rules: a capture ship follows the frigate rules.
    static int ruleClassOf(const PhysicalObject* object);

    static constexpr float PATROL_OBJECT_RADIUS = 500.0f;

protected:
    // Stops the interrupted node, re-queues or deletes it, and starts the next one.
    void switchAfterInterrupt();
    void startNode(AINode* node);
    void afterNodeFinished(bool wasTemporary);
    void postureRangeCheck();
    AINode* evadeNow(PhysicalObject* attacker);
    bool shouldEvade(PhysicalObject* attacker) const;
    bool isEngagedNearby() const;
    bool isPriorityAttacker(PhysicalObject* attacker) const;
    int ownRuleClass() const;
    // Role managers restore the nodes only they make (the transport's route node).
    virtual AINode* restoreRoleNode(int aiNodeType, rapidxml::xml_node<char>* element);
    // Deletes the node; role managers forget their references to it first.
    virtual void deleteNode(AINode* node);
    template <typename Match> void dropMatching(Match match);
    PhysicalObject* restoreObject(rapidxml::xml_node<char>* element, const char* key, int aiNodeType) const;
    // The manager's own values, between the "aiManager" tag and the nodes.
    void writeManagerValues(std::ostream& file) const;
    void writeNodes(std::ostream& file) const;

    float dt = 0.0f;
    WorldManager* world;
    Ship* ship;
    bool bIsActive = false;
    bool bIdle = false;
    GoTowardPositionNode* obstacleRayNode = nullptr;
    float scanTimer = 1.0f;
    std::deque<AINode*> orders;
    AINode* currentNode = nullptr;
    int aiPosture = AI_POSTURE_ENGAGE;
    float aggressiveRange = 0.0f;
    float defensiveRange = 0.0f;
    float attackerTimerReset = 2.0f;
    float attackerTimer = 0.0f;
    int hitsTaken = 0;
    bool bDeActivateOnComplete = false;
};
