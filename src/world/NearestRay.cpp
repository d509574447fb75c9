#include "world/NearestRay.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

namespace {

constexpr unsigned MAX_PATH_DEPTH = 64;

// Where Bullet's walk meets a leaf, earlier first.
bool metBefore(unsigned orderA, unsigned long long pathA, unsigned orderB, unsigned long long pathB)
{
    return orderA != orderB ? orderA < orderB : pathA < pathB;
}

struct SavedResult
{
    explicit SavedResult(const btCollisionWorld::ClosestRayResultCallback& c)
        : fraction(c.m_closestHitFraction), object(c.m_collisionObject), point(c.m_hitPointWorld),
          normal(c.m_hitNormalWorld)
    {
    }
    void restore(btCollisionWorld::ClosestRayResultCallback& c) const
    {
        c.m_closestHitFraction = fraction;
        c.m_collisionObject = object;
        c.m_hitPointWorld = point;
        c.m_hitNormalWorld = normal;
    }
    btScalar fraction;
    const btCollisionObject* object;
    btVector3 point;
    btVector3 normal;
};

} // namespace

void NearestRayCaster::cast(btCollisionWorld* const* worlds, int worldCount, const btVector3& from,
                            const btVector3& to, btCollisionWorld::ClosestRayResultCallback& callback)
{
    const SavedResult before(callback);
    auto bulletsOwnWalk = [&]() {
        before.restore(callback);
        for (int w = 0; w < worldCount; ++w)
            worlds[w]->rayTest(from, to, callback);
    };
    for (int w = 0; w < worldCount; ++w)
        if (!dynamic_cast<btDbvtBroadphase*>(worlds[w]->getBroadphase()))
        {
            bulletsOwnWalk();
            return;
        }

    // The ray as Bullet's own walk sets it up, to the bit: the box tests must pass and fail as there.
    btVector3 direction = to - from;
    direction.normalize();
    btVector3 inverse;
    unsigned signs[3];
    for (int i = 0; i < 3; ++i)
    {
        inverse[i] = direction[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[i];
        signs[i] = inverse[i] < 0.0;
    }
    const btScalar lambdaMax = direction.dot(to - from);
    const btVector3 zero(0, 0, 0);
    btTransform fromTransform;
    fromTransform.setIdentity();
    fromTransform.setOrigin(from);
    btTransform toTransform;
    toTransform.setIdentity();
    toTransform.setOrigin(to);
    // Bullet's convex ray test stops within a hundredth of a unit of the surface, so a hit can lie a
    // little before the box it belongs to, and much before it along a grazing ray. A box is therefore
    // passed over only when the ray enters it, grown by more than that, past the nearest hit so far;
    // whether a box is opened at all is still Bullet's own test of the box as it is. Opening a box
    // needlessly costs time, never the answer.
    const btScalar farthest = std::max({std::fabs(from.x()), std::fabs(from.y()), std::fabs(from.z()),
                                        std::fabs(to.x()), std::fabs(to.y()), std::fabs(to.z())});
    const btScalar grow = 0.25f + 1e-5f * farthest;
    const btScalar slack = 1e-3f + 1e-5f * (lambdaMax + farthest);
    auto entryOf = [&](const btDbvtNode* node, btScalar& entry) {
        const btVector3 bounds[2] = {node->volume.Mins() - zero, node->volume.Maxs() - zero};
        entry = 1.0f;
        return btRayAabb2(from, inverse, signs, bounds, entry, 0.0f, lambdaMax);
    };
    // Where the ray enters the grown box: the latest of its entries into the three grown slabs.
    btVector3 nearFace;
    for (int i = 0; i < 3; ++i)
        nearFace[i] = signs[i] ? grow : -grow;
    auto startsPast = [&](const Pending& pending, btScalar bound) {
        if (pending.entry <= bound)
            return false;
        const btVector3 bounds[2] = {pending.node->volume.Mins(), pending.node->volume.Maxs()};
        for (int i = 0; i < 3; ++i)
            if ((bounds[signs[i]][i] + nearFace[i] - from[i]) * inverse[i] > bound)
                return true;
        return false;
    };

    // Depth first, the nearer child first, and no box that starts past the nearest hit so far is opened.
    stack.clear();
    for (int w = 0; w < worldCount; ++w)
    {
        auto* tree = static_cast<btDbvtBroadphase*>(worlds[w]->getBroadphase());
        for (unsigned set = 0; set < 2; ++set)
        {
            const btDbvtNode* root = tree->m_sets[set].m_root;
            btScalar entry;
            if (root && entryOf(root, entry))
                stack.push_back({entry, root, static_cast<unsigned>(w) * 2 + set, 0, 0});
        }
    }
    std::sort(stack.begin(), stack.end(), [](const Pending& a, const Pending& b) { return a.entry > b.entry; });

    bool found = false;
    unsigned bestOrder = 0;
    unsigned long long bestPath = 0;
    while (!stack.empty())
    {
        const Pending next = stack.back();
        stack.pop_back();
        if (startsPast(next, callback.m_closestHitFraction * lambdaMax + slack))
            continue;
        if (next.node->isinternal())
        {
            if (next.depth >= MAX_PATH_DEPTH)
            {
                bulletsOwnWalk();
                return;
            }
            Pending children[2];
            int count = 0;
            for (int child = 0; child < 2; ++child)
            {
                btScalar entry;
                if (!entryOf(next.node->childs[child], entry))
                    continue;
                const unsigned long long turn = child == 0 ? 1ull << (MAX_PATH_DEPTH - 1 - next.depth) : 0ull;
                children[count++] = {entry, next.node->childs[child], next.order, next.depth + 1, next.path | turn};
            }
            if (count == 2 && children[0].entry < children[1].entry)
                std::swap(children[0], children[1]);
            for (int i = 0; i < count; ++i)
                stack.push_back(children[i]);
            continue;
        }
        // A leaf: what Bullet's walk does with it. A hit at exactly the nearest distance so far counts
        // only when Bullet's walk would have met this leaf before the one holding that hit.
        const btScalar nearest = callback.m_closestHitFraction;
        const bool metEarlier = !found || metBefore(next.order, next.path, bestOrder, bestPath);
        if (nearest == btScalar(0.f) && !(found && metEarlier))
            continue;
        auto* object = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(next.node->data)->m_clientObject);
        if (!callback.needsCollision(object->getBroadphaseHandle()))
            continue;
        const btScalar bar = found && metEarlier ? std::nextafter(nearest, btScalar(BT_LARGE_FLOAT)) : nearest;
        callback.m_closestHitFraction = bar;
        btCollisionWorld::rayTestSingle(fromTransform, toTransform, object, object->getCollisionShape(),
                                        object->getWorldTransform(), callback);
        if (callback.m_closestHitFraction < bar)
        {
            found = true;
            bestOrder = next.order;
            bestPath = next.path;
        }
        else
        {
            callback.m_closestHitFraction = nearest;
        }
    }
}
