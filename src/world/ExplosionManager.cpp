#include "world/ExplosionManager.h"

void ExplosionManager::spawn(const Ogre::Vector3&, int, const Ogre::Quaternion&, const Ogre::Vector3&, bool)
{
}
