// Projectile and missile pools: one per munition id, made on the first shot of that id. Spent shots
// wait in their pool's free list and are fired again first in, first out; nothing is deleted before
// the world is cleared.
#include "world/WorldManager.h"

#include <OgreBillboardSet.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/Log.h"
#include "common/SceneQueries.h"
#include "data/DefinitionManager.h"
#include "data/MissileDefinition.h"
#include "data/ProjectileDefinition.h"
#include "weapons/EnergyMissile.h"
#include "weapons/Projectile.h"
#include "weapons/ProjectileRenderers.h"
#include "weapons/Torpedo.h"
#include "world/WorldEvents.h"

namespace {

// The one projectile type whose pool also owns billboard sets; tested both when a pool is made and
// when a shot's class is chosen.
constexpr int BILLBOARD_PROJECTILE = 1;

DefinitionManager* definitions() { return DefinitionManager::getSingletonPtr(); }

// The word that starts a missile's object name. Null marks a type that can't be built, and
// createPooledMissile must test for it before joining strings.
const char* missileWord(int missileType)
{
    switch (missileType)
    {
    case 1:
        return "Missile ";
    case 2:
        return "Torpedo ";
    case 3:
        return "Energy Missile ";
    default:
        return nullptr;
    }
}

// Ids are written as unsigned, so a negative one carries no minus sign: with 32-bit ints, -1
// becomes "4294967295".
std::string unsignedText(int id)
{
    return std::to_string(static_cast<unsigned int>(id));
}

// Counts waiting and active objects together. The total serves as the next object's number in its
// name, so an object must sit in one of the two lists to be counted.
template <typename Pool>
size_t heldByPool(const Pool& pool)
{
    return pool.free.size() + pool.active.size();
}

// The first waiting object of the pool, taken out of its free list; null when none waits.
template <typename T>
T* takeFirstFree(std::vector<T*>& free)
{
    if (free.empty())
        return nullptr;
    T* object = free.front();
    // Erasing at the front keeps the others in order: from A, B, C the caller gets A, and B is
    // next. The object is now in neither list until the caller files it.
    free.erase(free.begin());
    return object;
}

} // namespace

// --- Projectiles ------------------------------------------------------------------------------------

bool WorldManager::findProjectilePool(int projectileID, int& poolIndex) const
{
    // poolIndex is written only on a match; on false the caller's value is left as it was.
    for (size_t i = 0; i < projectilePools.size(); ++i)
        if (projectilePools[i].projectileID == projectileID)
        {
            poolIndex = static_cast<int>(i);
            return true;
        }
    return false;
}

// Returns the new pool's index, or -1 when there is no definition manager or it doesn't know the
// id. It doesn't look for an existing pool, so callers must search first to keep one pool per id.
int WorldManager::createProjectilePool(int projectileID)
{
    const ProjectileDefinition* definition = definitions() ? definitions()->getProjectile(projectileID) : nullptr;
    if (!definition)
        return -1;
    ProjectilePool pool;
    pool.projectileID = projectileID;
    // The sets must be made before the push_back below, because the vector stores a copy of this
    // local pool, pointers included.
    if (definition->projectileType == BILLBOARD_PROJECTILE)
        createProjectileBillboardSets(pool, *definition);
    projectilePools.push_back(pool);
    return static_cast<int>(projectilePools.size()) - 1;
}

// Makes one set for heads and one for tails, shared by the whole pool. Their names end in the
// projectile id; Ogre refuses duplicate names, so this relies on there being one pool per id.
void WorldManager::createProjectileBillboardSets(ProjectilePool& pool, const ProjectileDefinition& definition)
{
    const std::string id = unsignedText(pool.projectileID);
    const auto makeSet = [this, &definition](const std::string& name, const std::string& material,
                                             const Ogre::Vector2& size) {
        Ogre::BillboardSet* set = sceneManager->createBillboardSet(name, 0);
        if (Ogre::MaterialManager::getSingleton().resourceExists(material))
            set->setMaterialName(material, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        else
            // A modder's typo costs the shots their looks, not the game.
            logDataWarning(definition.sourceFile, "material \"" + material + "\" not found for \"" + name +
                                                      "\"; the default material is used");
        set->setUseAccurateFacing(true);
        set->setDefaultDimensions(size.x, size.y);
        setUnpickable(set);
        // Attached to the root node, so the set hangs on no single shot's node.
        sceneManager->getRootSceneNode()->attachObject(set);
        return set;
    };
    pool.headSet = makeSet("Projectile Head BBSet" + id, definition.materialNameHead, definition.projectileHeadSize);
    pool.headSet->setBillboardType(Ogre::BBT_POINT);
    pool.tailSet = makeSet("Projectile Tail BBSet" + id, definition.materialNameTail, definition.projectileTailSize);
    // Each tail turns around its own direction vector, and its position marks the middle of its
    // top edge, so the quad extends from that point to one side only.
    pool.tailSet->setBillboardType(Ogre::BBT_ORIENTED_SELF);
    pool.tailSet->setBillboardOrigin(Ogre::BBO_TOP_CENTER);
}

Projectile* WorldManager::createProjectile(const ProjectileDefinition& definition, const std::string& name)
{
    switch (definition.projectileType)
    {
    case 0:
        return new Projectile(this, name, &definition);
    case BILLBOARD_PROJECTILE:
        return new Projectile_Billboard(this, name, &definition);
    case 2:
        return new Projectile_Entity(this, name, &definition);
    case 3:
        return new Projectile_ParticleUniverse(this, name, &definition);
    // An unknown type yields null, which travels up through acquireProjectile, so nothing is
    // launched or added to the active list.
    default:
        return nullptr;
    }
}

// Builds a new shot without filing it in the pool. Its number is the count held so far: with none
// waiting and two active, id 7 gives "Projectile 7 - 2".
Projectile* WorldManager::createPooledProjectile(int projectileID, int poolIndex)
{
    const ProjectileDefinition* definition = definitions() ? definitions()->getProjectile(projectileID) : nullptr;
    if (!definition)
        return nullptr;
    const ProjectilePool& pool = projectilePools[static_cast<size_t>(poolIndex)];
    return createProjectile(*definition,
                            "Projectile " + unsignedText(projectileID) + " - " + std::to_string(heldByPool(pool)));
}

// Tries a waiting shot first, then builds one, making the pool if the id is new. The result is in
// neither list, so the caller must add it to the active list of poolIndex. On null, poolIndex may
// still name a valid pool, so test the pointer and not the index.
Projectile* WorldManager::acquireProjectile(int projectileID, int& poolIndex)
{
    if (findProjectilePool(projectileID, poolIndex))
    {
        if (Projectile* waiting = takeFirstFree(projectilePools[static_cast<size_t>(poolIndex)].free))
            return waiting;
    }
    else
    {
        poolIndex = createProjectilePool(projectileID);
        if (poolIndex < 0)
            return nullptr;
    }
    return createPooledProjectile(projectileID, poolIndex);
}

Projectile* WorldManager::fireProjectile(int projectileID, const ProjectileFiring& firing)
{
    int poolIndex = -1;
    Projectile* shot = acquireProjectile(projectileID, poolIndex);
    if (!shot)
        return nullptr;
    shot->launch(firing);
    // The pool is looked up by index, since adding a pool can reallocate the vector and leave
    // references dangling.
    projectilePools[static_cast<size_t>(poolIndex)].active.push_back(shot);
    return shot;
}

// Same path as fireProjectile, but the shot takes its saved state instead of being launched.
Projectile* WorldManager::restoreProjectile(int projectileID, const ProjectileSavedState& state)
{
    int poolIndex = -1;
    Projectile* shot = acquireProjectile(projectileID, poolIndex);
    if (!shot)
        return nullptr;
    shot->setOrientationVelocity(state);
    projectilePools[static_cast<size_t>(poolIndex)].active.push_back(shot);
    return shot;
}

void WorldManager::deleteProjectilePools()
{
    while (!projectilePools.empty())
    {
        ProjectilePool& pool = projectilePools.front();
        for (Projectile* shot : pool.free)
            delete shot;
        for (Projectile* shot : pool.active)
            delete shot;
        // Only billboard pools are given sets, hence the null test. Each set is detached from its
        // node before the scene manager destroys it.
        for (Ogre::BillboardSet* set : {pool.headSet, pool.tailSet})
            if (set)
            {
                if (set->isAttached())
                    set->detachFromParent();
                sceneManager->destroyBillboardSet(set);
            }
        // Ends the life of the pool reference taken above, so it must stay the last step of the
        // round.
        projectilePools.erase(projectilePools.begin());
    }
}

// --- Missiles ---------------------------------------------------------------------------------------

bool WorldManager::findMissilePool(int missileID, int& poolIndex) const
{
    for (size_t i = 0; i < missilePools.size(); ++i)
        if (missilePools[i].missileID == missileID)
        {
            poolIndex = static_cast<int>(i);
            return true;
        }
    return false;
}

// Needs only a known id; the missile type isn't checked until createPooledMissile, so a pool can
// exist for a type that yields no missile.
int WorldManager::createMissilePool(int missileID)
{
    if (!definitions() || !definitions()->getMissile(missileID))
        return -1;
    MissilePool pool;
    pool.missileID = missileID;
    missilePools.push_back(pool);
    return static_cast<int>(missilePools.size()) - 1;
}

Missile* WorldManager::createPooledMissile(int missileID, int poolIndex)
{
    const MissileDefinition* definition = definitions() ? definitions()->getMissile(missileID) : nullptr;
    if (!definition)
        return nullptr;
    const char* word = missileWord(definition->missileType);
    if (!word)
        return nullptr;
    // Numbered like projectiles: a first missile with id 4 and type 1 is called "Missile 4 - 0".
    const MissilePool& pool = missilePools[static_cast<size_t>(poolIndex)];
    const std::string name = word + unsignedText(missileID) + " - " + std::to_string(heldByPool(pool));
    switch (definition->missileType)
    {
    case MISSILE_TORPEDO:
        return new Torpedo(this, name, definition);
    case MISSILE_ENERGY:
        return new EnergyMissile(this, name, definition);
    default:
        return new Missile(this, name, definition);
    }
}

// Same contract as acquireProjectile: the missile comes back outside both lists, and the caller
// files it as active.
Missile* WorldManager::acquireMissile(int missileID, int& poolIndex)
{
    if (findMissilePool(missileID, poolIndex))
    {
        if (Missile* waiting = takeFirstFree(missilePools[static_cast<size_t>(poolIndex)].free))
            return waiting;
    }
    else
    {
        poolIndex = createMissilePool(missileID);
        if (poolIndex < 0)
            return nullptr;
    }
    return createPooledMissile(missileID, poolIndex);
}

Missile* WorldManager::launchMissile(int missileID, const MissileFiring& firing)
{
    int poolIndex = -1;
    Missile* missile = acquireMissile(missileID, poolIndex);
    if (!missile)
        return nullptr;
    missile->launch(firing);
    missilePools[static_cast<size_t>(poolIndex)].active.push_back(missile);
    // Told last, when the missile is already launched and listed as active. The game state is
    // optional.
    if (gameState)
        gameState->onMissileLaunched(missile);
    return missile;
}

// Unlike launchMissile, this doesn't report to the game state: the missile is put back, not newly
// launched.
Missile* WorldManager::restoreMissile(int missileID, const MissileSavedState& state)
{
    int poolIndex = -1;
    Missile* missile = acquireMissile(missileID, poolIndex);
    if (!missile)
        return nullptr;
    missile->restore(state);
    missilePools[static_cast<size_t>(poolIndex)].active.push_back(missile);
    return missile;
}

void WorldManager::deleteMissilePools()
{
    while (!missilePools.empty())
    {
        MissilePool& pool = missilePools.front();
        for (Missile* missile : pool.free)
            delete missile;
        // Missiles in flight may still be someone's target.
        while (!pool.active.empty())
        {
            Missile* missile = pool.active.front();
            // Taken off the list first, so the list never holds a deleted missile; forgetObject
            // then needs the object still alive, so it comes before the delete.
            pool.active.erase(pool.active.begin());
            forgetObject(missile);
            delete missile;
        }
        missilePools.erase(missilePools.begin());
    }
}
