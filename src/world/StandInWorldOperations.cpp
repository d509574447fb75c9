// STAND-INS for world operations that the frame-update and pool work brings in full: the player's
// message line and the missile pools, as far as the queries and their tests need them.
#include <string>

#include "data/DefinitionManager.h"
#include "data/MissileDefinition.h"
#include "world/Placeholders.h"
#include "world/WorldManager.h"

// Only the player's faction has a message line, so text for another faction is dropped and what
// stands in the slot stays. A new message replaces the old one and its remaining time; nothing is
// queued.
void WorldManager::showFactionMessage(const std::string& text, float seconds, int factionID)
{
    if (factionID != playerFactionID)
        return;
    messageLines[2].text = text;
    messageLines[2].secondsLeft = seconds;
}

namespace {

// Doubles as the test for a known type: restoreMissile refuses a definition whose type yields null
// here, so a new type needs its case first.
const char* missileNameStem(int missileType)
{
    switch (missileType)
    {
    case 1: return "Missile ";
    case 2: return "Torpedo ";
    case 3: return "Energy Missile ";
    default: return nullptr;
    }
}

} // namespace

// Returns null before touching a pool when the definition is missing or its type has no name stem.
// Otherwise the missile is taken from its pool's free list or newly made.
PhysicalObject* WorldManager::restoreMissile(int missileID, int factionID, const Ogre::Vector3& position,
                                             const Ogre::Quaternion& orientation,
                                             const Ogre::Vector3& linearVelocity, float)
{
    const DefinitionManager* manager = DefinitionManager::getSingletonPtr();
    const MissileDefinition* definition = manager ? manager->getMissile(missileID) : nullptr;
    if (!definition || !missileNameStem(definition->missileType))
        return nullptr;
    size_t index = 0;
    while (index < missilePools.size() && missilePools[index].missileID != missileID)
        ++index;
    // One pool per missileID; a pool appended here lands at index, so the lookup below holds
    // either way.
    if (index == missilePools.size())
        missilePools.push_back(MissilePool{missileID, {}, {}});
    MissilePool& pool = missilePools[index];

    PhysicalObject* missile = nullptr;
    if (!pool.free.empty())
    {
        missile = pool.free.front();
        pool.free.erase(pool.free.begin());
        missile->setFactionById(factionID);
        missile->setPosition(position);
        missile->setOrientation(orientation);
    }
    else
    {
        // The free list is empty in this branch, so the number equals the missiles in flight: ID 7
        // of type 2 with three active gives "Torpedo 7 - 3".
        const std::string name = missileNameStem(definition->missileType) +
                                 std::to_string(static_cast<unsigned>(missileID)) + " - " +
                                 std::to_string(pool.free.size() + pool.active.size());
        auto* created = new PlaceholderMissile(this, name, definition, definition->missileType, factionID);
        created->build(position, orientation);
        missile = created;
    }
    missile->setLinearVelocity(linearVelocity.x, linearVelocity.y, linearVelocity.z);
    // Added at the end, where the spatial index looks for objects that joined after its grid was
    // built.
    pool.active.push_back(missile);
    return missile;
}

void WorldManager::deleteMissilePools()
{
    for (MissilePool& pool : missilePools)
    {
        for (PhysicalObject* missile : pool.free)
            delete missile;
        for (PhysicalObject* missile : pool.active)
        {
            // Must come before the delete, while the pointer is still valid.
            forgetObject(missile);
            delete missile;
        }
    }
    missilePools.clear();
}
