/*
 * Carries cargo in pods from a supplier to a destination in two phases, each a small state machine
 * that update() moves along. The route node passes its settings on to two child nodes and runs the
 * fetching one until it answers true, then the delivering one, whose true ends the route. Both
 * children set the approach target at stage 0, fly at stage 1 and handle pods from stage 2 on,
 * while a running wait timer makes the ship idle instead. The wanted kinds are a list with one
 * entry per pod, so supplier and list must be set before fetching starts; without either it counts
 * as done at once.
 */
#include "ai/CargoNodes.h"

#include <algorithm>
#include <ostream>

#include <rapidxml/rapidxml.hpp>

#include "ai/IdleNodes.h"
#include "ai/ObjectApproachNodes.h"
#include "ai/TurnNodes.h"
#include "common/XmlValues.h"
#include "ships/Ship.h"
#include "ships/ShipDocks.h"
#include "ships/TransferPlatform.h"
#include "world/CargoPod.h"

namespace {
CargoPodSource& podSource()
{
    // Built on first use and shared by every transport. Handing it out by reference lets the
    // setter replace it in place.
    static CargoPodSource current;
    return current;
}

CargoPod* launchFromSupplier(PhysicalObject* supplier, int kind, int amount)
{
    // An installed source replaces the game's own entirely: its answer stands even when it is
    // null.
    if (podSource())
        return podSource()(supplier, kind, amount);
    // Only a transfer platform launches pods; at any other supplier the route waits and asks again.
    if (auto* platform = dynamic_cast<TransferPlatform*>(supplier))
        return platform->launchCargoPod(kind, amount);
    return nullptr;
}

// Removes one entry of the kind; false when the list holds none.
bool crossOff(std::vector<int>& kinds, int kind)
{
    const auto entry = std::find(kinds.begin(), kinds.end(), kind);
    if (entry == kinds.end())
        return false;
    // Erasing just the first match lets repeated entries count pods: {1, 1, 2} less 1 leaves {1,
    // 2}, so one more pod of kind 1 is still wanted.
    kinds.erase(entry);
    return true;
}

bool holdsPod(const PodDock* dock)
{
    return !dock->isFree() && !dock->isEmpty();
}
} // namespace

void setCargoPodSource(CargoPodSource source)
{
    podSource() = std::move(source);
}

// ---- GetCargoFromObjectNode -----------------------------------------------------------------------

GetCargoFromObjectNode::GetCargoFromObjectNode(WorldManager* world, Ship* ship, PhysicalObject* supplier)
    : AINode(world, ship, AI_NODE_CARGO), goToNode(new GoToObjectNode(supplier, world, ship, AI_NODE_GO_TO_OBJECT)),
      aimNode(new TurnToPositionNode(Ogre::Vector3::ZERO, world, ship)), idleNode(new IdleNode(world, ship)),
      supplier(supplier)
{
}

GetCargoFromObjectNode::~GetCargoFromObjectNode()
{
    // The child nodes are created in the constructor and owned here; the supplier is only pointed
    // to and is left alone.
    delete goToNode;
    delete aimNode;
    delete idleNode;
}

void GetCargoFromObjectNode::start()
{
    AINode::start();
    // Only the approach begins again. The remaining kinds, the requested kinds and the wait timer
    // are kept, so a trip interrupted by a pick-up carries on where it was.
    stage = 0;
}

void GetCargoFromObjectNode::setSupplier(PhysicalObject* object)
{
    if (object != supplier)
        supplier = object;
    // Reset even for the same supplier, so the ship approaches and sorts its docks again before
    // asking for pods.
    stage = 0;
}

void GetCargoFromObjectNode::setCargo(const std::vector<int>& kinds)
{
    cargoKinds = kinds;
    // A new list means a new trip: pods requested for the old one no longer have a claim to stay
    // aboard.
    fetchedKinds.clear();
}

bool GetCargoFromObjectNode::update(float frameTime)
{
    dt = frameTime;
    if (cargoKinds.empty() || !supplier)
        return true;
    // Zero still counts as waiting, so a fresh node idles for one update. A wait of 2.0 with steps
    // of 0.5 idles five times, at 2.0, 1.5, 1.0, 0.5 and 0.0, before the timer is negative.
    if (waitTimer >= 0.0f)
    {
        idleNode->update(dt);
        waitTimer -= dt;
        return false;
    }
    // With its own cargo as the supply, the ship neither flies nor requests anything; it compares
    // its docks with the list at intervals until all wanted kinds are aboard.
    if (supplier == ship)
    {
        sortDockedPods();
        waitTimer = OWN_CARGO_CHECK;
        return false;
    }
    switch (stage)
    {
    case 0:
        goToNode->setTarget(supplier);
        stage = 1;
        break;
    case 1:
        ship->setStatusLine("Heading to supplier " + supplier->getName());
        if (goToNode->update(dt))
        {
            // Sorting comes before the first request, so kinds already aboard are off the list by
            // the time pods are asked for.
            dropUnwantedPods();
            stage = 2;
        }
        break;
    default:
        if (requestNextPod())
            return true;
        ship->setStatusLine("Getting cargo from supplier " + supplier->getName());
        break;
    }
    return false;
}

void GetCargoFromObjectNode::checkDockedPods(std::vector<int>& kinds)
{
    // A copy is crossed off, since the full record of requested pods is needed again at the next
    // arrival.
    std::vector<int> fetched = fetchedKinds;
    for (PodDock* dock : ship->getPodDocks())
    {
        if (!holdsPod(dock))
            continue;
        // The list may be shorter than the row of docks: only its entries are ever looked at.
        if (crossOff(kinds, dock->getType()) || crossOff(fetched, dock->getType()))
            continue;
        ship->launchPodFromDock(dock, false);
    }
}

void GetCargoFromObjectNode::sortDockedPods()
{
    // Works on a copy because a partial match must not shorten the real list. With {1, 2} wanted
    // and only 1 docked, {2} is left over and the next check starts again from {1, 2}. Once
    // nothing is left over the real list is emptied, which ends fetching at the next update.
    std::vector<int> wanted = cargoKinds;
    checkDockedPods(wanted);
    if (wanted.empty())
        cargoKinds.clear();
}

void GetCargoFromObjectNode::dropUnwantedPods()
{
    checkDockedPods(cargoKinds);
}

bool GetCargoFromObjectNode::requestNextPod()
{
    if (cargoKinds.empty())
        return true;
    const int kind = cargoKinds.front();
    cargoKinds.erase(cargoKinds.begin());
    CargoPod* pod = launchFromSupplier(supplier, kind, POD_AMOUNT);
    if (!pod)
    {
        waitTimer = NO_POD_WAIT;
        return false;
    }
    // Recorded so that the next docking check keeps this pod, whose entry has just left the wanted
    // list.
    fetchedKinds.push_back(kind);
    // The pick-up order interrupts the route, which comes back here at stage 0 once the pod is aboard.
    ship->orderOnObject(pod, true, false);
    pod->setTarget(ship);
    return false;
}

// ---- DeliverCargoNode -----------------------------------------------------------------------------

DeliverCargoNode::DeliverCargoNode(WorldManager* world, Ship* ship, PhysicalObject* destination)
    : AINode(world, ship, AI_NODE_CARGO),
      goToNode(new GoToObjectNode(destination, world, ship, AI_NODE_GO_TO_OBJECT)),
      aimNode(new TurnToPositionNode(Ogre::Vector3::ZERO, world, ship)), idleNode(new IdleNode(world, ship)),
      destination(destination)
{
}

DeliverCargoNode::~DeliverCargoNode()
{
    delete goToNode;
    delete aimNode;
    delete idleNode;
}

void DeliverCargoNode::start()
{
    AINode::start();
    stage = 0;
}

void DeliverCargoNode::setDestination(PhysicalObject* object)
{
    if (object != destination)
        destination = object;
    stage = 0;
}

bool DeliverCargoNode::update(float frameTime)
{
    dt = frameTime;
    if (!destination)
        return true;
    if (waitTimer >= 0.0f)
    {
        idleNode->update(dt);
        waitTimer -= dt;
        return false;
    }
    switch (stage)
    {
    case 0:
        goToNode->setTarget(destination);
        stage = 1;
        break;
    case 1:
        ship->setStatusLine("Heading for destination " + destination->getName());
        if (goToNode->update(dt))
        {
            ship->setTargetSpeed(0.0f);
            stage = 2;
        }
        break;
    default:
        // The pods fly to the ship's target. With the target cleared (or changed) since the approach,
        // launching would send them nowhere or to the wrong object: the delivery ends here instead.
        if (ship->getTarget() != destination)
        {
            stage = 0;
            return true;
        }
        ship->setStatusLine("Delivering cargo to " + destination->getName());
        aimNode->setPosition(destination->getPosition());
        // A pod is released only in an update where the turn reports done. The aim point is
        // renewed before each turn, so a moving destination is followed between pods.
        if (aimNode->update(dt) && releaseNextPod())
        {
            stage = 0;
            return true;
        }
        break;
    }
    return false;
}

bool DeliverCargoNode::carriesPodOf(int kind) const
{
    const auto& docks = ship->getPodDocks();
    return std::any_of(docks.begin(), docks.end(),
                       [kind](const PodDock* dock) { return holdsPod(dock) && dock->getType() == kind; });
}

bool DeliverCargoNode::releaseNextPod()
{
    // A ship takes energy and ore only; food and crew stay aboard for a platform.
    const bool toShip = destination->getType() == OBJECT_SHIP;
    // The search starts over at energy on each call and launches one pod at most. Two energy pods
    // and one ore pod bound for a platform leave as energy, energy, ore, with a wait after each,
    // and the call after that answers true.
    for (int kind : {RESOURCE_ENERGY, RESOURCE_FOOD, RESOURCE_ORE, RESOURCE_CREW})
    {
        if (toShip && (kind == RESOURCE_FOOD || kind == RESOURCE_CREW))
            continue;
        if (!carriesPodOf(kind))
            continue;
        ship->launchPod(kind, true);
        waitTimer = RELEASE_INTERVAL;
        return false;
    }
    return true;
}

// ---- TransportShipNode ----------------------------------------------------------------------------

TransportShipNode::TransportShipNode(PhysicalObject* supplier, PhysicalObject* destination, WorldManager* world,
                                     Ship* ship)
    : AINode(world, ship, AI_NODE_CARGO), getCargoNode(new GetCargoFromObjectNode(world, ship, supplier)),
      deliverNode(new DeliverCargoNode(world, ship, destination))
{
    bPersistent = true;
}

TransportShipNode::~TransportShipNode()
{
    delete getCargoNode;
    delete deliverNode;
}

void TransportShipNode::start()
{
    AINode::start();
    // Only the child whose phase is current restarts, so a route resumed while delivering does not
    // go back to the supplier.
    if (stage == 0)
        getCargoNode->start();
    else
        deliverNode->start();
}

bool TransportShipNode::update(float frameTime)
{
    dt = frameTime;
    if (stage == 0)
    {
        // The end of fetching is not the end of the route, so this still answers false and
        // delivery gets its first update on the next call.
        if (getCargoNode->update(dt))
            stage = 1;
        return false;
    }
    return deliverNode->update(dt);
}

void TransportShipNode::setSupplier(PhysicalObject* object)
{
    getCargoNode->setSupplier(object);
}

void TransportShipNode::setDestination(PhysicalObject* object)
{
    deliverNode->setDestination(object);
}

void TransportShipNode::setCargo(const std::vector<int>& kinds)
{
    getCargoNode->setCargo(kinds);
}

PhysicalObject* TransportShipNode::getSupplier() const
{
    return getCargoNode->getSupplier();
}

PhysicalObject* TransportShipNode::getDestination() const
{
    return deliverNode->getDestination();
}

const std::vector<int>& TransportShipNode::getCargo() const
{
    return getCargoNode->getCargo();
}

void TransportShipNode::saveXml(std::ostream& out, bool active) const
{
    writeBaseXml(out, active);
    writeStringElement(out, "transportRoute", routeKey, 3);
    writeRealElement(out, "stage", stage, 3);
    writeEndXml(out, active);
}

void TransportShipNode::loadXml(rapidxml::xml_node<char>* element)
{
    readBaseXml(element);
    // Without an element the stage stays as it was. Any value other than 0 resumes the route at
    // delivery.
    if (element)
        stage = readIntChild(element, "stage");
}
