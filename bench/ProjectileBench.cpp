// Projectiles in flight against bare Bullet ray tests of the same segments. 2,000 projectiles fly among
// 500 box bodies; each frame every projectile moves and sweeps the segment it covered through our physics
// world (Projectile::update: the move, PhysicsWorld::sweepTest, hits handled). The bare side casts the very
// same segments, recorded from our projectiles in that frame, as ClosestRayResultCallback ray tests in a
// btCollisionWorld holding boxes of the same size and places.
//
// Projectiles that hit, or leave the cube of bodies, are launched again from a fresh start (untimed), so
// the count in flight stays 2,000. Counters: milliseconds of thread CPU time per frame of each side (only
// the updates and the ray tests are timed), hits per frame of each side (equal counts mean equal work),
// and the time ratio. Read the medians of the repetitions.
#include <cmath>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <rapidxml/rapidxml.hpp>

#include "BenchEngine.h"
#include "common/StringId.h"
#include "data/ProjectileDefinition.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"
#include "world/WorldManager.h"

namespace {

constexpr int BODIES = 500;
constexpr int PROJECTILES = 2000;
constexpr int FRAMES = 300;
constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr float EDGE = 10.0f;
constexpr float SHOT_SPEED = 400.0f;
constexpr int REPETITIONS = 3;
// The bodies fill a cube at the density of the world benchmarks.
const float SIDE = 30.0f * std::cbrt(static_cast<float>(BODIES));

btVector3 bt(const Ogre::Vector3& v) { return btVector3(v.x, v.y, v.z); }

struct Segment
{
    Ogre::Vector3 from;
    Ogre::Vector3 to;
};

class Starts
{
public:
    Starts() : random(1234), place(-SIDE / 2, SIDE / 2), axis(-1.0f, 1.0f) {}
    Ogre::Vector3 position() { return Ogre::Vector3(place(random), place(random), place(random)); }
    Ogre::Quaternion orientation()
    {
        Ogre::Vector3 direction(axis(random), axis(random), axis(random));
        if (direction.isZeroLength())
            direction = Ogre::Vector3::NEGATIVE_UNIT_Z;
        return Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(direction.normalisedCopy());
    }

private:
    std::mt19937 random;
    std::uniform_real_distribution<float> place;
    std::uniform_real_distribution<float> axis;
};

bool outside(const Ogre::Vector3& p)
{
    const float half = SIDE / 2 + EDGE;
    return std::fabs(p.x) > half || std::fabs(p.y) > half || std::fabs(p.z) > half;
}

// The bodies as bare Bullet collision objects: the same box our world makes from the (padded) mesh bounds.
class BareWorld
{
public:
    explicit BareWorld(const std::vector<Ogre::Vector3>& places)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration),
          shape(btVector3(SIZE, SIZE, SIZE) / 2)
    {
        for (const Ogre::Vector3& place : places)
        {
            objects.push_back(std::make_unique<btCollisionObject>());
            objects.back()->setCollisionShape(&shape);
            objects.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(place)));
            world.addCollisionObject(objects.back().get());
        }
        world.updateAabbs();
    }
    ~BareWorld()
    {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
    int cast(const std::vector<Segment>& segments)
    {
        int hits = 0;
        for (const Segment& s : segments)
        {
            btCollisionWorld::ClosestRayResultCallback closest(bt(s.from), bt(s.to));
            world.rayTest(bt(s.from), bt(s.to), closest);
            hits += closest.hasHit() ? 1 : 0;
        }
        return hits;
    }

private:
    static constexpr float SIZE = EDGE * 1.02f;
    btDbvtBroadphase broadphase;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btCollisionWorld world;
    btBoxShape shape;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

// Our world with the bodies as ships and the projectiles of one munition that harms nothing.
class OurWorld
{
public:
    OurWorld(const std::vector<Ogre::Vector3>& places, Starts& starts)
        : scene(benchRoot()->createSceneManager()), round(&noFile), record(&noFile)
    {
        world = std::make_unique<WorldManager>(scene, nullptr, nullptr);
        record.meshName = benchBoxMesh(scene, "benchBox.mesh", EDGE);
        record.collisionShape = 0;
        record.bGravityDrive = false;
        record.health = 1.0e9f;
        int index = 0;
        for (const Ogre::Vector3& place : places)
            bodies.emplace_back(new Ship(world.get(), "body" + std::to_string(index++), "", &record, false,
                                         Ogre::Quaternion::IDENTITY, place, 0));
        round.projectileID = "benchRound";
        round.id = hashString(round.projectileID);
        round.projectileVelocity = SHOT_SPEED;
        round.initialLife = 1.0e6f;
        round.damage = 0.0f;
        for (int i = 0; i < PROJECTILES; ++i)
        {
            shots.emplace_back(new Projectile(world.get(), "benchShot" + std::to_string(i), &round));
            relaunch(*shots.back(), starts);
        }
    }
    ~OurWorld()
    {
        shots.clear();
        bodies.clear();
        world->clear(false, false);
        world.reset();
        benchRoot()->destroySceneManager(scene);
    }

    void relaunch(Projectile& shot, Starts& starts)
    {
        ProjectileFiring firing;
        firing.mountPosition = starts.position();
        firing.barrelOrientation = starts.orientation();
        shot.launch(firing);
    }

    // The timed part: every projectile's frame. Returns the hits.
    int frame(std::vector<char>& finished)
    {
        int hits = 0;
        for (size_t i = 0; i < shots.size(); ++i)
        {
            finished[i] = shots[i]->update(FRAME_TIME) ? 1 : 0;
            hits += shots[i]->isFinished() ? 1 : 0;
        }
        return hits;
    }

    std::vector<std::unique_ptr<Projectile>> shots;

private:
    Ogre::SceneManager* scene;
    rapidxml::xml_document<char> noFile;
    ProjectileDefinition round;
    ShipDefinition record;
    std::unique_ptr<WorldManager> world;
    std::vector<std::unique_ptr<PhysicalObject>> bodies;
};

void ProjectilesAgainstBareRayTests(benchmark::State& state)
{
    double oursSeconds = 0, bareSeconds = 0, oursHits = 0, bareHits = 0;
    for (auto _ : state)
    {
        Starts starts;
        std::vector<Ogre::Vector3> places;
        for (int i = 0; i < BODIES; ++i)
            places.push_back(starts.position());
        OurWorld ours(places, starts);
        BareWorld bare(places);
        std::vector<Segment> segments(PROJECTILES);
        std::vector<char> finished(PROJECTILES, 0);
        for (int frame = 0; frame < FRAMES; ++frame)
        {
            for (int i = 0; i < PROJECTILES; ++i)
                segments[i].from = ours.shots[i]->getWorldPosition();
            double begin = threadSeconds();
            oursHits += ours.frame(finished);
            oursSeconds += threadSeconds() - begin;
            // The segment each projectile swept, whether it ended on it or not.
            for (int i = 0; i < PROJECTILES; ++i)
                segments[i].to = segments[i].from + ours.shots[i]->getVelocity() * FRAME_TIME;
            begin = threadSeconds();
            bareHits += bare.cast(segments);
            bareSeconds += threadSeconds() - begin;
            for (int i = 0; i < PROJECTILES; ++i)
                if (finished[i] || outside(ours.shots[i]->getWorldPosition()))
                    ours.relaunch(*ours.shots[i], starts);
        }
    }
    const double frames = static_cast<double>(FRAMES) * static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds * 1000.0 / frames;
    state.counters["bare_ms"] = bareSeconds * 1000.0 / frames;
    state.counters["ours_hits"] = oursHits / frames;
    state.counters["bare_hits"] = bareHits / frames;
    state.counters["ratio"] = oursSeconds / bareSeconds;
}

} // namespace

BENCHMARK(ProjectilesAgainstBareRayTests)
    ->Iterations(1)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
