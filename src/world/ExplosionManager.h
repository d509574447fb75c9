// STAND-IN until the explosions are written: the world's explosion manager with the operations the
// world calls, doing nothing. Replaced whole by the real class.
#pragma once

#include <OgreQuaternion.h>
#include <OgreVector.h>

class WorldManager;
namespace Ogre { class SceneManager; }

class ExplosionManager
{
public:
    ExplosionManager(WorldManager* worldManager, Ogre::SceneManager* sceneManager, bool tactical);
    void spawn(const Ogre::Vector3& position, int explosionID, const Ogre::Quaternion& orientation,
               const Ogre::Vector3& velocity, bool playSound);
    void update(float seconds);

private:
    WorldManager* worldManager;
    Ogre::SceneManager* sceneManager;
    bool tactical;
};
