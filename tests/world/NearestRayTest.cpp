// The front-to-back ray walk against Bullet's own rayTest over random worlds: the same object, fraction,
// point and normal for every ray, with objects at equal distances and rays that only graze boxes.
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "world/NearestRay.h"

namespace {

// A collision world of its own over a dynamic AABB tree, as the game's worlds are.
struct RayWorld
{
    RayWorld() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {}
    ~RayWorld()
    {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
    btCollisionObject* add(btCollisionShape* shape, const btTransform& transform)
    {
        objects.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject* object = objects.back().get();
        object->setCollisionShape(shape);
        object->setWorldTransform(transform);
        world.addCollisionObject(object);
        return object;
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

// Turns away every third object, as the game's filters turn away volumes and a shooter's own hull.
struct SkippingRay : btCollisionWorld::ClosestRayResultCallback
{
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return ClosestRayResultCallback::needsCollision(proxy) &&
               static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex() % 3 != 0;
    }
};

class NearestRayTest : public ::testing::Test
{
protected:
    NearestRayTest()
    {
        box = std::make_unique<btBoxShape>(btVector3(20, 10, 30));
        sphere = std::make_unique<btSphereShape>(15);
        const btVector3 points[] = {{-30, -10, -10}, {30, -10, -10}, {0, 25, -10}, {0, 0, 30}};
        hull = std::make_unique<btConvexHullShape>(&points[0].x(), 4, sizeof(btVector3));
        for (const btVector3& p : {btVector3(-40, 0, -40), btVector3(40, 0, -40), btVector3(40, 0, 40),
                                   btVector3(-40, 0, 40), btVector3(0, 30, 0)})
            mesh.addTriangle(p, btVector3(0, 30, 0), btVector3(p.z(), 0, -p.x()));
        rock = std::make_unique<btBvhTriangleMeshShape>(&mesh, true);
    }
    btCollisionShape* shapeFor(int pick)
    {
        switch (pick % 4)
        {
        case 0: return box.get();
        case 1: return sphere.get();
        case 2: return hull.get();
        default: return rock.get();
        }
    }
    // Objects scattered over a cube, some twins at one place and some pairs mirrored across the origin;
    // a few collision passes move part of the tree's leaves into Bullet's fixed set.
    void scatter(RayWorld& target, std::mt19937& random, int count, float spread, int firstIndex)
    {
        std::uniform_real_distribution<float> place(-spread, spread);
        std::uniform_real_distribution<float> angle(-3.14159f, 3.14159f);
        for (int i = 0; i < count; ++i)
        {
            btTransform at;
            at.setIdentity();
            at.setOrigin(btVector3(std::round(place(random)), std::round(place(random)), std::round(place(random))));
            if (i % 4 == 1)
                at.setRotation(btQuaternion(angle(random), angle(random), angle(random)));
            btCollisionShape* shape = shapeFor(random());
            target.add(shape, at)->setUserIndex(firstIndex + static_cast<int>(target.objects.size()));
            if (i % 7 == 0)
                target.add(shape, at)->setUserIndex(firstIndex + static_cast<int>(target.objects.size()));
            if (i % 11 == 0)
            {
                btTransform mirrored = at;
                mirrored.setOrigin(-at.getOrigin());
                target.add(shape, mirrored)->setUserIndex(firstIndex + static_cast<int>(target.objects.size()));
            }
        }
        // Resting objects are not touched again and move to the tree of fixed leaves; the others stay.
        target.world.setForceUpdateAllAabbs(false);
        // Twins rest or move together, so their tie is settled inside one tree. The first few move.
        for (size_t i = 6; i < target.objects.size(); ++i)
            if (static_cast<int>(target.objects[i]->getWorldTransform().getOrigin().x()) % 2 != 0)
                target.objects[i]->setActivationState(ISLAND_SLEEPING);
        for (size_t pass = 0; pass < 3; ++pass)
        {
            target.world.performDiscreteCollisionDetection();
            target.objects[2 * pass]->getWorldTransform().getOrigin() += btVector3(1, 0, 0);
        }
        target.world.updateAabbs();
        ASSERT_NE(target.broadphase.m_sets[1].m_root, nullptr);
        ASSERT_NE(target.broadphase.m_sets[0].m_root, nullptr);
    }
    // Random segments, segments between objects' centres (ties where twins stand) and segments that
    // run along a box's faces and edges.
    std::vector<std::pair<btVector3, btVector3>> rays(const RayWorld& target, std::mt19937& random, float spread)
    {
        std::uniform_real_distribution<float> place(-spread * 1.2f, spread * 1.2f);
        std::vector<std::pair<btVector3, btVector3>> list;
        for (int i = 0; i < 300; ++i)
            list.push_back({btVector3(place(random), place(random), place(random)),
                            btVector3(place(random), place(random), place(random))});
        const size_t n = target.objects.size();
        for (size_t i = 0; i + 1 < n; i += 3)
        {
            const btVector3 a = target.objects[i]->getWorldTransform().getOrigin();
            const btVector3 b = target.objects[(i * 7 + 5) % n]->getWorldTransform().getOrigin();
            if (a != b)
                list.push_back({a * 2.0f - b, b});
            list.push_back({btVector3(-spread * 2, 0, 0), btVector3(spread * 2, 0, 0)});
            list.push_back({-a * 3.0f, a * 3.0f}); // through a mirrored pair: both at one distance
        }
        // Into twins from six sides: two objects at one distance whichever way.
        for (size_t i = 0; i + 1 < n; ++i)
        {
            const btVector3 c = target.objects[i]->getWorldTransform().getOrigin();
            if (!(c == target.objects[i + 1]->getWorldTransform().getOrigin()))
                continue;
            for (const btVector3& side : {btVector3(1, 0, 0), btVector3(-1, 0, 0), btVector3(0, 1, 0),
                                          btVector3(0, -1, 0), btVector3(0.6f, 0, 0.8f), btVector3(0, 0.8f, -0.6f)})
                list.push_back({c + side * 70.0f, c});
        }
        for (const auto& object : target.objects)
        {
            if (object->getCollisionShape() != box.get() ||
                !(object->getWorldTransform().getBasis() == btMatrix3x3::getIdentity()))
                continue;
            const btVector3 c = object->getWorldTransform().getOrigin();
            const btVector3 h(20, 10, 30);
            list.push_back({c + btVector3(h.x(), 0, -spread), c + btVector3(h.x(), 0, spread)});
            list.push_back({c + btVector3(-spread, h.y(), h.z()), c + btVector3(spread, h.y(), h.z())});
            list.push_back({c + btVector3(h.x(), -spread, -h.z()), c + btVector3(h.x(), spread, -h.z())});
            list.push_back({c + btVector3(-h.x(), h.y(), -spread), c + btVector3(-h.x(), h.y(), spread)});
            // Almost along a face, crossing it within the box.
            list.push_back({c + btVector3(h.x() - 0.001f, 1, -spread), c + btVector3(h.x() + 0.002f, -1, spread)});
            list.push_back({c + btVector3(-spread, h.y() + 0.003f, 0), c + btVector3(spread, h.y() - 0.001f, 2)});
        }
        return list;
    }

    std::unique_ptr<btBoxShape> box;
    std::unique_ptr<btSphereShape> sphere;
    std::unique_ptr<btConvexHullShape> hull;
    btTriangleMesh mesh;
    std::unique_ptr<btBvhTriangleMeshShape> rock;
};

template <typename Callback>
void expectSameAnswer(const Callback& bullet, const Callback& walked, const std::string& what)
{
    ASSERT_EQ(walked.m_collisionObject, bullet.m_collisionObject) << what;
    ASSERT_EQ(walked.m_closestHitFraction, bullet.m_closestHitFraction) << what;
    if (!bullet.hasHit())
        return;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(walked.m_hitPointWorld[i], bullet.m_hitPointWorld[i]) << what;
        ASSERT_EQ(walked.m_hitNormalWorld[i], bullet.m_hitNormalWorld[i]) << what;
    }
}

std::string describe(int seed, const btVector3& from, const btVector3& to)
{
    return "seed " + std::to_string(seed) + " from (" + std::to_string(from.x()) + ", " + std::to_string(from.y()) +
           ", " + std::to_string(from.z()) + ") to (" + std::to_string(to.x()) + ", " + std::to_string(to.y()) + ", " +
           std::to_string(to.z()) + ")";
}

TEST_F(NearestRayTest, EveryRayFindsWhatBulletsWalkFinds)
{
    NearestRayCaster caster;
    int hits = 0;
    for (int seed = 1; seed <= 6; ++seed)
    {
        std::mt19937 random(seed);
        RayWorld world;
        const float spread = seed % 2 ? 300.0f : 1500.0f;
        scatter(world, random, seed % 2 ? 120 : 400, spread, 0);
        btCollisionWorld* worlds[] = {&world.world};
        for (const auto& [from, to] : rays(world, random, spread))
        {
            btCollisionWorld::ClosestRayResultCallback bullet(from, to);
            world.world.rayTest(from, to, bullet);
            btCollisionWorld::ClosestRayResultCallback walked(from, to);
            caster.cast(worlds, 1, from, to, walked);
            expectSameAnswer(bullet, walked, describe(seed, from, to));
            btCollisionWorld::ClosestRayResultCallback inOrder(from, to);
            caster.castInOrder(worlds, 1, from, to, inOrder);
            expectSameAnswer(bullet, inOrder, "in Bullet's order, " + describe(seed, from, to));
            SkippingRay bulletFiltered(from, to);
            world.world.rayTest(from, to, bulletFiltered);
            SkippingRay walkedFiltered(from, to);
            caster.cast(worlds, 1, from, to, walkedFiltered);
            expectSameAnswer(bulletFiltered, walkedFiltered, "filtered, " + describe(seed, from, to));
            SkippingRay inOrderFiltered(from, to);
            caster.castInOrder(worlds, 1, from, to, inOrderFiltered);
            expectSameAnswer(bulletFiltered, inOrderFiltered, "filtered in Bullet's order, " + describe(seed, from, to));
            hits += bullet.hasHit();
        }
    }
    EXPECT_GT(hits, 500) << "the worlds are crowded enough for the rays to meet things";
}

// The game asks its bodies and then its shields with one callback: a shield at a body's distance
// loses to the body, as in two rayTest calls in a row.
TEST_F(NearestRayTest, TwoWorldsAreAskedAsIfOneAfterTheOther)
{
    NearestRayCaster caster;
    for (int seed = 11; seed <= 13; ++seed)
    {
        std::mt19937 random(seed);
        RayWorld bodies;
        RayWorld shields;
        scatter(bodies, random, 150, 400.0f, 0);
        scatter(shields, random, 60, 400.0f, 1000);
        // A shield twin of every fifth body.
        for (size_t i = 0; i < bodies.objects.size(); i += 5)
            shields.add(bodies.objects[i]->getCollisionShape(), bodies.objects[i]->getWorldTransform());
        shields.world.updateAabbs();
        btCollisionWorld* worlds[] = {&bodies.world, &shields.world};
        for (const auto& [from, to] : rays(bodies, random, 400.0f))
        {
            btCollisionWorld::ClosestRayResultCallback bullet(from, to);
            bodies.world.rayTest(from, to, bullet);
            shields.world.rayTest(from, to, bullet);
            btCollisionWorld::ClosestRayResultCallback walked(from, to);
            caster.cast(worlds, 2, from, to, walked);
            expectSameAnswer(bullet, walked, describe(seed, from, to));
            btCollisionWorld::ClosestRayResultCallback inOrder(from, to);
            caster.castInOrder(worlds, 2, from, to, inOrder);
            expectSameAnswer(bullet, inOrder, "in Bullet's order, " + describe(seed, from, to));
        }
    }
}

} // namespace
