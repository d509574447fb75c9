// Spawns and runs the explosions of one scene, pooled by explosion definition id so that repeated effects
// reuse their particle systems, nodes and sounds. The world has one manager; the tactical map a second
// one, made with the tactical flag, whose explosions only show.
#pragma once
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

class Explosion;
class ParticleEffectManager;
class WorldManager;
namespace Ogre { class SceneManager; }

struct ExplosionPool
{
    int explosionID;
    std::vector<Explosion*> active;
    std::vector<Explosion*> free; // finished ones, reused from the front
};

class ExplosionManager
{
public:
    ExplosionManager(WorldManager* worldManager, Ogre::SceneManager* sceneManager, bool tactical = false);
    ~ExplosionManager();
    ExplosionManager(const ExplosionManager&) = delete;
    ExplosionManager& operator=(const ExplosionManager&) = delete;

    // Id 0, an id without definition and an explosion type outside the table spawn nothing.
    void spawn(const Ogre::Vector3& position, int explosionID, const Ogre::Quaternion& orientation,
               const Ogre::Vector3& velocity, bool playSound);
    // Once a frame, after the physics step: finished explosions go back to their pool's free list.
    void update(float seconds);

    bool isTactical() const { return tactical; }
    const std::vector<ExplosionPool>& getPools() const { return pools; }

private:
    // A free explosion of the id, or a new one; null when none can be made. poolIndex names its pool.
    Explosion* acquire(int explosionID, size_t& poolIndex);
    bool findPool(int explosionID, size_t& poolIndex) const;
    Explosion* createExplosion(const ExplosionPool& pool);

    Ogre::SceneManager* sceneManager;
    WorldManager* worldManager;
    bool tactical;
    ParticleEffectManager* particleManager;
    std::vector<ExplosionPool> pools;
};
