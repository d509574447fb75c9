// The two ray walks of the world (NearestRayCaster) against Bullet's own rayTest, over a crowd laid out as
// the large battle's fleets are: 2,000 hulls at its density, their tree churned by a few hundred frames of
// moving, so its nodes lie about the heap as they do after a fight has run a while.
//
// NearestRayLong: 600 rays from one hull to another far off, skipping the hull they start in, as the
// go-toward nodes' obstacle rays are. NearestRayShort: 4,000 rays 20 units long at random, as the shots'
// sweeps are. Each case times our walk and Bullet's on the same rays in turn; the counters are
// microseconds per ray for each and their ratio, and the hits both found (equal: both did the same work).
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include "world/NearestRay.h"

namespace {

constexpr int HULLS = 2000;
constexpr float SPREAD_X = 750.0f;
constexpr float SPREAD_Z = 1500.0f;

struct Crowd
{
    Crowd() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-SPREAD_X, SPREAD_X);
        std::uniform_real_distribution<float> z(-SPREAD_Z, SPREAD_Z);
        std::uniform_real_distribution<float> angle(-3.14159f, 3.14159f);
        std::uniform_real_distribution<float> size(4.0f, 40.0f);
        for (int kind = 0; kind < 8; ++kind)
        {
            // A long hull with a tapered nose, the way ship hulls run.
            const float s = size(random);
            const btVector3 points[] = {{-s, -s * 0.4f, -s * 2}, {s, -s * 0.4f, -s * 2}, {-s, s * 0.4f, -s * 2},
                                        {s, s * 0.4f, -s * 2},   {-s * 0.3f, 0, s * 2},  {s * 0.3f, 0, s * 2},
                                        {0, s * 0.6f, s},        {0, -s * 0.5f, 0}};
            shapes.push_back(std::make_unique<btConvexHullShape>(&points[0].x(), 8, sizeof(btVector3)));
        }
        shapes.push_back(std::make_unique<btSphereShape>(30.0f));
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(25, 12, 40)));
        for (int i = 0; i < HULLS; ++i)
        {
            auto object = std::make_unique<btCollisionObject>();
            btTransform at;
            at.setIdentity();
            at.setOrigin(btVector3(x(random), x(random), z(random)));
            at.setRotation(btQuaternion(angle(random), angle(random), angle(random)));
            object->setCollisionShape(shapes[random() % shapes.size()].get());
            object->setWorldTransform(at);
            world.addCollisionObject(object.get());
            objects.push_back(std::move(object));
        }
        // Frames of flight: every hull moves a little, so the tree's leaves are taken out and put back.
        std::uniform_real_distribution<float> step(-3.0f, 3.0f);
        for (int frame = 0; frame < 300; ++frame)
        {
            for (auto& object : objects)
                object->getWorldTransform().getOrigin() += btVector3(step(random), step(random), step(random));
            world.performDiscreteCollisionDetection();
        }
        world.updateAabbs();
    }
    ~Crowd()
    {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

// Passes over the object the ray starts in, as an obstacle ray passes over its own ship.
struct SkipOwn : btCollisionWorld::ClosestRayResultCallback
{
    SkipOwn(const btVector3& from, const btVector3& to, const btCollisionObject* own)
        : ClosestRayResultCallback(from, to), own(own)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return proxy->m_clientObject != own && ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* own;
};

struct Ray
{
    btVector3 from;
    btVector3 to;
    const btCollisionObject* own;
};

Crowd& crowd()
{
    static Crowd instance;
    return instance;
}

template <typename Cast>
double timeRays(const std::vector<Ray>& rays, Cast cast, int& hits)
{
    hits = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (const Ray& ray : rays)
    {
        SkipOwn callback(ray.from, ray.to, ray.own);
        cast(ray, callback);
        hits += callback.hasHit();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void runRays(benchmark::State& state, const std::vector<Ray>& rays, bool bLong)
{
    Crowd& c = crowd();
    btCollisionWorld* worlds[] = {&c.world};
    NearestRayCaster caster;
    double ours = 0.0, bare = 0.0;
    int ourHits = 0, bareHits = 0;
    for (auto _ : state)
    {
        ours += timeRays(
            rays,
            [&](const Ray& ray, SkipOwn& callback) {
                if (bLong)
                    caster.cast(worlds, 1, ray.from, ray.to, callback);
                else
                    caster.castInOrder(worlds, 1, ray.from, ray.to, callback);
            },
            ourHits);
        bare += timeRays(
            rays, [&](const Ray& ray, SkipOwn& callback) { c.world.rayTest(ray.from, ray.to, callback); }, bareHits);
    }
    const double perRay = 1e6 / (static_cast<double>(state.iterations()) * static_cast<double>(rays.size()));
    state.counters["ours_us"] = ours * perRay;
    state.counters["bullet_us"] = bare * perRay;
    state.counters["ratio"] = ours / bare;
    state.counters["hits_ours"] = ourHits;
    state.counters["hits_bullet"] = bareHits;
}

void NearestRayLong(benchmark::State& state)
{
    Crowd& c = crowd();
    std::mt19937 random(11);
    std::vector<Ray> rays;
    for (int i = 0; i < 600; ++i)
    {
        const btCollisionObject* a = c.objects[random() % c.objects.size()].get();
        const btCollisionObject* b = c.objects[random() % c.objects.size()].get();
        rays.push_back({a->getWorldTransform().getOrigin(), b->getWorldTransform().getOrigin(), a});
    }
    runRays(state, rays, true);
}

void NearestRayShort(benchmark::State& state)
{
    Crowd& c = crowd();
    std::mt19937 random(13);
    std::uniform_real_distribution<float> x(-SPREAD_X, SPREAD_X);
    std::uniform_real_distribution<float> z(-SPREAD_Z, SPREAD_Z);
    std::uniform_real_distribution<float> direction(-1.0f, 1.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < 4000; ++i)
    {
        const btVector3 from(x(random), x(random), z(random));
        btVector3 way(direction(random), direction(random), direction(random));
        way = way.length2() > 1e-6f ? way.normalized() : btVector3(0, 0, 1);
        rays.push_back({from, from + way * 20.0f, nullptr});
    }
    (void)c;
    runRays(state, rays, false);
}

} // namespace

BENCHMARK(NearestRayLong)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(NearestRayShort)->Unit(benchmark::kMillisecond)->MinTime(2.0);
