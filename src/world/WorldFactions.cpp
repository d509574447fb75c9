// Which side an object is on, and changing it.
#include "common/Faction.h"
#include "world/WorldEvents.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

Faction* WorldManager::getDefaultFaction() const
{
    return factions.empty() ? nullptr : factions.front();
}

void WorldManager::setObjectFactionById(PhysicalObject* object, int factionID)
{
    // An id no faction has changes nothing (no silent move to the default faction).
    if (Faction* faction = findFaction(factionID, false))
        setObjectFaction(object, faction);
}

void WorldManager::setObjectFaction(PhysicalObject* object, Faction* faction)
{
    if (!object)
        return;
    object->setFaction(faction);
    // Whoever targeted the object under its old colours lets go of it.
    forgetObject(object);
    if (gameState)
        gameState->onObjectFactionChanged(object);
}
