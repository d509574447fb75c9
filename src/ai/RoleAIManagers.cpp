/*
 * Decides what ore drones, capture ships and transports do with an order or when idle. Most of the
 * code runs a transport's two trade routes beside its ordinary orders. A route that is ready gets
 * a cargo node, which is linked from routeNode, while currentRoute marks the route under way; both
 * must be cleared before that node is deleted. Finishing a node hands over to the other route or
 * back to the queue. Routes are saved by object name and must be loaded before the nodes, which
 * join them by key.
 */
#include "ai/RoleAIManagers.h"

#include <algorithm>
#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "ai/CargoNodes.h"
#include "ai/ObjectApproachNodes.h"
#include "common/Log.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"
#include "ships/ShipDocks.h"
#include "ships/Station.h"
#include "world/WorldManager.h"

namespace {
// The pause between two looks at the routes while another order is running.
constexpr float ROUTE_CHECK_SECONDS = 1.0f;

std::string elementName(const rapidxml::xml_node<char>* element)
{
    // The length is passed because rapidxml does not promise a terminated name under every parse
    // option.
    return std::string(element->name(), element->name_size());
}
} // namespace

// --- Ore drones -------------------------------------------------------------------------------------

AINode* OreDroneAIManager::orderOnAsteroid(PhysicalObject* object)
{
    return orderCollideWith(object);
}

void OreDroneAIManager::idleBehaviour()
{
    // A drone without a parent hangar has nowhere to deliver and gets no order. Occupied docks are
    // checked before looking for an asteroid, so the drone goes home with what it has before it
    // mines again.
    PhysicalObject* home = ship->getParentHangar();
    if (!home)
        return;
    const auto& docks = ship->getOreDocks();
    if (std::any_of(docks.begin(), docks.end(), [](const OreDock* dock) { return !dock->isFree(); }))
    {
        orderDockWith(home);
        return;
    }
    PhysicalObject* asteroid = world->nearestOreAsteroid(ship->getPosition());
    if (asteroid && asteroid->getPosition().distance(ship->getPosition()) <= MINING_RANGE)
        orderOnAsteroid(asteroid);
}

// --- Capture ships ----------------------------------------------------------------------------------

AINode* CaptureShipAIManager::orderOnAsteroidBase(PhysicalObject* object)
{
    // The ship's own faction decides: its own base is patrolled, and a base of any other faction
    // gets a docking order.
    if (object->getFactionID() == ship->getFactionID())
        return orderPatrolObject(object, PATROL_OBJECT_RADIUS);
    return orderDockWith(object);
}

// --- Transports: frame and queue --------------------------------------------------------------------

void TransportShipAIManager::update(float frameTime)
{
    dt = frameTime;
    // An interrupted or finished node ends the frame early, so the timers do not run down in that
    // frame. The routes are looked at here only while a node goes on running; without one,
    // startNext looks at them.
    if (currentNode)
    {
        if (currentNode->isInterrupted())
        {
            switchAfterInterrupt();
            return;
        }
        if (currentNode->update(dt))
        {
            finishCurrent();
            return;
        }
        checkRoutes();
    }
    else
        startNext();
    updateTimers();
}

void TransportShipAIManager::finishCurrent()
{
    if (!currentNode)
        return;
    currentNode->stop();
    // Compared by node, so an ordinary order that ends while a route is under way does not finish
    // the route.
    if (currentRoute && currentRoute->routeNode == currentNode)
        routeFinished(*currentRoute);
    // A one-time route's clearing has taken its node already.
    if (currentNode)
    {
        // The member is cleared before the delete so that it does not point at a freed node.
        AINode* finished = currentNode;
        currentNode = nullptr;
        deleteNode(finished);
    }
    if (bDeActivateOnComplete)
        deactivate();
}

bool TransportShipAIManager::startNext()
{
    // Waiting orders go before the routes. When both routes are ready, A is taken.
    if (orders.empty())
    {
        if (routeA.isReady())
            startRoute(routeA);
        else if (routeB.isReady())
            startRoute(routeB);
    }
    return ShipAIManager::startNext();
}

void TransportShipAIManager::updateTimers()
{
    if (attackerTimer > 0.0f)
        attackerTimer -= dt;
    if (routeTimer > 0.0f)
        routeTimer -= dt;
}

void TransportShipAIManager::deleteNode(AINode* node)
{
    // The links are cleared before the delete, whichever route the node belongs to. A node of
    // neither route is just deleted.
    for (TransportRoute* route : {&routeA, &routeB})
        if (route->routeNode == node)
        {
            route->routeNode = nullptr;
            // A route whose node was dropped is no longer under way; it starts again when ready.
            if (currentRoute == route)
                currentRoute = nullptr;
        }
    delete node;
}

// --- Transports: routes -----------------------------------------------------------------------------

void TransportShipAIManager::startRoute(TransportRoute& route)
{
    // The cast relies on makeTransportNode returning a TransportShipNode.
    auto* node = static_cast<TransportShipNode*>(makeTransportNode(route.supplier, route.destination));
    node->setCargo(route.cargoKinds);
    // The key is found by address, so the argument must be one of the two members; a copy would be
    // saved as B. The links below are set before the order is given, so the route is already
    // marked as under way when the order takes effect.
    node->setRouteKey(&route == &routeA ? "A" : "B");
    route.routeNode = node;
    currentRoute = &route;
    giveOrderNow(node);
}

void TransportShipAIManager::checkRoutes()
{
    // A route under way blocks the check, so the two routes do not run at once. The timer is set
    // again only when a check is really made, which gives one look per second.
    if (currentRoute || routeTimer > 0.0f)
        return;
    routeTimer = ROUTE_CHECK_SECONDS;
    if (routeA.isReady())
        startRoute(routeA);
    else if (routeB.isReady())
        startRoute(routeB);
}

void TransportShipAIManager::routeFinished(TransportRoute& route)
{
    if (!route.bRepeat)
    {
        // Everything in a one-time route is emptied, so it does not become due again. This also
        // deletes its node and sets currentNode to null, which finishCurrent tests for afterwards.
        clearRoute(route);
        return;
    }
    // finishCurrent deletes the node.
    route.routeNode = nullptr;
    currentRoute = nullptr;
    // Two repeating routes take turns: after A comes B, then A again. If the other route is not
    // ready, nothing starts here and a later startNext or checkRoutes may pick the same route
    // again.
    TransportRoute& other = &route == &routeA ? routeB : routeA;
    if (other.isReady())
        startRoute(other);
}

void TransportShipAIManager::removeRouteNode(TransportRoute& route)
{
    // The node can be known in three places: as the current node, in the queue and in the route.
    // All three are cleared before the delete. currentRoute is left to the callers.
    TransportShipNode* node = route.routeNode;
    if (!node)
        return;
    if (currentNode == node)
    {
        node->stop();
        currentNode = nullptr;
    }
    orders.erase(std::remove(orders.begin(), orders.end(), node), orders.end());
    route.routeNode = nullptr;
    delete node;
}

void TransportShipAIManager::clearRoute(TransportRoute& route)
{
    if (currentRoute == &route)
    {
        // When a one-time route finishes, finishCurrent has stopped the node already, and
        // removeRouteNode stops it again while it is still the current node. The node's stop must
        // therefore bear being called twice.
        if (route.routeNode && route.routeNode->isActive())
            route.routeNode->stop();
        currentRoute = nullptr;
    }
    route.supplier = nullptr;
    route.destination = nullptr;
    route.bRepeat = false;
    route.cargoKinds.clear();
    removeRouteNode(route);
}

void TransportShipAIManager::setRouteSupplier(TransportRoute& route, PhysicalObject* object)
{
    // A route does not keep one object at both ends: the newer choice wins and the other end is
    // unset. With two different ends, a node already under way is told of the new supplier.
    route.supplier = object;
    if (route.destination == object)
        route.destination = nullptr;
    else if (route.routeNode)
        route.routeNode->setSupplier(object);
}

void TransportShipAIManager::setRouteDestination(TransportRoute& route, PhysicalObject* object)
{
    // The same rule as for the supplier, seen from the other end.
    route.destination = object;
    if (route.supplier == object)
        route.supplier = nullptr;
    else if (route.routeNode)
        route.routeNode->setDestination(object);
}

void TransportShipAIManager::setRouteCargo(TransportRoute& route, const std::vector<int>& kinds)
{
    // The kinds are stored for later runs and also handed to the node already under way.
    route.cargoKinds = kinds;
    if (route.routeNode)
        route.routeNode->setCargo(kinds);
}

void TransportShipAIManager::releaseCargoPod(int resourceType, bool bSendToTarget)
{
    ship->launchPod(resourceType, bSendToTarget);
}

void TransportShipAIManager::forgetRouteObject(PhysicalObject* object)
{
    for (TransportRoute* route : {&routeA, &routeB})
    {
        // A route is touched only if the object is one of its ends. The end and the node go, but
        // the cargo kinds and the repeat flag stay, so choosing a new end is enough to complete
        // the route again.
        if (route->supplier != object && route->destination != object)
            continue;
        if (route->supplier == object)
            route->supplier = nullptr;
        if (route->destination == object)
            route->destination = nullptr;
        removeRouteNode(*route);
        if (currentRoute == route)
            currentRoute = nullptr;
    }
}

void TransportShipAIManager::onObjectRemoved(PhysicalObject* object)
{
    // The object must still be alive during this call, because the cast and the station questions
    // below read it.
    if (!object)
        return;
    forgetRouteObject(object);
    // The loss of a transfer platform also takes its parent base out of the routes, even if the
    // base itself still stands. Nothing more happens when no base of that name is found.
    if (const auto* station = dynamic_cast<const Station*>(object);
        station && station->getStationClass() == STATION_TRANSFER_PLATFORM)
        if (PhysicalObject* base = world->findBaseByName(station->getParentBaseName()))
            forgetRouteObject(base);
    dropOrdersOn(object);
}

// --- Transports: orders -----------------------------------------------------------------------------

AINode* TransportShipAIManager::orderOnObject(PhysicalObject* object, bool bDirectCommand, bool)
{
    // Null means that no order was given: there is no object, it is the ship itself, or an order
    // on it exists already.
    if (!object || object == ship || hasOrderOnObject(object))
        return nullptr;
    AINode* node = nullptr;
    // A cargo pod is picked up by flying into it, hence the collide order. Everything that is
    // neither a ship nor a pod is simply flown to.
    if (object->getType() == OBJECT_SHIP)
        node = orderOnShip(object, false);
    else if (object->getType() == OBJECT_CARGO_POD)
        node = orderCollideWith(object);
    else
        node = transportGoTo(object);
    if (node)
        node->setDirectCommand(bDirectCommand);
    return node;
}

AINode* TransportShipAIManager::transportGoTo(PhysicalObject* object)
{
    dropTemporaryNodes();
    // With a route under way the queue is only cleared of non-persistent orders, so the persistent
    // ones are still there after the detour. Without a route the whole queue goes.
    if (currentRoute)
        dropNonPersistentNodes();
    else
        clearOrders();
    AINode* node = makeGoToObjectNode(object);
    if (!bIsActive)
        activate();
    giveOrderNow(node);
    return node;
}

// --- Transports: save and load ----------------------------------------------------------------------
// The routes are saved so that a loaded transport keeps its trade; an unset route writes nothing,
// so saves of transports without routes keep their old shape.

void TransportShipAIManager::saveRoute(std::ostream& file, const TransportRoute& route, const char* tag) const
{
    if (!route.supplier && !route.destination && !route.bRepeat && route.cargoKinds.empty())
        return;
    writeTag(file, tag, 2);
    // An unset end is written as an empty name, which loadRoute reads back as no object.
    writeStringElement(file, "supplier", route.supplier ? route.supplier->getName() : std::string(), 3);
    writeStringElement(file, "destination", route.destination ? route.destination->getName() : std::string(), 3);
    writeBoolElement(file, "bRepeat", route.bRepeat, 3);
    for (int kind : route.cargoKinds)
        writeRealElement(file, "cargoKind", kind, 3);
    writeTag(file, std::string("/") + tag, 2);
}

void TransportShipAIManager::saveXml(std::ostream& file) const
{
    writeTag(file, "aiManager", 1);
    writeManagerValues(file);
    saveRoute(file, routeA, "transportRouteA");
    saveRoute(file, routeB, "transportRouteB");
    writeNodes(file);
    writeTag(file, "/aiManager", 1);
}

void TransportShipAIManager::loadRoute(rapidxml::xml_node<char>* element, TransportRoute& route)
{
    if (!element)
        return;
    auto resolve = [this, element](const char* key) -> PhysicalObject* {
        const std::string name = readStringChild(element, key);
        if (name.empty())
            return nullptr;
        // Route ends are found by name, so the world's objects must exist before this runs. A name
        // that is not found is logged and leaves that end unset, and the rest of the route is
        // still loaded.
        PhysicalObject* object = world->findObjectByName(name);
        if (!object)
            logMessage("TransportShipAIManager: \"" + ship->getName() + "\" has no route end \"" + name +
                       "\" any more");
        return object;
    };
    route.supplier = resolve("supplier");
    route.destination = resolve("destination");
    // Keeps the rule of the setters for saves too: if both names lead to the same object, the
    // supplier stays.
    if (route.supplier && route.supplier == route.destination)
        route.destination = nullptr;
    route.bRepeat = readBoolChild(element, "bRepeat");
    route.cargoKinds.clear();
    for (rapidxml::xml_node<char>* kind = element->first_node("cargoKind"); kind;
         kind = kind->next_sibling("cargoKind"))
        route.cargoKinds.push_back(readInt(kind));
}

void TransportShipAIManager::loadXml(rapidxml::xml_node<char>* shipElement)
{
    if (!shipElement)
        return;
    // Accepts either the ship's element or the manager's element itself. The base class is then
    // given the manager's element in both cases.
    rapidxml::xml_node<char>* element =
        elementName(shipElement) == "aiManager" ? shipElement : shipElement->first_node("aiManager");
    if (!element)
        return;
    // The routes first: a saved route node joins its route.
    loadRoute(element->first_node("transportRouteA"), routeA);
    loadRoute(element->first_node("transportRouteB"), routeB);
    ShipAIManager::loadXml(element);
}

TransportRoute* TransportShipAIManager::routeByKey(const std::string& key)
{
    if (key == "A")
        return &routeA;
    if (key == "B")
        return &routeB;
    return nullptr;
}

AINode* TransportShipAIManager::restoreRoleNode(int aiNodeType, rapidxml::xml_node<char>* element)
{
    // Only cargo nodes are restored here; null leaves the caller without a node from this role.
    if (aiNodeType != AI_NODE_CARGO)
        return nullptr;
    TransportRoute* route = routeByKey(readStringChild(element, "transportRoute"));
    // A route that lost an end since has nothing to run; it starts again once it is ready.
    if (!route || !route->supplier || !route->destination || route->routeNode)
        return nullptr;
    // Sets up the same links as startRoute but gives no order: the node is returned for the caller
    // to place. The test above for an existing routeNode keeps a second saved node from replacing
    // the first one.
    auto* node = static_cast<TransportShipNode*>(makeTransportNode(route->supplier, route->destination));
    node->setCargo(route->cargoKinds);
    node->setRouteKey(route == &routeA ? "A" : "B");
    route->routeNode = node;
    currentRoute = route;
    return node;
}
