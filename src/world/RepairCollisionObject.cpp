#include "world/RepairCollisionObject.h"

#include <algorithm>

#include "world/PhysicalObject.h"

RepairCollisionObject::RepairCollisionObject(WorldManager* worldManager, const Ogre::Vector3& offset, float x,
                                             float y, float z, PhysicalObject* owner)
    : CollisionObject(worldManager, COLLISION_REPAIR), owner(owner)
{
    placeBesideOwner(owner, offset, x, y, z);
}

RepairCollisionObject::~RepairCollisionObject()
{
    removeVolume();
}

bool RepairCollisionObject::repairs(const PhysicalObject* object) const
{
    // A dying ship stays dying: healing it back above zero would leave it dead but whole.
    return owner && object->getType() == OBJECT_SHIP && !object->isDead() && !object->isHostileTo(owner->getFaction());
}

void RepairCollisionObject::onContact(PhysicalObject* object)
{
    if (!repairs(object))
        return;
    const float maxHealth = object->getMaxHealth();
    if (maxHealth < object->getHealth())
    {
        object->setHealth(maxHealth);
        return;
    }
    // Capped, so a ship close to full never ends a frame above its maximum.
    const float gain = maxHealth * REPAIR_RATE * owner->getFrameTime();
    object->setHealth(std::min(maxHealth, object->getHealth() + gain));
}
