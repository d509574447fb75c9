// The nearest hit of a ray, found by walking the broadphase trees front to back.
//
// btCollisionWorld::rayTest walks the whole segment: every object whose box the ray crosses gets its exact
// test, also those behind a hit already found. This walk takes the nearer box first and opens no box that
// starts past the nearest hit so far, and leaves the callback exactly as Bullet's walk
// would: the same object, fraction, point and normal. Where hits lie at one distance, Bullet keeps the
// first one its own walk meets, and so does this walk. Both walks rely on the
// broadphase boxes holding their objects, as every physics step leaves them: an object moved by hand
// since then may be missed by either walk, and then the two need not agree.
#pragma once
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

struct btDbvtNode;

class NearestRayCaster
{
public:
    // The worlds are asked as if rayTest ran on each in turn with the same callback. A world whose
    // broadphase is not a dynamic AABB tree is asked through its own rayTest.
    void cast(btCollisionWorld* const* worlds, int worldCount, const btVector3& from, const btVector3& to,
              btCollisionWorld::ClosestRayResultCallback& callback);
    // Bullet's own walk, step for step, but on this caster's stack: Bullet's broadphase keeps one stack
    // for every caller, so two threads in its rayTest at once would share it. Cheaper than cast along a
    // short ray, which opens few boxes.
    void castInOrder(btCollisionWorld* const* worlds, int worldCount, const btVector3& from, const btVector3& to,
                     btCollisionWorld::ClosestRayResultCallback& callback);

private:
    // A tree node waiting in the walk: where along the ray it starts, and which tree it is in (Bullet's
    // walk takes the worlds in turn, in each the moving objects' tree before the resting ones').
    struct Pending
    {
        float entry;
        const btDbvtNode* node;
        unsigned tree;
    };
    std::vector<Pending> stack;
    std::vector<const btDbvtNode*> plainStack;
    std::vector<const btDbvtNode*> pathA;
    std::vector<const btDbvtNode*> pathB;
};
