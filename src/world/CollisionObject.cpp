/*
 * Keeps a trigger volume in the physics world and, where asked for, a scene node beside it, and
 * takes both down together. An owner creates the volume first and then places it, since position
 * and orientation are written straight into the volume's transform. Creation, moves and removal
 * are each noted in the world's body changes.
 */
#include "world/CollisionObject.h"

#include <btBulletDynamicsCommon.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "platform/MeshToPhysics.h"
#include "world/PhysicalObject.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

CollisionObject::CollisionObject(WorldManager* worldManager, int type)
    : PhysicsObject(PHYSICS_KIND_VOLUME), worldManager(worldManager),
      physicsWorld(worldManager ? worldManager->getPhysicsWorld() : nullptr), type(type)
{
}

CollisionObject::~CollisionObject()
{
    // A derived destructor may have removed the volume already; this call then finds null and
    // removes nothing.
    removeVolume();
    if (sceneNode)
    {
        Ogre::SceneManager* scene = sceneNode->getCreator();
        // Detaching does not destroy: whoever made the attached objects still has to do that.
        sceneNode->detachAllObjects();
        if (sceneNode->getParent())
            sceneNode->getParent()->removeChild(sceneNode);
        scene->destroySceneNode(sceneNode);
    }
}

void CollisionObject::createNode()
{
    sceneNode = worldManager->getSceneManager()->getRootSceneNode()->createChildSceneNode();
}

void CollisionObject::createVolume(float x, float y, float z)
{
    if (physicsWorld)
        volume = physicsWorld->addVolume(this, x, y, z);
    noteVolumeChange();
}

void CollisionObject::noteVolumeChange() const
{
    // Shots' sweeps cast ahead must learn of a volume that joins or moves during their pass (an impact
    // volume of a hit): where it was filed, and where it is.
    if (volume && worldManager)
        worldManager->getBodyChanges().note(volume);
}

void CollisionObject::placeBesideOwner(PhysicalObject* owner, const Ogre::Vector3& offset, float x, float y, float z)
{
    createVolume(x, y, z);
    if (!owner)
        return;
    const Ogre::Quaternion orientation = owner->getOrientation();
    setOrientation(orientation.w, orientation.x, orientation.y, orientation.z);
    setPosition(owner->getPosition() + orientation * offset);
}

void CollisionObject::removeVolume()
{
    // Noted while the pointer is still set, since noteVolumeChange skips a null volume.
    noteVolumeChange();
    if (volume && physicsWorld)
        physicsWorld->removeVolume(this);
    volume = nullptr;
}

void CollisionObject::setPosition(const Ogre::Vector3& position)
{
    if (sceneNode)
        sceneNode->setPosition(position);
    if (volume)
        volume->getWorldTransform().setOrigin(toBullet(position));
    noteVolumeChange();
}

void CollisionObject::setOrientation(float w, float x, float y, float z)
{
    // btQuaternion takes w last. The scene node is not turned here, although setPosition moves it.
    if (volume)
        volume->getWorldTransform().setRotation(btQuaternion(x, y, z, w));
    noteVolumeChange();
}

Ogre::Vector3 CollisionObject::getPosition() const
{
    return volume ? toOgre(volume->getWorldTransform().getOrigin()) : Ogre::Vector3::ZERO;
}
