// A station's repair bay: friendly and neutral ships inside it regain 5 % of their maximum health per
// second of contact, timed by the station's own frame.
#pragma once
#include "world/CollisionObject.h"

class RepairCollisionObject : public CollisionObject
{
public:
    static constexpr float REPAIR_RATE = 0.05f; // of max health per second

    // The box is placed once, at owner position + owner orientation x offset; it does not follow.
    RepairCollisionObject(WorldManager* worldManager, const Ogre::Vector3& offset, float x, float y, float z,
                          PhysicalObject* owner);
    ~RepairCollisionObject() override;

    void onContact(PhysicalObject* object) override;
    PhysicalObject* getOwner() const { return owner; }

private:
    bool repairs(const PhysicalObject* object) const;

    PhysicalObject* owner;
};
