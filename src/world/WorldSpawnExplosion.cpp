// STAND-IN for the world's effect services: only the explosion spawn, which spawning needs.
#include "world/WorldManager.h"

#include "world/ExplosionManager.h"

void WorldManager::spawnExplosion(const Ogre::Vector3& position, int explosionID, const Ogre::Vector3& velocity,
                                  const Ogre::Quaternion& orientation, bool bPlaySound)
{
    if (explosionManager)
        explosionManager->spawn(position, explosionID, orientation, velocity, bPlaySound);
}
