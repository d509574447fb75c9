// The world's frame against a bare Bullet world of the same bodies, both measured in the same run so the
// ratio holds on a busy machine. N box movers start at constant density, facing the centre and flying
// toward it, so contacts grow with N like in a battle.
//
// - WorldStepAgainstBareBullet: the movers are bodies of our physics world; each frame runs
//   PhysicsWorld::step alone (body-to-node syncing, Bullet's step, the second collision pass, the
//   contact dispatch, the keeps-spin passes). The bare world runs stepSimulation.
// - WorldUpdateAgainstBareBullet: the movers are ships spawned into the world; each frame runs the whole
//   WorldManager::update (every ship's flight assist holding its speed and killing drift and spin, its
//   thrust and turning, then the step). The bare world flies its bodies by the same assist law written
//   straight against Bullet, then runs stepSimulation.
//
// Counters: milliseconds per frame of each world (only the frame call is timed), penetrating contacts
// per frame of each world (close counts mean both did the same work), and the time ratio. Run with
// repetitions and read the medians.
#include <chrono>
#include <cmath>
#include <cstdio>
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

#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ObjectDefinition.h"
#include "world/Mover.h"
#include "world/PhysicsWorld.h"
#include "world/Placeholders.h"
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
constexpr int REPETITIONS = 5;

// OGRE without a render system, once for the program.
Ogre::Root* headlessRoot()
{
    static Ogre::Root* root = [] {
        if (!Ogre::LogManager::getSingletonPtr())
            (new Ogre::LogManager())->createLog("bench.log", true, false, true);
        auto* created = new Ogre::Root("", "", "");
        new Ogre::DefaultHardwareBufferManager();
        Ogre::MaterialManager::getSingleton().initialise();
        return created;
    }();
    return root;
}

const char* boxMesh(Ogre::SceneManager* scene)
{
    static const char* name = "benchBox.mesh";
    if (Ogre::MeshManager::getSingleton().resourceExists(name))
        return name;
    Ogre::ManualObject* box = scene->createManualObject();
    const float h = EDGE / 2.0f;
    box->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (int i = 0; i < 8; ++i)
        box->position((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        box->quad(f[0], f[1], f[2], f[3]);
    box->end();
    box->convertToMesh(name);
    scene->destroyManualObject(box);
    return name;
}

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

struct Run
{
    double seconds = 0;
    double contacts = 0;
};

// Times `frame` FRAMES times and counts the contacts after each, outside the timing.
template <typename Frame>
Run timeFrames(btDispatcher* dispatcher, Frame frame)
{
    Run run;
    for (int i = 0; i < FRAMES; ++i)
    {
        const auto begin = std::chrono::steady_clock::now();
        frame();
        run.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        run.contacts += penetratingContacts(dispatcher);
    }
    return run;
}

// --- Bare Bullet -----------------------------------------------------------------------------------

// The assist law of our movers, on a bare body: each local axis of the velocity moves toward (0, 0,
// -speed) by at most one acceleration step; each local spin brakes by one full turning step, or stops
// when it is slower than the stop threshold.
void flyBare(btRigidBody& body, float targetZ, float thrustStep, float turnStep)
{
    const btQuaternion rotation = body.getWorldTransform().getRotation();
    const btQuaternion inverse = rotation.inverse();
    btVector3 local = quatRotate(inverse, body.getLinearVelocity());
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

Run runBare(const std::vector<Start>& spread, bool flown)
{
    btDbvtBroadphase broadphase;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, 0, 0));
    // The same box our world makes from the mesh's (padded) bounding box.
    const float size = EDGE * 1.02f;
    btBoxShape shape(btVector3(size, size, size) / 2);
    const float mass = size * size * size;
    btVector3 inertia;
    shape.calculateLocalInertia(mass, inertia);
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (const Start& start : spread)
    {
        states.push_back(std::make_unique<btDefaultMotionState>(btTransform(bt(start.orientation), bt(start.position))));
        bodies.push_back(std::make_unique<btRigidBody>(mass, states.back().get(), &shape, inertia));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        bodies.back()->setLinearVelocity(bt(start.velocity));
        world.addRigidBody(bodies.back().get());
    }
    const float thrustStep = CRUISE_SPEED / TIME_TILL_CRUISE * FRAME_TIME;
    const float turnStep = Ogre::Degree(TURN_RATE).valueRadians() * FRAME_TIME;
    const Run run = timeFrames(&dispatcher, [&] {
        if (flown)
            for (auto& body : bodies)
                flyBare(*body, -SPEED, thrustStep, turnStep);
        world.stepSimulation(FRAME_TIME, 7, 1.0f / 60.0f);
    });
    for (auto& body : bodies)
        world.removeRigidBody(body.get());
    return run;
}

// --- Ours ------------------------------------------------------------------------------------------

// Movers that are bodies of the physics world but not objects of the world manager's lists.
Run runStep(const std::vector<Start>& spread)
{
    Ogre::SceneManager* scene = headlessRoot()->createSceneManager();
    std::vector<std::unique_ptr<PhysicalObject>> movers;
    Run run;
    {
        WorldManager world(scene, nullptr, nullptr);
        MoverDefinition record(OBJECT_SHIP);
        record.meshName = boxMesh(scene);
        record.collisionShape = 0;
        int index = 0;
        for (const Start& start : spread)
        {
            auto* ship = new PlaceholderShip(&world, "mover" + std::to_string(index++), "", &record, false, 0);
            ship->build(start.position, start.orientation);
            ship->setLinearVelocity(start.velocity.x, start.velocity.y, start.velocity.z);
            movers.emplace_back(ship);
        }
        PhysicsWorld* physics = world.getPhysicsWorld();
        run = timeFrames(physics->getDynamicsWorld()->getDispatcher(), [physics] { physics->step(FRAME_TIME); });
        movers.clear();
    }
    headlessRoot()->destroySceneManager(scene);
    return run;
}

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

// Ships spawned into the world by the world manager, flown by their own updates with flight assist.
Run runUpdate(const std::vector<Start>& spread)
{
    Ogre::SceneManager* scene = headlessRoot()->createSceneManager();
    boxMesh(scene);
    // Made per run: other benchmarks of the program make and drop definition managers of their own.
    DefinitionManager definitions(benchDataFolder());
    Run run;
    {
        WorldManager world(scene, nullptr, nullptr);
        const int shipID = hashString("benchShip");
        int index = 0;
        for (const Start& start : spread)
        {
            PhysicalObject* object = world.spawnShip("mover" + std::to_string(index++), "", shipID, false,
                                                     start.orientation, start.position, 0, false);
            auto* ship = dynamic_cast<Mover*>(object);
            if (!ship)
                throw std::runtime_error("the bench ship record made no mover");
            ship->setFlightAssist(true);
            ship->setTargetSpeed(SPEED);
            ship->setLinearVelocity(start.velocity.x, start.velocity.y, start.velocity.z);
        }
        run = timeFrames(world.getPhysicsWorld()->getDynamicsWorld()->getDispatcher(),
                         [&world] { world.update(FRAME_TIME); });
        world.clear(false, false);
    }
    headlessRoot()->destroySceneManager(scene);
    return run;
}

// --- Reports -------------------------------------------------------------------------------------------

void report(benchmark::State& state, const Run& ours, const Run& bare)
{
    const double frames = static_cast<double>(FRAMES) * static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours.seconds * 1000.0 / frames;
    state.counters["bare_ms"] = bare.seconds * 1000.0 / frames;
    state.counters["ours_contacts"] = ours.contacts / frames;
    state.counters["bare_contacts"] = bare.contacts / frames;
    state.counters["ratio"] = ours.seconds / bare.seconds;
}

void add(Run& total, const Run& one)
{
    total.seconds += one.seconds;
    total.contacts += one.contacts;
}

void WorldStepAgainstBareBullet(benchmark::State& state)
{
    const std::vector<Start> spread = starts(static_cast<int>(state.range(0)));
    Run ours, bare;
    for (auto _ : state)
    {
        add(ours, runStep(spread));
        add(bare, runBare(spread, false));
    }
    report(state, ours, bare);
}

void WorldUpdateAgainstBareBullet(benchmark::State& state)
{
    const std::vector<Start> spread = starts(static_cast<int>(state.range(0)));
    Run ours, bare;
    for (auto _ : state)
    {
        add(ours, runUpdate(spread));
        add(bare, runBare(spread, true));
    }
    report(state, ours, bare);
}

} // namespace

BENCHMARK(WorldStepAgainstBareBullet)
    ->Arg(100)->Arg(1000)->Arg(5000)
    ->Iterations(1)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(WorldUpdateAgainstBareBullet)
    ->Arg(100)->Arg(1000)->Arg(5000)
    ->Iterations(1)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
