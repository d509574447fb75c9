// N movers flying into each other for 600 frames: our physics world (with its keeps-spin pass, the
// second collision pass and the contact dispatch) beside the same bodies in a bare Bullet world.
// Reports milliseconds per frame for both and their ratio.
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include "data/ObjectDefinition.h"
#include "world/PhysicsWorld.h"
#include "world/Placeholders.h"
#include "world/WorldManager.h"

namespace {

constexpr int FRAMES = 600;
constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr float EDGE = 10.0f;

// OGRE without a render system, once for the program.
Ogre::Root* headlessRoot()
{
    static Ogre::Root* root = [] {
        auto* logs = new Ogre::LogManager();
        logs->createLog("bench.log", true, false, true);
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
    Ogre::Vector3 velocity;
};

// Spread at constant density and aimed at the centre, so contacts grow with N like in a battle.
std::vector<Start> starts(int count)
{
    std::mt19937 random(1234);
    const float side = 30.0f * std::cbrt(static_cast<float>(count));
    std::uniform_real_distribution<float> place(-side / 2, side / 2);
    std::vector<Start> result;
    for (int i = 0; i < count; ++i)
    {
        const Ogre::Vector3 position(place(random), place(random), place(random));
        result.push_back({position, -position.normalisedCopy() * 20.0f});
    }
    return result;
}

double runOurs(const std::vector<Start>& spread)
{
    Ogre::SceneManager* scene = headlessRoot()->createSceneManager();
    std::vector<std::unique_ptr<PhysicalObject>> movers;
    double seconds = 0;
    {
        WorldManager world(scene, nullptr, nullptr);
        MoverDefinition record(OBJECT_SHIP);
        record.meshName = boxMesh(scene);
        record.collisionShape = 0;
        int index = 0;
        for (const Start& start : spread)
        {
            auto* ship = new PlaceholderShip(&world, "mover" + std::to_string(index++), "", &record, false, 0);
            ship->build(start.position, Ogre::Quaternion::IDENTITY);
            ship->setLinearVelocity(start.velocity.x, start.velocity.y, start.velocity.z);
            movers.emplace_back(ship);
        }
        const auto begin = std::chrono::steady_clock::now();
        for (int frame = 0; frame < FRAMES; ++frame)
            world.getPhysicsWorld()->step(FRAME_TIME);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        movers.clear();
    }
    headlessRoot()->destroySceneManager(scene);
    return seconds;
}

double runBare(const std::vector<Start>& spread)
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
        states.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), btVector3(start.position.x, start.position.y, start.position.z))));
        bodies.push_back(std::make_unique<btRigidBody>(mass, states.back().get(), &shape, inertia));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        bodies.back()->setLinearVelocity(btVector3(start.velocity.x, start.velocity.y, start.velocity.z));
        world.addRigidBody(bodies.back().get());
    }
    const auto begin = std::chrono::steady_clock::now();
    for (int frame = 0; frame < FRAMES; ++frame)
        world.stepSimulation(FRAME_TIME, 7, 1.0f / 60.0f);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    for (auto& body : bodies)
        world.removeRigidBody(body.get());
    return seconds;
}

void WorldStepAgainstBareBullet(benchmark::State& state)
{
    const std::vector<Start> spread = starts(static_cast<int>(state.range(0)));
    double ours = 0, bare = 0;
    for (auto _ : state)
    {
        ours += runOurs(spread);
        bare += runBare(spread);
    }
    const double frames = static_cast<double>(FRAMES) * static_cast<double>(state.iterations());
    state.counters["ours_ms_per_frame"] = ours * 1000.0 / frames;
    state.counters["bullet_ms_per_frame"] = bare * 1000.0 / frames;
    state.counters["ratio"] = ours / bare;
}

} // namespace

BENCHMARK(WorldStepAgainstBareBullet)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
