// Root of everything that takes part in contacts: the contact dispatch and the ray queries read the
// kind to tell a trigger volume from a world object.
#pragma once

enum PhysicsObjectKind
{
    PHYSICS_KIND_VOLUME = 0,
    PHYSICS_KIND_OBJECT = 1
};

class PhysicsObject
{
public:
    explicit PhysicsObject(int kind) : kind(kind) {}
    virtual ~PhysicsObject() = default;
    PhysicsObject(const PhysicsObject&) = delete;
    PhysicsObject& operator=(const PhysicsObject&) = delete;

    virtual bool blocksProjectiles() const { return false; }
    int getKind() const { return kind; }

    const int kind;
};
