// A trigger volume that only counts who touches it, for the physics tests.
#pragma once
#include "world/CollisionObject.h"

class CountingVolume : public CollisionObject
{
public:
    explicit CountingVolume(WorldManager* world) : CollisionObject(world, COLLISION_DOCKING) {}
    void onContact(PhysicalObject* object) override { ++contacts; last = object; }
    int contacts = 0;
    PhysicalObject* last = nullptr;
};
