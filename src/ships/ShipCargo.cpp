// The ship's cargo: what its bays and docks hold, taking from them, and sending pods out.
#include "ships/Ship.h"

#include <algorithm>

#include "data/CargoPodDefinition.h"
#include "ships/ShipDocks.h"
#include "world/CargoPod.h"
#include "world/WorldManager.h"

namespace {

// Capacity counted for each pod dock, for resource types other than crew.
constexpr int POD_DOCK_CAPACITY = 1000;
constexpr int POD_DOCK_CREW_CAPACITY = 50;

// Serves the three dock queries below. A ship without docks of a kind has an empty list, which
// gives false.
template <typename Dock>
bool anyFree(const std::vector<Dock*>& docks)
{
    return std::any_of(docks.begin(), docks.end(), [](const Dock* dock) { return dock->isFree(); });
}

} // namespace

bool Ship::hasFreePodDock() const
{
    return anyFree(podDocks);
}

bool Ship::hasFreeOreDock() const
{
    return anyFree(oreDocks);
}

bool Ship::hasFreeShipDock() const
{
    return anyFree(shipDocks);
}

// The two stores are never added together: with even one pod dock aboard, what the cargo bays hold
// is left out of the total.
int Ship::getPodDockResource(int resourceType) const
{
    int total = 0;
    if (!podDocks.empty())
        for (const PodDock* dock : podDocks)
            total += dock->getStorage().getAmount(resourceType);
    else
        for (const CargoBay* bay : cargoBays)
            total += bay->getStorage().getAmount(resourceType);
    return total;
}

int Ship::getResourceCapacity(int resourceType) const
{
    // A pod dock takes no fixed type, so every dock counts in full whatever is asked: three docks
    // give 3000 for ore or 150 for crew.
    if (!podDocks.empty())
        return getPodDockCount() * (resourceType == RESOURCE_CREW ? POD_DOCK_CREW_CAPACITY : POD_DOCK_CAPACITY);
    // Without pod docks only the bays assigned to this type count, and none of them gives 0.
    int capacity = 0;
    for (const CargoBay* bay : cargoBays)
        if (bay->getType() == resourceType)
            capacity += bay->getCapacity();
    return capacity;
}

int Ship::takeFromCargoBays(int resourceType, int amount)
{
    int taken = 0;
    for (CargoBay* bay : cargoBays)
    {
        if (taken >= amount)
            break;
        // Each bay is asked only for what is still missing: if 100 are wanted and the first bay
        // yields 60, the second is asked for 40.
        taken += bay->getStorage().take(resourceType, amount - taken);
    }
    return taken;
}

int Ship::takeOreFromOreDocks()
{
    int ore = 0;
    for (OreDock* dock : oreDocks)
        if (!dock->isFree())
            ore += dock->takeAllOf(RESOURCE_ORE);
    return ore;
}

void Ship::launchPodFromDock(PodDock* dock, bool bSendToTarget)
{
    if (!dock || dock->isFree())
        return;
    const CargoPodDefinition* definition = dock->getPodDefinition();
    if (definition)
    {
        PhysicalObject* spawned = worldManager->spawnCargoPod(
            releasedName(dock->getObjectName(), "pod", static_cast<size_t>(dock->getIndex())),
            dock->getObjectDisplayName(), definition->id, dock->getDockOrientation(), dock->getEjectPosition(),
            getFactionID());
        if (auto* pod = dynamic_cast<CargoPod*>(spawned))
        {
            // The pod keeps the ship's own motion and gains the eject direction on top, so it
            // drifts clear of a moving ship instead of being left in its path.
            const Ogre::Vector3 velocity = getLinearVelocity() + dock->getEjectDirection();
            pod->setLinearVelocity(velocity.x, velocity.y, velocity.z);
            // The load has to move across before clearPod runs on the dock below.
            pod->getCargoBay().receiveFrom(*dock);
            if (bSendToTarget && target)
                pod->setTarget(target);
        }
    }
    // The load went with the pod; a dock whose pod could not be made keeps it rather than lose it.
    if (dock->isEmpty() || definition)
        dock->clearPod();
}

void Ship::launchPod(int resourceType, bool bSendToTarget)
{
    // A free dock has no pod of any type (its type is only what its last pod left behind).
    for (PodDock* dock : podDocks)
        if (!dock->isFree() && dock->getType() == resourceType)
        {
            if (!dock->isEmpty())
                launchPodFromDock(dock, bSendToTarget);
            // The first occupied dock of the type settles the call, so one call sends out one pod
            // at most.
            return;
        }
}
