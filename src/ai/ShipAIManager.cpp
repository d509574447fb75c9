// STAND-IN until the ship AI's own code is written. The queue rules (give now, interrupt, re-queue,
// drop, finish) are the real ones; the behaviour of each order is reduced to plain steering.
#include "ai/ShipAIManager.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "common/Log.h"
#include "common/XmlValues.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"

namespace {

// Repeated contacts with one object before the ship backs off from it.
constexpr int BUMPS_BEFORE_BACKING_OFF = 15;
// A position order counts as reached within this distance (or the ship's own size, if larger).
constexpr float MIN_ARRIVAL = 20.0f;
// Extra room kept to an object a go-to-object order approaches.
constexpr float OBJECT_CLEARANCE = 50.0f;
// Outside this cone (degrees) the ship slows down to turn before it speeds up again.
constexpr float STEER_CONE = 30.0f;
constexpr float TURNING_THROTTLE = 0.25f;
// A move-away order is done this far beyond both ships' reach.
constexpr float MOVE_AWAY_MARGIN = 100.0f;
constexpr int PLAYER_SIDE = 1;

bool isPersistentType(int type)
{
    switch (type)
    {
    case AI_NODE_GO_TO_POSITION:
    case AI_NODE_GO_TO_POSITIONS:
    case AI_NODE_FOLLOW:
    case AI_NODE_FORMATION_FOLLOW:
    case AI_NODE_PATROL_POSITION:
    case AI_NODE_PATROL_OBJECT:
    case AI_NODE_CARGO:
        return true;
    default:
        return false;
    }
}

bool isTemporaryType(int type)
{
    return type == AI_NODE_RETURN_TO_NEUTRAL || type == AI_NODE_MOVE_AWAY_FROM_OBJECT || type == AI_NODE_EVADE_OBJECT;
}

// Orders whose start lets go of the ship's target unless told to keep it.
bool releasesTargetOnStart(int type)
{
    switch (type)
    {
    case AI_NODE_IDLE:
    case AI_NODE_GO_TO_POSITION:
    case AI_NODE_GO_TO_POSITIONS:
    case AI_NODE_GO_TO_OBJECT:
    case AI_NODE_PATROL_POSITION:
    case AI_NODE_PATROL_OBJECT:
        return true;
    default:
        return false;
    }
}

// The save key of an order's position, or null for orders without one.
const char* positionKey(int type)
{
    switch (type)
    {
    case AI_NODE_HOLD_POSITION:
        return "holdPosition";
    case AI_NODE_TURN_TO_POSITION:
        return "turnToPosition";
    case AI_NODE_GO_TO_POSITION:
        return "goToPosition";
    case AI_NODE_THRUST_TO_POSITION:
        return "thrustToPosition";
    case AI_NODE_TRAVEL_TO_POSITION:
        return "finalPosition";
    case AI_NODE_PATROL_POSITION:
        return "patrolPosition";
    default:
        return nullptr;
    }
}

// The save key of an order's object, or null for orders without one.
const char* objectKey(int type)
{
    switch (type)
    {
    case AI_NODE_GO_TO_OBJECT:
        return "goToObject";
    case AI_NODE_COLLIDE_WITH_OBJECT:
        return "collideObject";
    case AI_NODE_DOCK_WITH_OBJECT:
        return "dockWithObject";
    case AI_NODE_ENTER_GATE:
        return "gateToBeEntered";
    case AI_NODE_TRAVEL_TO_OBJECT:
        return "finalObject";
    case AI_NODE_FOLLOW:
    case AI_NODE_FORMATION_FOLLOW:
        return "followShip";
    case AI_NODE_PATROL_OBJECT:
        return "patrolObject";
    case AI_NODE_ATTACK:
        return "target";
    default:
        return nullptr;
    }
}

// Each route point of a route order: the real node keeps no route in the save, so a loaded route
// order would be lost; the points go in under their own key, which older readers skip.
constexpr const char* ROUTE_KEY = "routePosition";

std::string elementName(const rapidxml::xml_node<char>* element)
{
    return std::string(element->name(), element->name_size());
}

} // namespace

// --- Order records ----------------------------------------------------------------------------------

std::string AIOrder::getDescription() const
{
    const std::string objectName = object ? object->getDisplayName() : std::string("nothing");
    switch (type)
    {
    case AI_NODE_IDLE:
        return "Idle";
    case AI_NODE_WAIT:
        return "Waiting";
    case AI_NODE_HOLD_POSITION:
        return "Holding position";
    case AI_NODE_TURN_TO_POSITION:
        return "Turning";
    case AI_NODE_GO_TO_POSITION:
        return "Going to position";
    case AI_NODE_GO_TO_POSITIONS:
        return "Following route";
    case AI_NODE_THRUST_TO_POSITION:
        return "Thrusting to position";
    case AI_NODE_MOVE_AWAY_FROM_OBJECT:
        return "Moving away from " + objectName;
    case AI_NODE_GO_TO_OBJECT:
        return "Going to " + objectName;
    case AI_NODE_COLLIDE_WITH_OBJECT:
        return "Collecting " + objectName;
    case AI_NODE_DOCK_WITH_OBJECT:
        return "Docking with " + objectName;
    case AI_NODE_ENTER_GATE:
        return "Entering " + objectName;
    case AI_NODE_TRAVEL_TO_POSITION:
        return "Travelling to position";
    case AI_NODE_TRAVEL_TO_OBJECT:
        return "Travelling to " + objectName;
    case AI_NODE_FOLLOW:
    case AI_NODE_FORMATION_FOLLOW:
        return "Following " + objectName;
    case AI_NODE_PATROL_POSITION:
        return "Patrolling";
    case AI_NODE_PATROL_OBJECT:
        return "Patrolling " + objectName;
    case AI_NODE_ATTACK:
        return "Attacking " + objectName;
    case AI_NODE_RETREAT:
        return "Retreating";
    case AI_NODE_RETURN_TO_NEUTRAL:
        return "Returning to neutral";
    default:
        return "Undefined";
    }
}

// --- Construction -----------------------------------------------------------------------------------

ShipAIManager::ShipAIManager(WorldManager* world, Ship* ship) : world(world), ship(ship) {}

ShipAIManager::~ShipAIManager()
{
    delete currentNode;
    for (AIOrder* order : orders)
        delete order;
}

// --- Frame update -----------------------------------------------------------------------------------

void ShipAIManager::update(float frameTime)
{
    dt = frameTime;
    if (currentNode)
    {
        if (currentNode->bInterrupted)
        {
            switchAfterInterrupt();
            return;
        }
        if (runOrder(*currentNode, dt))
            finishCurrent();
    }
    else
        startNext();
    if (attackerTimer > 0.0f)
        attackerTimer -= dt;
}

void ShipAIManager::switchAfterInterrupt()
{
    AIOrder* interrupted = currentNode;
    currentNode = nullptr;
    interrupted->bInterrupted = false;
    AIOrder* next = nullptr;
    if (!orders.empty())
    {
        next = orders.front();
        orders.pop_front();
    }
    if (interrupted->bTemporary)
        delete interrupted;
    else if (interrupted->bPersistent)
        orders.push_back(interrupted);
    else
        orders.push_front(interrupted);
    if (next)
    {
        currentNode = next;
        startOrder(next);
    }
}

void ShipAIManager::startOrder(AIOrder* order)
{
    order->bStarted = true;
    order->bInterrupted = false;
    order->bumpCount = 0;
    order->lastBumped = nullptr;
    if (releasesTargetOnStart(order->type) && !order->bPreserveTarget)
        ship->clearTarget();
    if (order->type == AI_NODE_ATTACK && order->object)
        ship->setTarget(order->object);
}

bool ShipAIManager::startNext()
{
    if (orders.empty())
        return true;
    currentNode = orders.front();
    orders.pop_front();
    startOrder(currentNode);
    return false;
}

void ShipAIManager::finishCurrent()
{
    if (!currentNode)
        return;
    const bool wasTemporary = currentNode->bTemporary;
    delete currentNode;
    currentNode = nullptr;
    if (!ship->isPlayerShip())
        return;
    if (wasTemporary && !orders.empty())
        return;
    if (bDeActivateOnComplete)
        deactivate();
}

// --- Steering ---------------------------------------------------------------------------------------

float ShipAIManager::arrivalDistance(const AIOrder& order) const
{
    if (order.object)
        return order.radius > 1.0f ? order.radius
                                   : order.object->getRadius() + ship->getRadius() + OBJECT_CLEARANCE;
    return std::max(MIN_ARRIVAL, ship->getRadius());
}

void ShipAIManager::stopShip()
{
    ship->setTargetSpeed(0.0f);
}

bool ShipAIManager::steerToward(const Ogre::Vector3& point, float arrival)
{
    const float distance = ship->getPosition().distance(point);
    if (distance <= arrival)
    {
        stopShip();
        return true;
    }
    const Ogre::Vector3 angles = ship->getAnglesToPoint(point);
    ship->turnTowardPoint(point);
    // Slow in the last stretch so the ship stops near the point instead of overshooting it.
    float speed = std::min(ship->getMaxSpeed(), std::max(1.0f, distance - arrival));
    if (std::fabs(angles.x) > STEER_CONE || std::fabs(angles.y) > STEER_CONE)
        speed *= TURNING_THROTTLE;
    ship->setTargetSpeed(speed);
    return false;
}

bool ShipAIManager::runOrder(AIOrder& order, float frameTime)
{
    switch (order.type)
    {
    case AI_NODE_WAIT:
        order.waitTime -= frameTime;
        return order.waitTime <= 0.0f;
    case AI_NODE_TURN_TO_POSITION:
        return order.positions.empty() || ship->turnTowardPoint(order.positions.front());
    case AI_NODE_GO_TO_POSITION:
    case AI_NODE_THRUST_TO_POSITION:
    case AI_NODE_TRAVEL_TO_POSITION:
        return order.positions.empty() || steerToward(order.positions.front(), arrivalDistance(order));
    case AI_NODE_GO_TO_POSITIONS:
        while (!order.positions.empty() && steerToward(order.positions.front(), arrivalDistance(order)))
            order.positions.erase(order.positions.begin());
        return order.positions.empty();
    case AI_NODE_GO_TO_OBJECT:
    case AI_NODE_TRAVEL_TO_OBJECT:
        return !order.object || steerToward(order.object->getPosition(), arrivalDistance(order));
    case AI_NODE_ENTER_GATE:
        // The gate takes the ship once it passes the gate's plane; until then it flies straight in.
        if (order.object)
            steerToward(order.object->getPosition(), 0.0f);
        return !order.object;
    case AI_NODE_MOVE_AWAY_FROM_OBJECT:
    {
        if (!order.object)
            return true;
        const Ogre::Vector3 away = ship->getPosition() - order.object->getPosition();
        const float reach = order.object->getRadius() + ship->getRadius() + MOVE_AWAY_MARGIN;
        if (away.length() > reach)
            return true;
        const Ogre::Vector3 direction = away.isZeroLength() ? ship->getOrientation() * Ogre::Vector3::UNIT_Z
                                                             : away.normalisedCopy();
        steerToward(ship->getPosition() + direction * reach * 2.0f, 0.0f);
        return false;
    }
    default:
        // Every other order is kept as the running order until it is finished or replaced.
        return false;
    }
}

// --- Queue ------------------------------------------------------------------------------------------

AIOrder* ShipAIManager::findNode(int type) const
{
    if (currentNode && currentNode->type == type)
        return currentNode;
    for (AIOrder* order : orders)
        if (order->type == type)
            return order;
    return nullptr;
}

AIOrder* ShipAIManager::makeOrder(int type, bool bDirectCommand, bool bPreserveTarget)
{
    auto* order = new AIOrder(type);
    order->bDirectCommand = bDirectCommand;
    order->bPreserveTarget = bPreserveTarget;
    order->bPersistent = isPersistentType(type);
    order->bTemporary = isTemporaryType(type);
    return order;
}

AIOrder* ShipAIManager::reuseOrMake(int type)
{
    if (AIOrder* held = findNode(type))
        return held;
    return makeOrder(type, false, false);
}

void ShipAIManager::giveOrderNow(AIOrder* order)
{
    if (order && order == currentNode)
        return;
    if (currentNode)
        currentNode->bInterrupted = true;
    if (!order)
        return;
    orders.erase(std::remove(orders.begin(), orders.end(), order), orders.end());
    orders.push_front(order);
}

void ShipAIManager::queueOrder(AIOrder* order)
{
    orders.push_back(order);
}

template <typename Match>
void ShipAIManager::dropMatching(Match match)
{
    if (currentNode && match(*currentNode))
        finishCurrent();
    for (auto it = orders.begin(); it != orders.end();)
    {
        if (match(**it))
        {
            delete *it;
            it = orders.erase(it);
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

void ShipAIManager::clearOrders()
{
    finishCurrentOrder();
    while (!orders.empty())
    {
        delete orders.front();
        orders.pop_front();
    }
}

void ShipAIManager::dropTargetedOrders()
{
    dropMatching([](const AIOrder& order) { return order.object != nullptr; });
    ship->clearTarget();
}

void ShipAIManager::dropTemporaryNodes()
{
    dropMatching([](const AIOrder& order) { return order.bTemporary; });
}

void ShipAIManager::dropNonPersistentNodes()
{
    dropMatching([](const AIOrder& order) { return !order.bPersistent; });
}

void ShipAIManager::dropOrdersOn(PhysicalObject* object)
{
    if (object)
        dropMatching([object](const AIOrder& order) { return order.isTargeting(object); });
}

void ShipAIManager::cancelWait()
{
    dropMatching([](const AIOrder& order) { return order.type == AI_NODE_WAIT; });
}

bool ShipAIManager::hasOrderOnObject(const PhysicalObject* object) const
{
    if (currentNode && currentNode->isTargeting(object))
        return true;
    return std::any_of(orders.begin(), orders.end(), [object](const AIOrder* order) { return order->isTargeting(object); });
}

// --- Switching the AI -------------------------------------------------------------------------------

void ShipAIManager::activate()
{
    bIsActive = true;
    ship->setFlightAssist(true);
}

void ShipAIManager::deactivate()
{
    // Cleared first: dropping the running order must not switch the AI off a second time.
    bDeActivateOnComplete = false;
    bIsActive = false;
    dropNonPersistentNodes();
    giveOrderNow(nullptr);
    // Flight assist on; the target speed stays as it was.
    ship->setFlightAssist(true);
    if (!ship->isPlayerShip())
    {
        ship->setTargetSpeed(0.0f);
        ship->clearTarget();
    }
}

void ShipAIManager::activateAndEngageTarget()
{
    activate();
    if (PhysicalObject* target = ship->getTarget())
        orderOnObject(target, true, false);
}

void ShipAIManager::requestDeactivateOnComplete()
{
    if (ship->isPlayerShip() && !bDeActivateOnComplete)
        bDeActivateOnComplete = !bIsActive;
}

// --- Orders -----------------------------------------------------------------------------------------

AIOrder* ShipAIManager::orderTurnToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget)
{
    dropTemporaryNodes();
    requestDeactivateOnComplete();
    AIOrder* order = reuseOrMake(AI_NODE_TURN_TO_POSITION);
    order->positions = {position};
    order->bDirectCommand = bDirectCommand;
    order->bPreserveTarget = bPreserveTarget;
    if (!bIsActive)
        activate();
    giveOrderNow(order);
    return order;
}

AIOrder* ShipAIManager::orderThrustToPosition(const Ogre::Vector3& position, bool bDirectCommand,
                                              bool bPreserveTarget)
{
    dropTemporaryNodes();
    requestDeactivateOnComplete();
    AIOrder* order = reuseOrMake(AI_NODE_THRUST_TO_POSITION);
    order->positions = {position};
    order->bDirectCommand = bDirectCommand;
    order->bPreserveTarget = bPreserveTarget;
    if (!bIsActive)
        activate();
    giveOrderNow(order);
    return order;
}

AIOrder* ShipAIManager::orderGoToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget)
{
    dropTemporaryNodes();
    clearOrders();
    requestDeactivateOnComplete();
    AIOrder* order = makeOrder(AI_NODE_GO_TO_POSITION, bDirectCommand, bPreserveTarget);
    order->positions = {position};
    if (!bIsActive)
        activate();
    giveOrderNow(order);
    return order;
}

AIOrder* ShipAIManager::orderGoToPositions(std::vector<Ogre::Vector3> route, bool bDirectCommand,
                                           bool bPreserveTarget)
{
    dropTemporaryNodes();
    clearOrders();
    requestDeactivateOnComplete();
    AIOrder* order = makeOrder(AI_NODE_GO_TO_POSITIONS, bDirectCommand, bPreserveTarget);
    order->positions = std::move(route);
    if (!bIsActive)
        activate();
    giveOrderNow(order);
    return order;
}

AIOrder* ShipAIManager::orderGoToObject(PhysicalObject* object, bool bDirectCommand, float distance)
{
    if (!object)
        return nullptr;
    dropTemporaryNodes();
    clearOrders();
    AIOrder* order = makeOrder(AI_NODE_GO_TO_OBJECT, bDirectCommand, false);
    order->object = object;
    order->radius = distance > 1.0f ? distance : 0.0f;
    giveOrderNow(order);
    return order;
}

AIOrder* ShipAIManager::orderMoveAwayFrom(PhysicalObject* object)
{
    if (!object)
        return nullptr;
    AIOrder* order = reuseOrMake(AI_NODE_MOVE_AWAY_FROM_OBJECT);
    order->object = object;
    if (!bIsActive)
        activate();
    giveOrderNow(order);
    return order;
}

AIOrder* ShipAIManager::orderReturnToNeutral(bool bDirectCommand, bool bPreserveTarget)
{
    dropTemporaryNodes();
    requestDeactivateOnComplete();
    AIOrder* order = makeOrder(AI_NODE_RETURN_TO_NEUTRAL, bDirectCommand, bPreserveTarget);
    giveOrderNow(order);
    if (!bIsActive)
        activate();
    return order;
}

AIOrder* ShipAIManager::orderHoldPosition(const Ogre::Vector3& position)
{
    dropTemporaryNodes();
    clearOrders();
    AIOrder* order = makeOrder(AI_NODE_HOLD_POSITION, false, false);
    order->positions = {position};
    giveOrderNow(order);
    return order;
}

AIOrder* ShipAIManager::orderRetreat()
{
    dropTemporaryNodes();
    clearOrders();
    AIOrder* order = makeOrder(AI_NODE_RETREAT, false, false);
    giveOrderNow(order);
    return order;
}

AIOrder* ShipAIManager::orderPatrolPosition(const Ogre::Vector3& position, float radius)
{
    clearOrders();
    AIOrder* order = makeOrder(AI_NODE_PATROL_POSITION, false, false);
    order->positions = {position};
    order->radius = radius;
    queueOrder(order);
    return order;
}

AIOrder* ShipAIManager::orderPatrolObject(PhysicalObject* object, float radius)
{
    if (!object)
        return nullptr;
    clearOrders();
    AIOrder* order = makeOrder(AI_NODE_PATROL_OBJECT, false, false);
    order->object = object;
    order->radius = radius;
    queueOrder(order);
    return order;
}

AIOrder* ShipAIManager::orderIdle()
{
    clearOrders();
    AIOrder* order = makeOrder(AI_NODE_IDLE, false, false);
    queueOrder(order);
    return order;
}

AIOrder* ShipAIManager::orderDockWith(PhysicalObject* object)
{
    if (!object)
        return nullptr;
    clearOrders();
    AIOrder* order = makeOrder(AI_NODE_DOCK_WITH_OBJECT, false, false);
    order->object = object;
    queueOrder(order);
    return order;
}

AIOrder* ShipAIManager::orderAttack(PhysicalObject* object, bool bQueue)
{
    if (!object)
        return nullptr;
    auto isAttackOn = [object](const AIOrder* order) { return order->type == AI_NODE_ATTACK && order->object == object; };
    if ((currentNode && isAttackOn(currentNode)) || std::any_of(orders.begin(), orders.end(), isAttackOn))
        return nullptr;
    AIOrder* order = makeOrder(AI_NODE_ATTACK, false, false);
    order->object = object;
    if (!bQueue)
    {
        giveOrderNow(order);
        return order;
    }
    // After the attacks already waiting at the front, before anything else.
    auto place = std::find_if(orders.begin(), orders.end(),
                              [](const AIOrder* queued) { return queued->type != AI_NODE_ATTACK; });
    orders.insert(place, order);
    return order;
}

AIOrder* ShipAIManager::orderFollow(PhysicalObject* object)
{
    if (!object)
        return nullptr;
    dropTemporaryNodes();
    AIOrder* order = makeOrder(AI_NODE_FOLLOW, false, false);
    order->object = object;
    giveOrderNow(order);
    return order;
}

AIOrder* ShipAIManager::orderWait(float seconds, bool extend)
{
    dropTemporaryNodes();
    AIOrder* order = findNode(AI_NODE_WAIT);
    if (order)
        order->waitTime = extend ? order->waitTime + seconds : seconds;
    else
    {
        order = makeOrder(AI_NODE_WAIT, false, false);
        order->waitTime = seconds;
    }
    giveOrderNow(order);
    return order;
}

void ShipAIManager::orderOnObject(PhysicalObject* object, bool bDirectCommand, bool bQueue)
{
    if (!object || object == ship)
        return;
    // The player's one-off order: the object only becomes the target.
    if (bDeActivateOnComplete && currentNode)
    {
        ship->setTarget(object);
        return;
    }
    int type = AI_NODE_GO_TO_OBJECT;
    const bool hostile = ship->isHostileTo(object->getFaction());
    switch (object->getType())
    {
    case OBJECT_SUN:
    case OBJECT_PLANET:
    case OBJECT_ASTEROID_BASE:
    case OBJECT_ASTEROID:
    case OBJECT_CARGO_POD:
        break;
    case OBJECT_GATE:
        type = AI_NODE_ENTER_GATE;
        break;
    case OBJECT_STATION:
        if (hostile && ship->hasWeapons())
            type = AI_NODE_ATTACK;
        break;
    case OBJECT_SHIP:
        if (hostile && ship->hasWeapons())
            type = AI_NODE_ATTACK;
        else if (object->getFactionID() == ship->getFactionID())
            type = AI_NODE_FOLLOW;
        break;
    default:
        // Missiles, the sun keep, debris: nothing to order.
        return;
    }
    if (type == AI_NODE_ATTACK)
    {
        if (AIOrder* attack = orderAttack(object, bQueue))
            attack->bDirectCommand = bDirectCommand;
        return;
    }
    if (!bQueue)
        dropTemporaryNodes();
    AIOrder* order = makeOrder(type, bDirectCommand, false);
    order->object = object;
    if (bQueue)
        queueOrder(order);
    else
        giveOrderNow(order);
}

bool ShipAIManager::gravityTravelToPosition(const Ogre::Vector3& position)
{
    const ShipDefinition* definition = ship->getShipDefinition();
    if (!definition || !definition->bGravityDrive)
        return false;
    dropTemporaryNodes();
    AIOrder* order = makeOrder(AI_NODE_TRAVEL_TO_POSITION, false, false);
    order->positions = {position};
    giveOrderNow(order);
    return true;
}

void ShipAIManager::gravityTravelToObject(PhysicalObject* object)
{
    if (!object)
        return;
    const bool attacking = currentNode && currentNode->type == AI_NODE_ATTACK;
    const bool allowed = (currentNode && currentNode->bDirectCommand) ||
                         (!attacking && ship->getFactionKind() != PLAYER_SIDE) ||
                         (attacking && aiPosture == AI_POSTURE_PURSUE);
    if (!allowed)
        return;
    AIOrder* order = makeOrder(AI_NODE_TRAVEL_TO_OBJECT, currentNode && currentNode->bDirectCommand, false);
    order->object = object;
    giveOrderNow(order);
}

// --- Queries ----------------------------------------------------------------------------------------

std::string ShipAIManager::getStatusText() const
{
    return currentNode ? currentNode->getDescription() : "No orders";
}

int ShipAIManager::getCurrentOrderType() const
{
    return currentNode ? currentNode->type : AI_NODE_NONE;
}

bool ShipAIManager::isCurrentOrderDirect() const
{
    return currentNode && currentNode->bDirectCommand;
}

void ShipAIManager::getRoute(std::vector<Ogre::Vector3>& route) const
{
    route.clear();
    if (currentNode && (currentNode->type == AI_NODE_GO_TO_POSITIONS || currentNode->type == AI_NODE_GO_TO_POSITION))
        route = currentNode->positions;
}

std::vector<Ogre::Vector3> ShipAIManager::getRoute() const
{
    std::vector<Ogre::Vector3> route;
    getRoute(route);
    return route;
}

Ogre::Vector3 ShipAIManager::getTurnToPosition() const
{
    if (currentNode && currentNode->type == AI_NODE_TURN_TO_POSITION && !currentNode->positions.empty())
        return currentNode->positions.front();
    return Ogre::Vector3::ZERO;
}

Ogre::Vector3 ShipAIManager::getThrustToPosition() const
{
    if (currentNode && currentNode->type == AI_NODE_THRUST_TO_POSITION && !currentNode->positions.empty())
        return currentNode->positions.front();
    return Ogre::Vector3::ZERO;
}

Ogre::Vector3 ShipAIManager::getPatrolCentre() const
{
    if (!currentNode)
        return Ogre::Vector3::ZERO;
    if (currentNode->type == AI_NODE_PATROL_POSITION && !currentNode->positions.empty())
        return currentNode->positions.front();
    if (currentNode->type == AI_NODE_PATROL_OBJECT && currentNode->object)
        return currentNode->object->getPosition();
    return Ogre::Vector3::ZERO;
}

float ShipAIManager::getPatrolRadius() const
{
    if (currentNode && (currentNode->type == AI_NODE_PATROL_POSITION || currentNode->type == AI_NODE_PATROL_OBJECT))
        return currentNode->radius;
    return 0.0f;
}

bool ShipAIManager::isDockingWith(const PhysicalObject* object) const
{
    return bIsActive && currentNode && currentNode->type == AI_NODE_DOCK_WITH_OBJECT && object &&
           currentNode->object == object;
}

// --- Reactions --------------------------------------------------------------------------------------

void ShipAIManager::onObjectRemoved(PhysicalObject* object)
{
    if (!object)
        return;
    dropOrdersOn(object);
    if (ship->getTarget() == object)
        ship->clearTarget();
}

void ShipAIManager::onShipHit(PhysicalObject* attacker, PhysicalObject* aimedAt)
{
    if (!bIsActive || attackerTimer > 0.0f || !attacker || aimedAt != ship)
        return;
    if (attacker->getFactionID() == ship->getFactionID())
        return;
    if (currentNode && currentNode->bDirectCommand)
        return;
    attackerTimer = attackerTimerReset;
    reactToAttacker(attacker);
}

void ShipAIManager::onShipCollision(PhysicalObject* object)
{
    if (!object || !currentNode)
        return;
    AIOrder& order = *currentNode;
    if (object != order.lastBumped)
    {
        order.bumpCount = 0;
        order.lastBumped = object;
        return;
    }
    if (++order.bumpCount < BUMPS_BEFORE_BACKING_OFF)
        return;
    order.bumpCount = 0;
    order.lastBumped = nullptr;
    // May replace the running order; nothing of it is touched after this.
    ship->onBump(object);
}

// --- Save and load ----------------------------------------------------------------------------------

void ShipAIManager::saveOrder(std::ostream& file, const AIOrder& order, bool running) const
{
    const std::string tag = running ? "activeAINode" : "aiNode";
    writeTag(file, tag, 2);
    writeRealElement(file, "aiNodeType", order.type, 3);
    writeRealElement(file, "bDirectCommand", order.bDirectCommand ? 1 : 0, 3);
    writeRealElement(file, "bPreserveTarget", order.bPreserveTarget ? 1 : 0, 3);
    if (const char* key = positionKey(order.type))
        writeVector3Element(file, key, order.positions.empty() ? Ogre::Vector3::ZERO : order.positions.front(), 3);
    if (order.type == AI_NODE_GO_TO_POSITIONS)
        for (const Ogre::Vector3& point : order.positions)
            writeVector3Element(file, ROUTE_KEY, point, 3);
    if (order.type == AI_NODE_GO_TO_OBJECT)
        writeRealElement(file, "goToDistance", order.radius, 3);
    if (order.type == AI_NODE_PATROL_POSITION || order.type == AI_NODE_PATROL_OBJECT)
        writeRealElement(file, "patrolRadius", order.radius, 3);
    if (const char* key = objectKey(order.type))
        writeStringElement(file, key, order.object ? order.object->getName() : std::string(), 3);
    writeTag(file, "/" + tag, 2);
}

void ShipAIManager::saveXml(std::ostream& file) const
{
    writeTag(file, "aiManager", 1);
    writeBoolElement(file, "bIsActive", bIsActive, 2);
    if (bDeActivateOnComplete)
        writeRealElement(file, "bDeActivateOnComplete", 1, 3);
    writeRealElement(file, "attackerTimer", attackerTimer, 2);
    writeRealElement(file, "aiPosture", aiPosture, 2);
    // Reflexes are never saved: they make sense only in the moment they were given.
    if (currentNode && !currentNode->bTemporary)
        saveOrder(file, *currentNode, true);
    for (const AIOrder* order : orders)
        if (!order->bTemporary)
            saveOrder(file, *order, false);
    writeTag(file, "/aiManager", 1);
}

AIOrder* ShipAIManager::restoreOrder(rapidxml::xml_node<char>* element) const
{
    const int type = readIntChild(element, "aiNodeType");
    if (type < AI_NODE_IDLE || type >= AI_NODE_NONE || isTemporaryType(type))
    {
        logMessage("ShipAIManager: \"" + ship->getName() + "\" skips a saved order of type " + std::to_string(type));
        return nullptr;
    }
    auto* order = new AIOrder(type);
    order->bDirectCommand = readBoolChild(element, "bDirectCommand");
    order->bPreserveTarget = readBoolChild(element, "bPreserveTarget");
    order->bPersistent = isPersistentType(type);
    if (const char* key = positionKey(type))
    {
        Ogre::Vector3 position;
        readVector3Child(position, element, key);
        order->positions = {position};
    }
    if (type == AI_NODE_GO_TO_POSITIONS)
        for (rapidxml::xml_node<char>* point = element->first_node(ROUTE_KEY); point;
             point = point->next_sibling(ROUTE_KEY))
            order->positions.push_back(readVector3(point));
    if (type == AI_NODE_GO_TO_OBJECT)
        order->radius = readRealChild(element, "goToDistance");
    if (type == AI_NODE_PATROL_POSITION || type == AI_NODE_PATROL_OBJECT)
        order->radius = element->first_node("patrolRadius") ? readRealChild(element, "patrolRadius") : 100.0f;
    if (const char* key = objectKey(type))
    {
        const std::string objectName = readStringChild(element, key);
        order->object = world ? world->findObjectByName(objectName) : nullptr;
        if (!order->object)
        {
            // An order on something that has left the world would have been dropped with it.
            logMessage("ShipAIManager: \"" + ship->getName() + "\" drops a saved order on \"" + objectName +
                       "\", which is not in the world");
            delete order;
            return nullptr;
        }
    }
    return order;
}

void ShipAIManager::loadXml(rapidxml::xml_node<char>* shipElement)
{
    if (!shipElement)
        return;
    rapidxml::xml_node<char>* element =
        elementName(shipElement) == "aiManager" ? shipElement : shipElement->first_node("aiManager");
    if (!element)
        return;
    if (readBoolChild(element, "bIsActive"))
        activate();
    bDeActivateOnComplete = readBoolChild(element, "bDeActivateOnComplete");
    attackerTimer = readRealChild(element, "attackerTimer");
    aiPosture = readIntChild(element, "aiPosture");
    if (rapidxml::xml_node<char>* running = element->first_node("activeAINode"))
        if (AIOrder* order = restoreOrder(running))
        {
            // The order resumes where the save left it: what its start did happened before the save.
            delete currentNode;
            currentNode = order;
            order->bStarted = true;
        }
    for (rapidxml::xml_node<char>* queued = element->first_node("aiNode"); queued;
         queued = queued->next_sibling("aiNode"))
        if (AIOrder* order = restoreOrder(queued))
            orders.push_back(order);
}

// --- Role managers ----------------------------------------------------------------------------------

OreDroneAIManager::OreDroneAIManager(WorldManager* world, Ship* ship) : ShipAIManager(world, ship) {}

TransportShipAIManager::TransportShipAIManager(WorldManager* world, Ship* ship) : ShipAIManager(world, ship) {}

CaptureShipAIManager::CaptureShipAIManager(WorldManager* world, Ship* ship) : ShipAIManager(world, ship) {}

CombatShipAIManager::CombatShipAIManager(WorldManager* world, Ship* ship) : ShipAIManager(world, ship)
{
    aiPosture = AI_POSTURE_ENGAGE;
}

FighterShipAIManager::FighterShipAIManager(WorldManager* world, Ship* ship) : CombatShipAIManager(world, ship)
{
    // Fighters answer hits more often than the heavier ships.
    attackerTimerReset = 1.0f;
}

CorvetteShipAIManager::CorvetteShipAIManager(WorldManager* world, Ship* ship) : CombatShipAIManager(world, ship) {}

SmallCapitalShipAIManager::SmallCapitalShipAIManager(WorldManager* world, Ship* ship)
    : CombatShipAIManager(world, ship)
{
}

CarrierShipAIManager::CarrierShipAIManager(WorldManager* world, Ship* ship) : CombatShipAIManager(world, ship) {}
