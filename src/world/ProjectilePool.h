// The projectiles of one ammunition: those in flight and those waiting to be fired again, with the
// two billboard sets that draw every billboard shot of the ammunition at once.
#pragma once
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

class PhysicalObject;
class Projectile;
namespace Ogre { class BillboardSet; }

// What a weapon hands over with each shot; the projectile takes it as it is.
struct ProjectileFiring
{
    PhysicalObject* shooter = nullptr;
    Ogre::Vector3 shooterVelocity = Ogre::Vector3::ZERO;
    Ogre::Quaternion mountOrientation = Ogre::Quaternion::IDENTITY;
    Ogre::Quaternion barrelOrientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 mountPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 barrelOffset = Ogre::Vector3::ZERO;
    PhysicalObject* target = nullptr;
};

// A projectile's flight as a saved game holds it.
struct ProjectileSavedState
{
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 momentum = Ogre::Vector3::ZERO;
    float remainingLife = 0.0f;
};

struct ProjectilePool
{
    int projectileID = 0;
    std::vector<Projectile*> free;
    std::vector<Projectile*> active;
    Ogre::BillboardSet* headSet = nullptr;
    Ogre::BillboardSet* tailSet = nullptr;
};
