// The manager's orders and queue: the frame update, giving, interrupting, re-queueing, dropping and
// finishing nodes, the node makers and every order. Reactions, idle behaviour and the save element
// are in ShipAIReactions.cpp.
#include "ai/ShipAIManager.h"

#include <algorithm>

#include "ai/AttackNodes.h"
#include "ai/CargoNodes.h"
#include "ai/IdleNodes.h"
#include "ai/ObjectApproachNodes.h"
#include "ai/TravelNodes.h"
#include "ai/TurnNodes.h"
#include "common/Log.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "world/Gate.h"
#include "world/WorldManager.h"

namespace {
// Faction and relation kinds are plain ints here, compared with what getFactionKind() and
// relationTo() return, so the numbers have to match the ones those calls use.
constexpr int PLAYER_FACTION_KIND = 1;
constexpr int RELATION_FRIENDLY = 1;
constexpr int RELATION_HOSTILE = 2;
constexpr int GATE_ACTIVE = 2;
} // namespace

ShipAIManager::ShipAIManager(WorldManager* world, Ship* ship) : world(world), ship(ship) {}

// The manager owns the running node and the queued ones, so a node may sit in only one of the two
// places, or it would be deleted twice. Nodes are deleted directly because a virtual deleteNode()
// called from here would no longer reach a role manager's override.
ShipAIManager::~ShipAIManager()
{
    delete currentNode;
    for (AINode* node : orders)
        delete node;
}

// Returns -1 for a null pointer as well as for an object that is not a ship, since dynamic_cast
// gives null for both.
int ShipAIManager::ruleClassOf(const PhysicalObject* object)
{
    const auto* other = dynamic_cast<const Ship*>(object);
    if (!other)
        return -1;
    return other->getRuleClass();
}

int ShipAIManager::ownRuleClass() const
{
    return ruleClassOf(ship);
}

// --- Frame update -----------------------------------------------------------------------------------

void ShipAIManager::update(float frameTime)
{
    // Kept as a member because updateTimers() takes no argument and reads the frame time from
    // here.
    dt = frameTime;
    if (currentNode)
    {
        // Tested before the node's update, so an interrupted node gets no further step. The switch
        // takes the whole frame: idle behaviour and timers are skipped until the next one.
        if (currentNode->isInterrupted())
        {
            switchAfterInterrupt();
            return;
        }
        // A finished node leaves the running slot empty. The next order is not started here but by
        // startNext() in the following frame, and bIdle keeps its earlier value until then.
        if (currentNode->update(dt))
            finishCurrent();
        else
        {
            bIdle = currentNode->allowsIdleBehaviour();
            // Comes after bIdle has been read, because this check may finish the running node and
            // delete it.
            postureRangeCheck();
        }
    }
    else
        bIdle = startNext();
    // While a one-off order is pending its switch-off, idle behaviour stays out, so it cannot add
    // work of its own to that order.
    if (bIdle && !bDeActivateOnComplete)
        idleBehaviour();
    updateTimers();
}

// Ends an attack the ship was not directly told to make once its target is too far away for the
// posture. With a range of 500, a target at 500 is still fought and one at 501 ends the attack.
void ShipAIManager::postureRangeCheck()
{
    if (!currentNode || !currentNode->isAttackNode() || currentNode->isDirectCommand())
        return;
    float range = 0.0f;
    switch (aiPosture)
    {
    case AI_POSTURE_PURSUE:
        return;
    case AI_POSTURE_ENGAGE:
        range = aggressiveRange;
        break;
    case AI_POSTURE_DEFEND:
        range = defensiveRange;
        break;
    // An unlisted posture leaves the range at 0, so a target at any distance above 0 ends the
    // attack.
    default:
        break;
    }
    if (range < ship->getTargetDistance())
        finishCurrent();
}

// Puts the front order in the place of the interrupted one. With A running and B, C queued, B
// starts and the queue becomes A, C; if A is persistent it becomes C, A. A temporary A is deleted
// instead. With an empty queue nothing starts, and a kept A is picked up again by startNext() in
// the next frame.
void ShipAIManager::switchAfterInterrupt()
{
    AINode* interrupted = currentNode;
    currentNode = nullptr;
    interrupted->stop();
    if (interrupted->isTemporary())
    {
        deleteNode(interrupted);
        interrupted = nullptr;
    }
    // The next order is taken out before the interrupted one goes back in. The other way round,
    // push_front() would make the interrupted node the next one, and it would start again at once.
    AINode* next = nullptr;
    if (!orders.empty())
    {
        next = orders.front();
        orders.pop_front();
    }
    if (interrupted)
    {
        if (interrupted->isPersistent())
            orders.push_back(interrupted);
        else
            orders.push_front(interrupted);
    }
    if (next)
        startNode(next);
}

// The node is made current before start() runs, so whatever asks the manager during start()
// already sees the new order.
void ShipAIManager::startNode(AINode* node)
{
    currentNode = node;
    node->resetBumps();
    node->start();
}

// Returns true when there was nothing to start; update() takes that answer as its idle flag.
bool ShipAIManager::startNext()
{
    if (orders.empty())
        return true;
    AINode* next = orders.front();
    orders.pop_front();
    startNode(next);
    return false;
}

void ShipAIManager::finishCurrent()
{
    if (!currentNode)
        return;
    AINode* finished = currentNode;
    finished->stop();
    // Read before the node is deleted, as afterNodeFinished() still needs the answer.
    const bool wasTemporary = finished->isTemporary();
    // The slot is emptied before afterNodeFinished(), which may call deactivate() and so come back
    // into the dropping code. With the slot still set, the deleted node would be finished again.
    currentNode = nullptr;
    deleteNode(finished);
    afterNodeFinished(wasTemporary);
}

// Decides whether the end of a node also ends the player's one-off order. A temporary node that
// ends while others wait was just an interlude, so the AI stays on for them. In the other cases a
// pending switch-off is carried out, even if orders are still queued.
void ShipAIManager::afterNodeFinished(bool wasTemporary)
{
    if (!ship->isPlayerShip())
        return;
    if (wasTemporary && !orders.empty())
        return;
    if (bDeActivateOnComplete)
        deactivate();
}

// Virtual so that a role manager can act when a node goes, as the transport manager does by
// overriding it. Finishing and dropping must come through here rather than use delete themselves.
void ShipAIManager::deleteNode(AINode* node)
{
    delete node;
}

void ShipAIManager::updateTimers()
{
    // The timer can end slightly below zero, for example 0.01 less a frame of 0.02 leaves -0.01,
    // and then stands still. Test it against zero with greater-than, not for equality.
    if (attackerTimer > 0.0f)
        attackerTimer -= dt;
}

// --- Queue ------------------------------------------------------------------------------------------

void ShipAIManager::giveOrderNow(AINode* node)
{
    // The node makers may hand back the running node with new values. It simply carries on;
    // interrupting it would stop the very order that was given.
    if (node && node == currentNode)
        return;
    // The running node is only marked here. The actual stop and switch happen in
    // switchAfterInterrupt() at the next update, so a node can safely give orders from within its
    // own update.
    if (currentNode)
        currentNode->setInterrupted();
    // A null node interrupts the running order without putting anything in front of the queue.
    if (!node)
        return;
    // A reused node may already be waiting further back. It is taken out first, since a node
    // queued twice would also be deleted twice.
    orders.erase(std::remove(orders.begin(), orders.end(), node), orders.end());
    orders.push_front(node);
}

// Looks at the running node first, then at the queue from front to back, and returns the first of
// that type. Callers cast the result without a check, so classes sharing a type value must share
// the base class being cast to.
AINode* ShipAIManager::findNode(int aiNodeType) const
{
    if (currentNode && currentNode->getType() == aiNodeType)
        return currentNode;
    for (AINode* node : orders)
        if (node->getType() == aiNodeType)
            return node;
    return nullptr;
}

float ShipAIManager::getRemainingWait() const
{
    const auto* wait = static_cast<const WaitNode*>(findNode(AI_NODE_WAIT));
    return wait ? wait->getRemaining() : 0.0f;
}

// Counts an order of whatever kind, running or queued; orderOnObject() uses this to refuse a
// second order on the same object.
bool ShipAIManager::hasOrderOnObject(const PhysicalObject* object) const
{
    if (currentNode && currentNode->isTargeting(object))
        return true;
    return std::any_of(orders.begin(), orders.end(), [object](const AINode* node) { return node->isTargeting(object); });
}

// Narrower than hasOrderOnObject(): a patrol or follow order on the object does not count, so an
// attack can still be given on top of it.
bool ShipAIManager::hasAttackOn(const PhysicalObject* object) const
{
    auto attacks = [object](const AINode* node) {
        return node->getType() == AI_NODE_ATTACK && node->isTargeting(object);
    };
    return (currentNode && attacks(currentNode)) || std::any_of(orders.begin(), orders.end(), attacks);
}

// Drops the running node first, then the matching queued ones. Finishing the running node can lead
// to deactivate(), which empties parts of the queue itself, so the iterator must not be taken
// before that call.
template <typename Match>
void ShipAIManager::dropMatching(Match match)
{
    if (currentNode && match(*currentNode))
        finishCurrent();
    for (auto it = orders.begin(); it != orders.end();)
    {
        if (match(**it))
        {
            AINode* dropped = *it;
            // Taken out of the queue before it is deleted, so the queue never holds a pointer to a
            // deleted node.
            it = orders.erase(it);
            deleteNode(dropped);
        }
        else
            ++it;
    }
}

void ShipAIManager::finishCurrentOrder()
{
    if (currentNode)
        finishCurrent();
}

// Removes persistent orders too, unlike dropNonPersistentNodes(). On the player's ship, ending the
// running node may also switch the AI off, which is why order methods look at bIsActive only after
// this call.
void ShipAIManager::clearOrders()
{
    finishCurrentOrder();
    while (!orders.empty())
    {
        AINode* dropped = orders.front();
        orders.pop_front();
        deleteNode(dropped);
    }
}

void ShipAIManager::dropTemporaryNodes()
{
    dropMatching([](const AINode& node) { return node.isTemporary(); });
}

void ShipAIManager::dropNonPersistentNodes()
{
    dropMatching([](const AINode& node) { return !node.isPersistent(); });
}

void ShipAIManager::dropAttackNodes()
{
    dropMatching([](const AINode& node) { return node.getType() == AI_NODE_ATTACK; });
}

void ShipAIManager::dropWaitNodes()
{
    dropMatching([](const AINode& node) { return node.getType() == AI_NODE_WAIT; });
}

void ShipAIManager::dropTargetedOrders()
{
    dropMatching([](const AINode& node) { return node.getTargetObject() != nullptr; });
    // The ship's own target is cleared even when no order matched.
    ship->clearTarget();
}

// Afterwards neither a held order nor the ship's target refers to the object. Other orders stay in
// their places.
void ShipAIManager::dropOrdersOn(PhysicalObject* object)
{
    if (!object)
        return;
    dropMatching([object](const AINode& node) { return node.isTargeting(object); });
    if (ship->getTarget() == object)
        ship->clearTarget();
}

// --- Switching the AI -------------------------------------------------------------------------------

void ShipAIManager::activate()
{
    bIsActive = true;
    ship->setFlightAssist(true);
}

void ShipAIManager::deactivate()
{
    // Cleared first: dropping the running node must not switch the AI off a second time.
    bDeActivateOnComplete = false;
    bIsActive = false;
    dropNonPersistentNodes();
    // Only a persistent node can still be running at this point. It is marked as interrupted, and
    // the next update moves it to the back of the queue instead of deleting it.
    giveOrderNow(nullptr);
    // Flight assist on; the target speed stays as it was.
    ship->setFlightAssist(true);
    // The player's ship keeps its speed and target, as the player flies on by hand; other ships
    // are brought to a stop.
    if (!ship->isPlayerShip())
    {
        ship->setTargetSpeed(0.0f);
        ship->clearTarget();
    }
}

void ShipAIManager::activateAndEngageTarget()
{
    activate();
    // Given as a direct command, so postureRangeCheck() will not break off the attack because of
    // distance.
    if (PhysicalObject* target = ship->getTarget())
        orderOnObject(target, true, false);
}

// Marks the coming order as a one-off, if the AI was off. Must be called before activate():
// afterwards bIsActive is true and the request would come to nothing. Once set, the mark stays
// until deactivate().
void ShipAIManager::requestDeactivateOnComplete()
{
    if (ship->isPlayerShip() && !bDeActivateOnComplete)
        bDeActivateOnComplete = !bIsActive;
}

void ShipAIManager::setAIPosture(int posture)
{
    // Relies on pursue being the lowest and defend the highest posture value; std::clamp is
    // undefined if the bounds are the wrong way round.
    aiPosture = std::clamp(posture, static_cast<int>(AI_POSTURE_PURSUE), static_cast<int>(AI_POSTURE_DEFEND));
}

// --- Node makers ------------------------------------------------------------------------------------

AINode* ShipAIManager::makeIdleNode()
{
    return new IdleNode(world, ship);
}

AINode* ShipAIManager::makeWaitNode(float seconds)
{
    // A held wait node is given the new time instead of a second one being made, so waits do not
    // pile up in the queue.
    if (auto* held = static_cast<WaitNode*>(findNode(AI_NODE_WAIT)))
    {
        held->setRemaining(seconds);
        return held;
    }
    return new WaitNode(seconds, world, ship);
}

AINode* ShipAIManager::makeTurnNode(const Ogre::Vector3& position)
{
    // The held node is only re-aimed. The cast is unchecked, so each class reporting this type has
    // to derive from TurnToPositionNode.
    if (auto* held = static_cast<TurnToPositionNode*>(findNode(AI_NODE_TURN_TO_POSITION)))
    {
        held->setPosition(position);
        return held;
    }
    switch (ownRuleClass())
    {
    case SHIP_CLASS_FIGHTER:
    case SHIP_CLASS_CORVETTE:
        return new TurnToPositionNode(position, world, ship);
    case SHIP_CLASS_FRIGATE:
        return new FrigateTurnToPositionNode(position, world, ship);
    // Takes in the remaining ship classes, and also -1 from ruleClassOf().
    default:
        return new CapitalTurnToPositionNode(position, world, ship);
    }
}

AINode* ShipAIManager::makeThrustNode(const Ogre::Vector3& position)
{
    if (auto* held = static_cast<ThrustToPositionNode*>(findNode(AI_NODE_THRUST_TO_POSITION)))
    {
        held->setPosition(position);
        return held;
    }
    return new ThrustToPositionNode(position, world, ship);
}

AINode* ShipAIManager::makeMoveAwayNode(PhysicalObject* object)
{
    if (auto* held = static_cast<MoveAwayFromObjectNode*>(findNode(AI_NODE_MOVE_AWAY_FROM_OBJECT)))
    {
        // The node turns to the new object and no longer keeps clear of the former one.
        held->setObject(object);
        return held;
    }
    return new MoveAwayFromObjectNode(object, world, ship);
}

AINode* ShipAIManager::makeReturnToNeutralNode()
{
    return new ReturnToNeutralNode(world, ship);
}

AINode* ShipAIManager::makeRetreatNode()
{
    return new RetreatNode(world, ship);
}

AINode* ShipAIManager::makeGoToObjectNode(PhysicalObject* object)
{
    auto* node = new GoToObjectNode(object, world, ship);
    node->setLongRangeHop(true);
    return node;
}

AINode* ShipAIManager::makeGoToPositionNode(const Ogre::Vector3& position)
{
    return new GoToPositionNode(position, world, ship);
}

AINode* ShipAIManager::makeGoToPositionsNode(const std::vector<Ogre::Vector3>& route)
{
    return new GoToPositionsNode(route, world, ship);
}

AINode* ShipAIManager::makeCollideNode(PhysicalObject* object)
{
    return new CollideWithObjectNode(object, world, ship);
}

AINode* ShipAIManager::makeHoldNode(const Ogre::Vector3& position)
{
    return new HoldPositionNode(position, world, ship);
}

AINode* ShipAIManager::makeDockNode(PhysicalObject* object)
{
    return new DockWithObjectNode(object, world, ship);
}

AINode* ShipAIManager::makeEnterGateNode(PhysicalObject* gate)
{
    return new EnterGateNode(gate, world, ship);
}

AINode* ShipAIManager::makeTravelToPositionNode(const Ogre::Vector3& position)
{
    return new TravelToPositionNode(position, world, ship);
}

AINode* ShipAIManager::makeTravelToObjectNode(PhysicalObject* object)
{
    return new TravelToObjectNode(object, world, ship);
}

AINode* ShipAIManager::makeFollowNode(PhysicalObject* other)
{
    return new FollowNode(other, world, ship);
}

AINode* ShipAIManager::makeFormationFollowNode(PhysicalObject* other)
{
    return new FormationFollowNode(other, world, ship);
}

AINode* ShipAIManager::makePatrolPositionNode(const Ogre::Vector3& position, float radius)
{
    return new PatrolPositionNode(position, radius, world, ship);
}

AINode* ShipAIManager::makePatrolObjectNode(PhysicalObject* object, float radius)
{
    return new PatrolObjectNode(object, radius, world, ship);
}

AINode* ShipAIManager::makeTransportNode(PhysicalObject* supplier, PhysicalObject* destination)
{
    return new TransportShipNode(supplier, destination, world, ship);
}

// The node has to report AI_NODE_ATTACK, because hasAttackOn(), dropAttackNodes() and the queueing
// in orderAttack() recognise attacks by that type.
AINode* ShipAIManager::makeAttackNode(PhysicalObject* object)
{
    return new CapitalShipAttackNode(object, world, ship);
}

AINode* ShipAIManager::makeEvadeNode(PhysicalObject* object)
{
    return new EvadeObjectNode(object, world, ship);
}

// --- Orders -----------------------------------------------------------------------------------------

namespace {
// Both flags are written each time, since a reused node still carries those of its previous order.
void setFlags(AINode* node, bool bDirectCommand, bool bPreserveTarget)
{
    node->setDirectCommand(bDirectCommand);
    node->setPreserveTarget(bPreserveTarget);
}
} // namespace

AINode* ShipAIManager::orderIdle()
{
    clearOrders();
    AINode* node = makeIdleNode();
    orders.push_back(node);
    return node;
}

AINode* ShipAIManager::orderWait(float seconds, bool bAddToRemaining)
{
    // Read before the drop, which could delete the wait node and its time with it. With 3 seconds
    // left, an added wait of 5 gives 8; without adding, the wait is set to 5.
    const float extra = bAddToRemaining ? getRemainingWait() : 0.0f;
    dropTemporaryNodes();
    AINode* node = makeWaitNode(seconds + extra);
    giveOrderNow(node);
    return node;
}

AINode* ShipAIManager::orderRetreat()
{
    dropTemporaryNodes();
    clearOrders();
    AINode* node = makeRetreatNode();
    giveOrderNow(node);
    return node;
}

// Cuts in ahead of the other orders without clearing them, so they go on once the turn is done. On
// a player's ship whose AI is off, the AI is switched on for this order and off again at its end.
AINode* ShipAIManager::orderTurnToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget)
{
    dropTemporaryNodes();
    AINode* node = makeTurnNode(position);
    setFlags(node, bDirectCommand, bPreserveTarget);
    // Tested after the drop, because dropping the last temporary node may just have switched the
    // AI off. The one-off request is then made anew for this order.
    if (!bIsActive)
    {
        requestDeactivateOnComplete();
        activate();
    }
    giveOrderNow(node);
    return node;
}

AINode* ShipAIManager::orderThrustToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget)
{
    dropTemporaryNodes();
    AINode* node = makeThrustNode(position);
    setFlags(node, bDirectCommand, bPreserveTarget);
    if (!bIsActive)
    {
        requestDeactivateOnComplete();
        activate();
    }
    giveOrderNow(node);
    return node;
}

AINode* ShipAIManager::orderMoveAwayFrom(PhysicalObject* object)
{
    if (!object)
        return nullptr;
    AINode* node = makeMoveAwayNode(object);
    // No switch-off is requested here, so an AI turned on by this order stays on after it.
    if (!bIsActive)
        activate();
    giveOrderNow(node);
    return node;
}

AINode* ShipAIManager::orderReturnToNeutral(bool bDirectCommand, bool bPreserveTarget)
{
    dropTemporaryNodes();
    AINode* node = makeReturnToNeutralNode();
    setFlags(node, bDirectCommand, bPreserveTarget);
    if (!bIsActive)
    {
        requestDeactivateOnComplete();
        activate();
    }
    giveOrderNow(node);
    return node;
}

AINode* ShipAIManager::orderGoToObject(PhysicalObject* object, bool bDirectCommand, float distance)
{
    if (!object)
        return nullptr;
    dropTemporaryNodes();
    clearOrders();
    AINode* node = makeGoToObjectNode(object);
    // A distance of 1 or less, such as the 0 passed by the orders on objects, leaves the node's
    // own arrival distance in place. The cast requires makeGoToObjectNode() to return a
    // GoToObjectNode.
    if (distance > 1.0f)
        static_cast<GoToObjectNode*>(node)->setArrivalDistance(distance);
    node->setDirectCommand(bDirectCommand);
    giveOrderNow(node);
    return node;
}

AINode* ShipAIManager::orderGoToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget)
{
    dropTemporaryNodes();
    clearOrders();
    AINode* node = makeGoToPositionNode(position);
    setFlags(node, bDirectCommand, bPreserveTarget);
    if (!bIsActive)
    {
        requestDeactivateOnComplete();
        activate();
    }
    giveOrderNow(node);
    return node;
}

// The route is taken by value: clearOrders() deletes the old nodes, and a reference to points held
// by one of them would dangle before the new node is made.
AINode* ShipAIManager::orderGoToPositions(std::vector<Ogre::Vector3> route, bool bDirectCommand, bool bPreserveTarget)
{
    if (route.empty())
    {
        // A route without a point is no order: the ship keeps what it was doing.
        logMessage("ShipAIManager: \"" + ship->getName() + "\" refuses a route order without points");
        return nullptr;
    }
    dropTemporaryNodes();
    clearOrders();
    AINode* node = makeGoToPositionsNode(route);
    setFlags(node, bDirectCommand, bPreserveTarget);
    if (!bIsActive)
    {
        requestDeactivateOnComplete();
        activate();
    }
    giveOrderNow(node);
    return node;
}

AINode* ShipAIManager::orderHoldPosition(const Ogre::Vector3& position)
{
    dropTemporaryNodes();
    clearOrders();
    AINode* node = makeHoldNode(position);
    giveOrderNow(node);
    return node;
}

AINode* ShipAIManager::orderCollideWith(PhysicalObject* object)
{
    if (!object)
        return nullptr;
    dropTemporaryNodes();
    // Persistent orders survive, unlike with clearOrders(). One that is running is interrupted and
    // waits at the back of the queue.
    dropNonPersistentNodes();
    AINode* node = makeCollideNode(object);
    giveOrderNow(node);
    return node;
}

AINode* ShipAIManager::orderDockWith(PhysicalObject* object)
{
    if (!object)
        return nullptr;
    clearOrders();
    AINode* node = makeDockNode(object);
    // Nothing is running after clearOrders(), so no interrupt is needed. The order starts with the
    // next update, as do the gate, follow and patrol orders below.
    orders.push_back(node);
    return node;
}

AINode* ShipAIManager::orderEnterGate(PhysicalObject* gate)
{
    if (!gate)
        return nullptr;
    clearOrders();
    AINode* node = makeEnterGateNode(gate);
    orders.push_back(node);
    return node;
}

AINode* ShipAIManager::orderFollow(PhysicalObject* other)
{
    if (!other)
        return nullptr;
    clearOrders();
    // Ships with primary weapons fly in formation with the other; unarmed ones just follow it.
    AINode* node = ship->hasPrimaryWeapons() ? makeFormationFollowNode(other) : makeFollowNode(other);
    orders.push_back(node);
    return node;
}

AINode* ShipAIManager::orderPatrolPosition(const Ogre::Vector3& position, float radius)
{
    clearOrders();
    AINode* node = makePatrolPositionNode(position, radius);
    orders.push_back(node);
    return node;
}

AINode* ShipAIManager::orderPatrolObject(PhysicalObject* object, float radius)
{
    if (!object)
        return nullptr;
    clearOrders();
    AINode* node = makePatrolObjectNode(object, radius);
    orders.push_back(node);
    return node;
}

// Returns false, with the orders untouched, if the ship has no gravity drive. Otherwise the jump
// cuts in front, and a running order that is not temporary resumes after it.
bool ShipAIManager::gravityTravelToPosition(const Ogre::Vector3& position)
{
    const ShipDefinition* definition = ship->getShipDefinition();
    if (!definition || !definition->bGravityDrive)
        return false;
    dropTemporaryNodes();
    giveOrderNow(makeTravelToPositionNode(position));
    return true;
}

void ShipAIManager::gravityTravelToObject(PhysicalObject* object)
{
    if (!object || !currentNode)
        return;
    const bool attacking = currentNode->isAttackNode();
    // A direct command may always travel this way. Without one, an attack needs the pursue
    // posture, and any other order needs a ship outside the player faction kind. So an undirected
    // patrol of a player faction ship stays at normal flight.
    const bool allowed = currentNode->isDirectCommand() || (attacking && aiPosture == AI_POSTURE_PURSUE) ||
                         (!attacking && ship->getFactionKind() != PLAYER_FACTION_KIND);
    const ShipDefinition* definition = ship->getShipDefinition();
    if (!allowed || !definition || !definition->bGravityDrive)
        return;
    dropTemporaryNodes();
    giveOrderNow(makeTravelToObjectNode(object));
}

AINode* ShipAIManager::orderAttack(PhysicalObject* object, bool bQueue)
{
    // Null here means that no new order was made, also when an attack on the object is already
    // held.
    if (!object || hasAttackOn(object))
        return nullptr;
    dropTemporaryNodes();
    AINode* node = makeAttackNode(object);
    if (!bQueue)
    {
        // Older attacks go before the new one is queued; in the reverse order the new node would
        // match and be deleted too. Orders of other kinds stay.
        dropAttackNodes();
        giveOrderNow(node);
        return node;
    }
    if (!currentNode)
        orders.push_front(node);
    else if (currentNode->getType() == AI_NODE_ATTACK)
    {
        // After the attacks already waiting at the front, before anything else.
        auto place = std::find_if(orders.begin(), orders.end(),
                                  [](const AINode* queued) { return queued->getType() != AI_NODE_ATTACK; });
        // With an attack on A running and attack B, patrol P queued, a new attack C gives B, C, P.
        // Attacks are thus fought in the order given, and the patrol waits for the last.
        orders.insert(place, node);
    }
    else
        giveOrderNow(node);
    return node;
}

// --- Orders on objects ------------------------------------------------------------------------------

AINode* ShipAIManager::orderOnObject(PhysicalObject* object, bool bDirectCommand, bool bQueue)
{
    if (!object || object == ship)
        return nullptr;
    // The player's one-off order: the object only becomes the target.
    if (currentNode && bDeActivateOnComplete)
    {
        ship->setTarget(object);
        return nullptr;
    }
    if (hasOrderOnObject(object))
        return nullptr;
    AINode* node = nullptr;
    // The orders called here are virtual where roles differ: ore drones replace the one on
    // asteroids, capture ships the one on asteroid bases.
    switch (object->getType())
    {
    case OBJECT_SUN:
        node = orderOnSun(object);
        break;
    case OBJECT_PLANET:
        node = orderOnPlanet(object);
        break;
    case OBJECT_STATION:
        node = orderOnStation(object, bQueue);
        break;
    case OBJECT_GATE:
        node = orderOnGate(object);
        break;
    case OBJECT_ASTEROID_BASE:
        node = orderOnAsteroidBase(object);
        break;
    case OBJECT_SHIP:
        node = orderOnShip(object, bQueue);
        break;
    case OBJECT_CARGO_POD:
        node = orderOnCargoPod(object, bQueue);
        break;
    case OBJECT_ASTEROID:
        node = orderOnAsteroid(object);
        break;
    default:
        // Missiles, the sun keep, debris: nothing to order.
        return nullptr;
    }
    // Replaces the false that the go-to orders pass along. The node has only been queued so far,
    // so the flag is in place before its start().
    if (node)
        node->setDirectCommand(bDirectCommand);
    return node;
}

namespace {
bool armed(const Ship* ship)
{
    return ship->hasPrimaryWeapons();
}
} // namespace

AINode* ShipAIManager::orderOnSun(PhysicalObject* object)
{
    return armed(ship) ? orderPatrolObject(object, PATROL_OBJECT_RADIUS) : orderGoToObject(object, false, 0.0f);
}

AINode* ShipAIManager::orderOnPlanet(PhysicalObject* object)
{
    return armed(ship) ? orderPatrolObject(object, PATROL_OBJECT_RADIUS) : orderGoToObject(object, false, 0.0f);
}

AINode* ShipAIManager::orderOnAsteroidBase(PhysicalObject* object)
{
    return armed(ship) ? orderPatrolObject(object, PATROL_OBJECT_RADIUS) : orderGoToObject(object, false, 0.0f);
}

AINode* ShipAIManager::orderOnAsteroid(PhysicalObject* object)
{
    return armed(ship) ? orderPatrolObject(object, PATROL_OBJECT_RADIUS) : orderGoToObject(object, false, 0.0f);
}

AINode* ShipAIManager::orderOnGate(PhysicalObject* gate)
{
    const auto* asGate = dynamic_cast<const Gate*>(gate);
    // A gate in another state, or an object that is not a Gate, is treated like any other place:
    // patrolled by armed ships, approached by the rest.
    if (asGate && asGate->getStatus() == GATE_ACTIVE)
        return orderEnterGate(gate);
    return armed(ship) ? orderPatrolObject(gate, PATROL_OBJECT_RADIUS) : orderGoToObject(gate, false, 0.0f);
}

AINode* ShipAIManager::orderOnStation(PhysicalObject* station, bool bQueue)
{
    // Only an armed ship attacks a station; a hangar alone is not enough here, unlike in
    // orderOnShip().
    if (armed(ship) && ship->relationTo(station->getFaction()) == RELATION_HOSTILE)
        return orderAttack(station, bQueue);
    return armed(ship) ? orderPatrolObject(station, PATROL_OBJECT_RADIUS) : orderGoToObject(station, false, 0.0f);
}

AINode* ShipAIManager::orderOnShip(PhysicalObject* other, bool bQueue)
{
    const int relation = ship->relationTo(other->getFaction());
    // A carrier without primary weapons may attack as well, since a hangar counts. Friendly ships
    // are followed, and whatever is left gets a go-to order.
    if (relation == RELATION_HOSTILE && (armed(ship) || ship->hasHangar()))
        return orderAttack(other, bQueue);
    if (relation == RELATION_FRIENDLY)
        return orderFollow(other);
    return orderGoToObject(other, false, 0.0f);
}

// The queue flag is ignored: the go-to order replaces the orders held so far.
AINode* ShipAIManager::orderOnCargoPod(PhysicalObject* pod, bool)
{
    return orderGoToObject(pod, false, 0.0f);
}

// --- Queries ----------------------------------------------------------------------------------------

std::string ShipAIManager::getStatusText() const
{
    return currentNode ? currentNode->getDescription() : "No orders";
}

int ShipAIManager::getCurrentOrderType() const
{
    return currentNode ? currentNode->getType() : AI_NODE_NONE;
}

bool ShipAIManager::isCurrentOrderDirect() const
{
    return currentNode && currentNode->isDirectCommand();
}

void ShipAIManager::getRoute(std::vector<Ogre::Vector3>& route) const
{
    // The caller's vector is emptied first, so it ends up empty when no go-to-position order is
    // running. Queued orders are not looked at.
    route.clear();
    if (!currentNode)
        return;
    if (currentNode->getType() == AI_NODE_GO_TO_POSITIONS)
        route = static_cast<const GoToPositionsNode*>(currentNode)->getRoute();
    else if (currentNode->getType() == AI_NODE_GO_TO_POSITION)
        route.push_back(static_cast<const GoToPositionNode*>(currentNode)->getFinalDestination());
}

std::vector<Ogre::Vector3> ShipAIManager::getRoute() const
{
    std::vector<Ogre::Vector3> route;
    getRoute(route);
    return route;
}

// Only a running turn counts, not a queued one. The zero vector is also a possible position, so
// getCurrentOrderType() is needed to tell the two apart.
Ogre::Vector3 ShipAIManager::getTurnToPosition() const
{
    if (currentNode && currentNode->getType() == AI_NODE_TURN_TO_POSITION)
        return static_cast<const TurnToPositionNode*>(currentNode)->getPosition();
    return Ogre::Vector3::ZERO;
}

Ogre::Vector3 ShipAIManager::getThrustToPosition() const
{
    if (currentNode && currentNode->getType() == AI_NODE_THRUST_TO_POSITION)
        return static_cast<const ThrustToPositionNode*>(currentNode)->getPosition();
    return Ogre::Vector3::ZERO;
}

Ogre::Vector3 ShipAIManager::getPatrolCentre() const
{
    // Both patrol types go through the same unchecked cast here and in getPatrolRadius(), so the
    // object patrol node has to derive from PatrolPositionNode.
    if (currentNode && (currentNode->getType() == AI_NODE_PATROL_POSITION ||
                        currentNode->getType() == AI_NODE_PATROL_OBJECT))
        return static_cast<const PatrolPositionNode*>(currentNode)->getPatrolCentre();
    return Ogre::Vector3::ZERO;
}

float ShipAIManager::getPatrolRadius() const
{
    if (currentNode && (currentNode->getType() == AI_NODE_PATROL_POSITION ||
                        currentNode->getType() == AI_NODE_PATROL_OBJECT))
        return static_cast<const PatrolPositionNode*>(currentNode)->getPatrolRadius();
    return 0.0f;
}

// False while the dock order is still queued, so directly after orderDockWith() it stays false
// until an update has started the node. It is also false while the AI is off.
bool ShipAIManager::isDockingWith(const PhysicalObject* object) const
{
    return bIsActive && object && currentNode && currentNode->getType() == AI_NODE_DOCK_WITH_OBJECT &&
           currentNode->isTargeting(object);
}
