// The volume of a dock slot: whatever touches it is told of the dock's owner, and a ship with a
// docking order finishes docking there.
#pragma once
#include "world/CollisionObject.h"

class DockingCollisionObject : public CollisionObject
{
public:
    // The box is placed once, at owner position + owner orientation x offset; it does not follow.
    DockingCollisionObject(WorldManager* worldManager, const Ogre::Vector3& offset, float x, float y, float z,
                           PhysicalObject* owner);
    ~DockingCollisionObject() override;

    void onContact(PhysicalObject* object) override;
    PhysicalObject* getOwner() const { return owner; }

private:
    PhysicalObject* owner;
};

