/*
 * Places a dock's trigger volume beside its owner once, at construction, and turns each contact
 * into a call on the touching object that hands it the owner.
 */
#include "world/DockingCollisionObject.h"

#include "world/PhysicalObject.h"

DockingCollisionObject::DockingCollisionObject(WorldManager* worldManager, const Ogre::Vector3& offset, float x,
                                               float y, float z, PhysicalObject* owner)
    : CollisionObject(worldManager, COLLISION_DOCKING), owner(owner)
{
    placeBesideOwner(owner, offset, x, y, z);
}

DockingCollisionObject::~DockingCollisionObject()
{
    removeVolume();
}

void DockingCollisionObject::onContact(PhysicalObject* object)
{
    object->onDockingVolumeContact(owner);
}
