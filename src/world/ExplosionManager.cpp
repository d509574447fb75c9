#include "world/ExplosionManager.h"

#include <string>

#include "data/DefinitionManager.h"
#include "data/ExplosionDefinition.h"
#include "platform/Particles.h"
#include "world/Explosion.h"

ExplosionManager::ExplosionManager(WorldManager* worldManager, Ogre::SceneManager* sceneManager, bool tactical)
    : sceneManager(sceneManager), worldManager(worldManager), tactical(tactical),
      particleManager(ParticleEffectManager::getSingletonPtr())
{
}

ExplosionManager::~ExplosionManager()
{
    for (ExplosionPool& pool : pools)
    {
        for (Explosion* explosion : pool.active)
            delete explosion;
        for (Explosion* explosion : pool.free)
            delete explosion;
    }
    pools.clear();
}

void ExplosionManager::spawn(const Ogre::Vector3& position, int explosionID, const Ogre::Quaternion& orientation,
                             const Ogre::Vector3& velocity, bool playSound)
{
    if (explosionID == 0)
        return;
    size_t poolIndex = 0;
    Explosion* explosion = acquire(explosionID, poolIndex);
    if (!explosion)
        return;
    explosion->start(position, orientation, velocity, playSound);
    pools[poolIndex].active.push_back(explosion);
}

void ExplosionManager::update(float seconds)
{
    for (ExplosionPool& pool : pools)
        for (size_t i = 0; i < pool.active.size();)
        {
            Explosion* explosion = pool.active[i];
            if (explosion->update(seconds))
            {
                pool.active.erase(pool.active.begin() + static_cast<std::ptrdiff_t>(i));
                pool.free.push_back(explosion);
            }
            else
                ++i;
        }
}

bool ExplosionManager::findPool(int explosionID, size_t& poolIndex) const
{
    for (size_t i = 0; i < pools.size(); ++i)
        if (pools[i].explosionID == explosionID)
        {
            poolIndex = i;
            return true;
        }
    return false;
}

Explosion* ExplosionManager::acquire(int explosionID, size_t& poolIndex)
{
    if (findPool(explosionID, poolIndex))
    {
        std::vector<Explosion*>& waiting = pools[poolIndex].free;
        if (!waiting.empty())
        {
            Explosion* explosion = waiting.front();
            waiting.erase(waiting.begin());
            return explosion;
        }
        return createExplosion(pools[poolIndex]);
    }
    // An id without definition gets no pool: it could never hold an explosion.
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    if (!definitions || !definitions->getExplosion(explosionID))
        return nullptr;
    pools.push_back({explosionID, {}, {}});
    poolIndex = pools.size() - 1;
    return createExplosion(pools.back());
}

Explosion* ExplosionManager::createExplosion(const ExplosionPool& pool)
{
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    const ExplosionDefinition* definition = definitions ? definitions->getExplosion(pool.explosionID) : nullptr;
    if (!definition)
        return nullptr;
    const size_t held = pool.active.size() + pool.free.size();
    const std::string name = "Explosion " + std::to_string(pool.explosionID) + " - " + std::to_string(held);
    switch (definition->explosionType)
    {
    case EXPLOSION_BASIC:
        return new Explosion(worldManager, definition, sceneManager, particleManager, name, tactical);
    case EXPLOSION_IMPACT:
        return new ImpactExplosion(worldManager, definition, sceneManager, particleManager, name, tactical);
    default:
        return nullptr;
    }
}
