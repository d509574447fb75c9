// STAND-IN for the world's queries: only the nearest-object search, which the placement nudge needs.
#include "world/WorldManager.h"

#include "world/PhysicalObject.h"

// Linear scan by squared distance, which orders objects as true distance does without a square
// root. An empty list gives null; on a tie the earlier entry wins.
PhysicalObject* WorldManager::nearestInList(ObjectList& list, const Ogre::Vector3& point, bool bRemove) const
{
    if (list.empty())
        return nullptr;
    size_t best = 0;
    float bestDistance = list[0]->getPosition().squaredDistance(point);
    for (size_t i = 1; i < list.size(); ++i)
    {
        const float distance = list[i]->getPosition().squaredDistance(point);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    // Read before the erase, which shifts later entries into this slot.
    PhysicalObject* nearest = list[best];
    if (bRemove)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(best));
    return nearest;
}
