#include "world/NearestRay.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

namespace {

// Whether Bullet's walk meets leaf a before leaf b of the same tree. It goes depth first and takes a
// node's second child before its first, so below the nodes the two share, the side that holds the
// second child comes first.
bool metBefore(const btDbvtNode* a, const btDbvtNode* b, std::vector<const btDbvtNode*>& pathA,
               std::vector<const btDbvtNode*>& pathB)
{
    pathA.clear();
    pathB.clear();
    for (const btDbvtNode* n = a; n; n = n->parent)
        pathA.push_back(n);
    for (const btDbvtNode* n = b; n; n = n->parent)
        pathB.push_back(n);
    auto ia = pathA.rbegin();
    auto ib = pathB.rbegin();
    while (*(ia + 1) == *(ib + 1))
    {
        ++ia;
        ++ib;
    }
    // *ia is the last node both pass; the next ones are its two children.
    return *(ia + 1) == (*ia)->childs[1];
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


// The ray as Bullet's own rayTest sets it up, to the bit: the box tests must pass and fail as there.
struct RaySetup
{
    RaySetup(const btVector3& from, const btVector3& to)
    {
        btVector3 direction = to - from;
        direction.normalize();
        for (int i = 0; i < 3; ++i)
        {
            inverse[i] = direction[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[i];
            signs[i] = inverse[i] < 0.0;
        }
        lambdaMax = direction.dot(to - from);
        fromTransform.setIdentity();
        fromTransform.setOrigin(from);
        toTransform.setIdentity();
        toTransform.setOrigin(to);
    }

    btVector3 inverse;
    unsigned signs[3];
    btScalar lambdaMax;
    const btVector3 zero{0, 0, 0};
    btTransform fromTransform;
    btTransform toTransform;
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

    const RaySetup ray(from, to);
    // Bullet's convex ray test stops within a hundredth of a unit of the surface, so a hit can lie a
    // little before the box it belongs to, and much before it along a grazing ray. A box is therefore
    // passed over only when the ray enters it, grown by more than that, past the nearest hit so far;
    // whether a box is opened at all is still Bullet's own test of the box as it is. Opening a box
    // needlessly costs time, never the answer.
    const btScalar farthest = std::max({std::fabs(from.x()), std::fabs(from.y()), std::fabs(from.z()),
                                        std::fabs(to.x()), std::fabs(to.y()), std::fabs(to.z())});
    const btScalar grow = 0.25f + 1e-5f * farthest;
    const btScalar slack = 1e-3f + 1e-5f * (ray.lambdaMax + farthest);
    auto entryOf = [&](const btDbvtNode* node, btScalar& entry) {
        const btVector3 bounds[2] = {node->volume.Mins() - ray.zero, node->volume.Maxs() - ray.zero};
        entry = 1.0f;
        return btRayAabb2(from, ray.inverse, ray.signs, bounds, entry, 0.0f, ray.lambdaMax);
    };
    // Where the ray enters the grown box: the latest of its entries into the three grown slabs.
    btVector3 nearFace;
    for (int i = 0; i < 3; ++i)
        nearFace[i] = ray.signs[i] ? grow : -grow;
    auto startsPast = [&](const Pending& pending, btScalar bound) {
        if (pending.entry <= bound)
            return false;
        const btVector3 bounds[2] = {pending.node->volume.Mins(), pending.node->volume.Maxs()};
        for (int i = 0; i < 3; ++i)
            if ((bounds[ray.signs[i]][i] + nearFace[i] - from[i]) * ray.inverse[i] > bound)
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
                stack.push_back({entry, root, static_cast<unsigned>(w) * 2 + set});
        }
    }
    std::sort(stack.begin(), stack.end(), [](const Pending& a, const Pending& b) { return a.entry > b.entry; });

    // The leaf holding the nearest hit so far and the tree it is in, where Bullet's walk meets it.
    const btDbvtNode* best = nullptr;
    unsigned bestTree = 0;
    auto metBeforeBest = [&](const Pending& leaf) {
        if (leaf.tree != bestTree)
            return leaf.tree < bestTree;
        return metBefore(leaf.node, best, pathA, pathB);
    };
    while (!stack.empty())
    {
        const Pending next = stack.back();
        stack.pop_back();
        if (startsPast(next, callback.m_closestHitFraction * ray.lambdaMax + slack))
            continue;
        if (next.node->isinternal())
        {
            Pending near{0, nullptr, next.tree};
            Pending far{0, nullptr, next.tree};
            if (entryOf(next.node->childs[0], near.entry))
                near.node = next.node->childs[0];
            if (entryOf(next.node->childs[1], far.entry))
                far.node = next.node->childs[1];
            if (near.node && far.node && far.entry < near.entry)
                std::swap(near, far);
            if (far.node)
                stack.push_back(far);
            if (near.node)
                stack.push_back(near);
            continue;
        }
        // A leaf: what Bullet's walk does with it. Bullet takes a hit only nearer than the nearest so far,
        // so of hits at one distance it keeps the one its walk meets first; that is settled here only when
        // such a tie happens.
        const btScalar nearest = callback.m_closestHitFraction;
        if (nearest == btScalar(0.f) && !(best && metBeforeBest(next)))
            continue;
        auto* object = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(next.node->data)->m_clientObject);
        if (!callback.needsCollision(object->getBroadphaseHandle()))
            continue;
        const SavedResult held(callback);
        const btScalar bar = best ? std::nextafter(nearest, btScalar(BT_LARGE_FLOAT)) : nearest;
        callback.m_closestHitFraction = bar;
        btCollisionWorld::rayTestSingle(ray.fromTransform, ray.toTransform, object, object->getCollisionShape(),
                                        object->getWorldTransform(), callback);
        const btScalar got = callback.m_closestHitFraction;
        if (got < nearest || (got == nearest && got < bar && metBeforeBest(next)))
        {
            best = next.node;
            bestTree = next.tree;
        }
        else
        {
            held.restore(callback);
        }
    }
}

void NearestRayCaster::castInOrder(btCollisionWorld* const* worlds, int worldCount, const btVector3& from,
                                   const btVector3& to, btCollisionWorld::ClosestRayResultCallback& callback)
{
    const RaySetup ray(from, to);
    for (int w = 0; w < worldCount; ++w)
    {
        auto* tree = dynamic_cast<btDbvtBroadphase*>(worlds[w]->getBroadphase());
        if (!tree)
        {
            worlds[w]->rayTest(from, to, callback);
            continue;
        }
        // Each tree depth first, a node's second child before its first, the moving objects' tree first.
        for (unsigned set = 0; set < 2; ++set)
        {
            const btDbvtNode* root = tree->m_sets[set].m_root;
            if (!root)
                continue;
            plainStack.clear();
            plainStack.push_back(root);
            while (!plainStack.empty())
            {
                const btDbvtNode* node = plainStack.back();
                plainStack.pop_back();
                const btVector3 bounds[2] = {node->volume.Mins() - ray.zero, node->volume.Maxs() - ray.zero};
                btScalar entry = 1.0f;
                if (!btRayAabb2(from, ray.inverse, ray.signs, bounds, entry, 0.0f, ray.lambdaMax))
                    continue;
                if (node->isinternal())
                {
                    plainStack.push_back(node->childs[0]);
                    plainStack.push_back(node->childs[1]);
                    continue;
                }
                // Bullet passes over every object once a hit lies at the very start.
                if (callback.m_closestHitFraction == btScalar(0.f))
                    continue;
                auto* object =
                    static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject);
                if (callback.needsCollision(object->getBroadphaseHandle()))
                    btCollisionWorld::rayTestSingle(ray.fromTransform, ray.toTransform, object,
                                                    object->getCollisionShape(), object->getWorldTransform(),
                                                    callback);
            }
        }
    }
}
