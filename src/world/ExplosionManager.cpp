/*
 * Stores the world, scene and tactical flag it is given; spawning and updating take their
 * arguments and do nothing.
 */
#include "world/ExplosionManager.h"

ExplosionManager::ExplosionManager(WorldManager* worldManager, Ogre::SceneManager* sceneManager, bool tactical)
    : worldManager(worldManager), sceneManager(sceneManager), tactical(tactical)
{
}

void ExplosionManager::spawn(const Ogre::Vector3&, int, const Ogre::Quaternion&, const Ogre::Vector3&, bool) {}

void ExplosionManager::update(float) {}
