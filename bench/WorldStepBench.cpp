// The world's frame against a bare Bullet world of the same bodies, both measured in the same run so the
// ratio holds on a busy machine. N box movers start at constant density, facing the centre and flying
// toward it, so contacts grow with N like in a battle.
//
// - WorldStepAgainstBareBullet: the movers are bodies of our physics world; each frame runs
//   PhysicsWorld::step alone (Bullet's step, the nodes following their bodies, the closing collision
//   pass, the contact dispatch). The bare world runs stepSimulation.
// - WorldUpdateAgainstBareBullet: the movers are ships spawned into the world; each frame runs the whole
//   WorldManager::update (every ship's flight assist holding its speed and killing drift and spin, its
//   thrust and turning, then the step). The bare world flies its bodies by the same assist law written
//   straight against Bullet, then runs stepSimulation.
//
// Both worlds live side by side and take turns frame by frame. Counters: milliseconds of thread CPU time
// per frame of each world (only the frame call is timed), penetrating contacts per frame of each world
// (close counts mean both did the same work), and the time ratio. Each case runs with repetitions; read
// the medians.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include "BenchEngine.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ObjectDefinition.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "world/Mover.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int FRAMES = 600;
constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr float EDGE = 10.0f;
constexpr float SPEED = 20.0f;
// The ship record of the update case: full speed reached in two seconds, 90 degrees a second on each axis.
constexpr float CRUISE_SPEED = 40.0f;
constexpr float TIME_TILL_CRUISE = 2.0f;
constexpr float TURN_RATE = 90.0f;
constexpr float STOP_SPIN_BELOW = 0.015f;
constexpr int REPETITIONS = 3;

struct Start
{
    Ogre::Vector3 position;
    Ogre::Quaternion orientation; // -Z (forward) toward the centre
    Ogre::Vector3 velocity;
};

std::vector<Start> starts(int count)
{
    std::mt19937 random(1234);
    const float side = 30.0f * std::cbrt(static_cast<float>(count));
    std::uniform_real_distribution<float> place(-side / 2, side / 2);
    std::vector<Start> result;
    for (int i = 0; i < count; ++i)
    {
        const Ogre::Vector3 position(place(random), place(random), place(random));
        const Ogre::Vector3 ahead = -position.normalisedCopy();
        result.push_back({position, Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(ahead), ahead * SPEED});
    }
    return result;
}

btVector3 bt(const Ogre::Vector3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion bt(const Ogre::Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

// Manifolds with a penetrating point: what the contact dispatch acts on.
int penetratingContacts(btDispatcher* dispatcher)
{
    int count = 0;
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i)
    {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        for (int p = 0; p < manifold->getNumContacts(); ++p)
            if (manifold->getContactPoint(p).getDistance() < 0.0f)
            {
                ++count;
                break;
            }
    }
    return count;
}

// CPU time of this thread: on a machine shared with other builds, time spent preempted would land on
// --- Bare Bullet -----------------------------------------------------------------------------------

// The assist law of our movers, on a bare body: each local axis of the velocity moves toward (0, 0,
// -speed) by at most one acceleration step; each local spin brakes by one full turning step, or stops
// when it is slower than the stop threshold.
void flyBare(btRigidBody& body, float targetZ, float thrustStep, float turnStep)
{
    const btQuaternion rotation = body.getWorldTransform().getRotation();
    const btQuaternion inverse = rotation.inverse();
    const btVector3 local = quatRotate(inverse, body.getLinearVelocity());
    const btVector3 target(0, 0, targetZ);
    btVector3 thrust(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis)
        thrust[axis] = btMax(-thrustStep, btMin(thrustStep, target[axis] - local[axis]));
    body.setLinearVelocity(body.getLinearVelocity() + quatRotate(rotation, thrust));
    const btVector3 spin = quatRotate(inverse, body.getAngularVelocity());
    btVector3 turn(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis)
    {
        if (spin[axis] == 0.0f)
            continue;
        if (std::fabs(spin[axis]) < STOP_SPIN_BELOW)
            turn[axis] = -spin[axis];
        else
            turn[axis] = spin[axis] > 0 ? -turnStep : turnStep;
    }
    body.setAngularVelocity(body.getAngularVelocity() + quatRotate(rotation, turn));
}

class BareWorld
{
public:
    BareWorld(const std::vector<Start>& spread, bool flown)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration),
          shape(btVector3(SIZE, SIZE, SIZE) / 2), flown(flown)
    {
        world.setGravity(btVector3(0, 0, 0));
        const float mass = SIZE * SIZE * SIZE;
        btVector3 inertia;
        shape.calculateLocalInertia(mass, inertia);
        for (const Start& start : spread)
        {
            states.push_back(
                std::make_unique<btDefaultMotionState>(btTransform(bt(start.orientation), bt(start.position))));
            bodies.push_back(std::make_unique<btRigidBody>(mass, states.back().get(), &shape, inertia));
            bodies.back()->setActivationState(DISABLE_DEACTIVATION);
            bodies.back()->setLinearVelocity(bt(start.velocity));
            world.addRigidBody(bodies.back().get());
        }
    }
    ~BareWorld()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }

    void frame()
    {
        if (flown)
            for (auto& body : bodies)
                flyBare(*body, -SPEED, THRUST_STEP, TURN_STEP);
        world.stepSimulation(FRAME_TIME, 7, 1.0f / 60.0f);
    }
    btDispatcher* getDispatcher() { return &dispatcher; }

private:
    // The same box our world makes from the mesh's (padded) bounding box.
    static constexpr float SIZE = EDGE * 1.02f;
    const float THRUST_STEP = CRUISE_SPEED / TIME_TILL_CRUISE * FRAME_TIME;
    const float TURN_STEP = Ogre::Degree(TURN_RATE).valueRadians() * FRAME_TIME;
    btDbvtBroadphase broadphase;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape shape;
    bool flown;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// --- Ours ------------------------------------------------------------------------------------------

// A data folder with the one ship record of the update case, made once and removed at exit.
struct BenchData
{
    BenchData()
    {
        root = fs::temp_directory_path() / ("kv_bench_ships_" + std::to_string(::getpid()));
        fs::create_directories(root / "Data" / "Ships");
        std::ofstream(root / "Data" / "Ships" / "benchShip.xml")
            << "<objectType attr1=\"ship\"/>\n<objectID attr1=\"benchShip\"/>\n<shipClass attr1=\"fighter\"/>\n"
            << "<meshName attr1=\"benchBox.mesh\"/>\n<collisionShape attr1=\"box\"/>\n<health attr1=\"1000000\"/>\n"
            << "<cruiseSpeed attr1=\"" << CRUISE_SPEED << "\"/>\n<timeTillCruise attr1=\"" << TIME_TILL_CRUISE
            << "\"/>\n<yaw attr1=\"" << TURN_RATE << "\"/>\n<pitch attr1=\"" << TURN_RATE << "\"/>\n<roll attr1=\""
            << TURN_RATE << "\"/>\n";
    }
    ~BenchData() { fs::remove_all(root); }
    fs::path root;
};

const std::string& benchDataFolder()
{
    static BenchData data;
    static const std::string path = data.root.string();
    return path;
}

// Our world over a scene of its own. With `spawned`, the movers are ships the world manager spawned
// and each frame is the whole WorldManager::update; otherwise they are bodies of the physics world
// outside the manager's lists and each frame is PhysicsWorld::step alone.
class OurWorld
{
public:
    OurWorld(const std::vector<Start>& spread, bool spawned)
        : scene(benchRoot()->createSceneManager()), spawned(spawned)
    {
        benchBoxMesh(scene, "benchBox.mesh", EDGE);
        // Made per run: other benchmarks of the program make and drop definition managers of their own.
        if (spawned)
            definitions = std::make_unique<DefinitionManager>(benchDataFolder());
        world = std::make_unique<WorldManager>(scene, nullptr, nullptr);
        record.meshName = benchBoxMesh(scene, "benchBox.mesh", EDGE);
        record.collisionShape = 0;
        record.bGravityDrive = false;
        int index = 0;
        for (const Start& start : spread)
        {
            const std::string name = "mover" + std::to_string(index++);
            Mover* mover = spawned ? spawnShip(name, start) : makeBody(name, start);
            mover->setLinearVelocity(start.velocity.x, start.velocity.y, start.velocity.z);
        }
    }
    ~OurWorld()
    {
        world->clear(false, false);
        bodies.clear();
        world.reset();
        definitions.reset();
        benchRoot()->destroySceneManager(scene);
    }

    void frame()
    {
        if (spawned)
            world->update(FRAME_TIME);
        else
            world->getPhysicsWorld()->step(FRAME_TIME);
    }
    btDispatcher* getDispatcher() { return world->getPhysicsWorld()->getDynamicsWorld()->getDispatcher(); }

private:
    Mover* spawnShip(const std::string& name, const Start& start)
    {
        PhysicalObject* object =
            world->spawnShip(name, "", hashString("benchShip"), false, start.orientation, start.position, 0, false);
        auto* ship = dynamic_cast<Mover*>(object);
        if (!ship)
            throw std::runtime_error("the bench ship record made no mover");
        ship->setFlightAssist(true);
        ship->setTargetSpeed(SPEED);
        return ship;
    }
    Mover* makeBody(const std::string& name, const Start& start)
    {
        auto* ship = new Ship(world.get(), name, "", &record, false, start.orientation, start.position, 0);
        bodies.emplace_back(ship);
        return ship;
    }

    Ogre::SceneManager* scene;
    bool spawned;
    std::unique_ptr<DefinitionManager> definitions;
    std::unique_ptr<WorldManager> world;
    rapidxml::xml_document<char> noFile;
    ShipDefinition record{&noFile};
    std::vector<std::unique_ptr<PhysicalObject>> bodies;
};

// --- Runs and reports ---------------------------------------------------------------------------------

struct Tally
{
    double seconds = 0;
    double contacts = 0;
};

template <typename World>
void timeFrame(World& world, Tally& tally)
{
    const double begin = threadSeconds();
    world.frame();
    tally.seconds += threadSeconds() - begin;
    tally.contacts += penetratingContacts(world.getDispatcher());
}

// Both worlds live side by side and take turns frame by frame (each going first every other frame), so a
// busy spell of the machine falls on both alike.
void compare(benchmark::State& state, bool spawned)
{
    const std::vector<Start> spread = starts(static_cast<int>(state.range(0)));
    Tally ours, bare;
    for (auto _ : state)
    {
        OurWorld our(spread, spawned);
        BareWorld plain(spread, spawned);
        for (int frame = 0; frame < FRAMES; ++frame)
        {
            if (frame % 2 == 0)
            {
                timeFrame(our, ours);
                timeFrame(plain, bare);
            }
            else
            {
                timeFrame(plain, bare);
                timeFrame(our, ours);
            }
        }
    }
    const double frames = static_cast<double>(FRAMES) * static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours.seconds * 1000.0 / frames;
    state.counters["bare_ms"] = bare.seconds * 1000.0 / frames;
    state.counters["ours_contacts"] = ours.contacts / frames;
    state.counters["bare_contacts"] = bare.contacts / frames;
    state.counters["ratio"] = ours.seconds / bare.seconds;
}

void WorldStepAgainstBareBullet(benchmark::State& state) { compare(state, false); }
void WorldUpdateAgainstBareBullet(benchmark::State& state) { compare(state, true); }

} // namespace

BENCHMARK(WorldStepAgainstBareBullet)
    ->Arg(100)->Arg(1000)->Arg(5000)
    ->Iterations(1)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(WorldUpdateAgainstBareBullet)
    ->Arg(100)->Arg(1000)->Arg(5000)
    ->Iterations(1)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
