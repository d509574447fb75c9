// STAND-IN for the world's queries: only the collection of objects, which the placement nudge needs.
#include "world/WorldManager.h"

#include "world/Placeholders.h"

// The result lists ships, cargo pods, missiles if asked for, then the fixed bodies, each in its
// list's order. A null excluded leaves out no object. The pointers are borrowed from the world's
// lists.
WorldManager::ObjectList WorldManager::collectObjects(PhysicalObject* excluded, bool bIncludeMissiles) const
{
    ObjectList result;
    const auto add = [&result, excluded](PhysicalObject* object) {
        if (object != excluded)
            result.push_back(object);
    };
    for (PhysicalObject* ship : ships)
        add(ship);
    for (PhysicalObject* pod : cargoPods)
        add(pod);
    // Missiles waiting in a pool's free list are not in flight and stay out.
    if (bIncludeMissiles)
        for (const MissilePool& pool : missilePools)
            for (PlaceholderMissile* missile : pool.active)
                add(missile);
    for (const ObjectList* list : {&stations, &planets, &asteroidBases, &asteroids})
        for (PhysicalObject* object : *list)
            add(object);
    return result;
}
