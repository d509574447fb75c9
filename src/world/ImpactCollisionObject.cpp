/*
 * Reacts to reported contacts: onContact checks the hit list, deals the damage and then has
 * pushAway borrow the volume's own node to find the direction. Nothing here clears the list.
 */
#include "world/ImpactCollisionObject.h"

#include <algorithm>

#include <OgreSceneNode.h>

#include "world/PhysicalObject.h"

ImpactCollisionObject::ImpactCollisionObject(WorldManager* worldManager, float x, float y, float z, float unused,
                                             float pushForce)
    : CollisionObject(worldManager, COLLISION_IMPACT)
{
    createNode();
    createVolume(x, y, z);
}

void ImpactCollisionObject::onContact(PhysicalObject* object)
{
    if (std::find(hitList.begin(), hitList.end(), object) != hitList.end())
        return;
    // Listed before the damage, so a contact reported again from within takeDamage would not
    // strike twice.
    hitList.push_back(object);
    object->takeDamage(damage, nullptr, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, object);
    if (push > 0.0f)
        pushAway(object);
}

void ImpactCollisionObject::pushAway(PhysicalObject* object)
{
    if (!sceneNode)
        return;
    // The node faces the object for a moment: its -Z is then the way out from the centre.
    const Ogre::Quaternion saved = sceneNode->getOrientation();
    sceneNode->lookAt(object->getPosition(), Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    // The push is negated because outward is -Z: the default gives -1000.
    object->applyPush(-push, sceneNode->_getDerivedOrientation(), object->getPosition());
    sceneNode->setOrientation(saved);
}
