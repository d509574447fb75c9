// The missiles of one missile definition: those in flight and those waiting to be launched again.
#pragma once
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

class Missile;
class PhysicalObject;
namespace Ogre { class SceneNode; }

// What a launcher hands over with each missile; the missile takes it as it is. The start point is the
// node's world position plus the launcher's orientation applied to the offset.
struct MissileFiring
{
    PhysicalObject* launcher = nullptr;
    PhysicalObject* target = nullptr;
    Ogre::Vector3 velocity = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    Ogre::SceneNode* node = nullptr;
    Ogre::Vector3 offset = Ogre::Vector3::ZERO;
    // A MIRV's child: the carrier it leaves, whose motion it inherits (its launcher is the carrier's).
    Missile* carrier = nullptr;
};

// A missile's flight as a saved game holds it.
struct MissileSavedState
{
    int factionID = 0;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 linearVelocity = Ogre::Vector3::ZERO;
    float remainingLife = 0.0f;
};

struct MissilePool
{
    int missileID = 0;
    std::vector<Missile*> free;
    std::vector<Missile*> active;
};
