// STAND-IN for the world's explosions: takes every spawn and shows nothing yet. The explosion pools
// replace it; the world already owns one and spawns through it.
#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>

class WorldManager;
namespace Ogre { class SceneManager; }

class ExplosionManager
{
public:
    ExplosionManager(WorldManager* worldManager, Ogre::SceneManager* sceneManager, bool tactical = false)
        : worldManager(worldManager), sceneManager(sceneManager), tactical(tactical)
    {
    }
    void spawn(const Ogre::Vector3& position, int explosionID, const Ogre::Quaternion& orientation,
               const Ogre::Vector3& velocity, bool playSound);

private:
    WorldManager* worldManager;
    Ogre::SceneManager* sceneManager;
    bool tactical;
};
