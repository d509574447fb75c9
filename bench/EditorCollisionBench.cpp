// The battle editor's overlap test for a crowded map: EditorCollisionWorld::update over N placed objects
// (100 and 1,000) beside bare Bullet doing the same work, one collision-only world on the same simple
// broadphase with the same hulls, moved and tested once a frame. The difference is what the editor adds:
// reading every scene node, clearing and setting the marks (with their material changes).
//
// The objects stand on a grid in the ground plane, every tenth one on top of its neighbour, so about a
// tenth of them are marked every frame. Between frames every object moves a little, as a dragged
// selection would, so the broadphase has work every frame.
//
// Counters: thread CPU time of one frame for each side (only the update is timed), the marked pairs
// each side found per frame, and the ratio of the two times.
//
// Run it from the build's game folder (cd build/game && ../kv_bench --benchmark_filter=EditorOverlap).
#include <cmath>
#include <memory>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btSimpleBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <benchmark/benchmark.h>
#include <rapidxml/rapidxml.hpp>

#include "BenchEngine.h"
#include "data/ObjectDefinition.h"
#include "frontend/EditorCollisionWorld.h"
#include "frontend/EditorObject.h"
#include "platform/MeshToPhysics.h"

namespace {

constexpr int FRAMES = 60;
constexpr int REPETITIONS = 5;
constexpr float EDGE = 20.0f;
constexpr float SPACING = 60.0f;
constexpr int OVERLAP_EVERY = 10;

Ogre::Vector3 placeOf(int index, int count, int frame)
{
    const int row = static_cast<int>(std::sqrt(static_cast<float>(count))) + 1;
    // Every tenth object stands half an edge from the one before it: a pair that overlaps.
    const int slot = index % OVERLAP_EVERY == 1 ? index - 1 : index;
    Ogre::Vector3 at(SPACING * (slot % row), 0.0f, SPACING * (slot / row));
    if (slot != index)
        at.x += EDGE * 0.5f;
    return at + Ogre::Vector3(0.01f * frame, 0.0f, 0.0f);
}

class Editor : public EditorObjectOwner
{
public:
    explicit Editor(int count) : scene(benchRoot()->createSceneManager())
    {
        definition.meshName = benchBoxMesh(scene, "editorBenchBox.mesh", EDGE);
        collisions = std::make_unique<EditorCollisionWorld>(scene);
        for (int i = 0; i < count; ++i)
        {
            objects.push_back(std::make_unique<InstantPhysicalObject>(this, &definition, 5));
            objects.back()->setPosition(placeOf(i, count, 0));
        }
    }
    ~Editor() override
    {
        objects.clear();
        collisions.reset();
        benchRoot()->destroySceneManager(scene);
    }
    Ogre::SceneManager* getSceneManager() const override { return scene; }
    EditorCollisionWorld* getCollisionWorld() const override { return collisions.get(); }
    Ogre::BillboardSet* markerSetForFaction(int) override { return nullptr; }

    void move(int frame)
    {
        for (std::size_t i = 0; i < objects.size(); ++i)
            objects[i]->setPosition(placeOf(static_cast<int>(i), static_cast<int>(objects.size()), frame));
    }
    void frame() { collisions->update(1.0f / 60.0f); }
    int marked() const
    {
        int count = 0;
        for (const auto& object : objects)
            count += object->placementOk ? 0 : 1;
        return count / 2;
    }

    Ogre::SceneManager* scene;
    ObjectDefinition definition{5};
    std::unique_ptr<EditorCollisionWorld> collisions;
    std::vector<std::unique_ptr<Object>> objects;
};

// The same world in plain Bullet: bodies placed from an array, pairs counted from the manifolds.
class BareWorld
{
public:
    BareWorld(int count, const btConvexHullShape* hull)
        : dispatcher(&configuration), broadphase(EditorCollisionWorld::MAX_BODIES),
          world(&dispatcher, &broadphase, &configuration),
          shape(&hull->getUnscaledPoints()->x(), hull->getNumPoints())
    {
        shape.setMargin(0.0f);
        shape.setLocalScaling(btVector3(1.2f, 1.2f, 1.2f));
        for (int i = 0; i < count; ++i)
        {
            bodies.push_back(std::make_unique<btCollisionObject>());
            bodies.back()->setCollisionShape(&shape);
            bodies.back()->setActivationState(DISABLE_DEACTIVATION);
            world.addCollisionObject(bodies.back().get(), 1, btBroadphaseProxy::AllFilter);
        }
        move(0);
    }
    ~BareWorld()
    {
        for (auto& body : bodies)
            world.removeCollisionObject(body.get());
    }
    void move(int frame)
    {
        const int count = static_cast<int>(bodies.size());
        for (int i = 0; i < count; ++i)
            bodies[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(placeOf(i, count, frame))));
    }
    void frame()
    {
        world.performDiscreteCollisionDetection();
        pairs = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
        {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < manifold->getNumContacts(); ++j)
                if (manifold->getContactPoint(j).getDistance() < 0.0f)
                {
                    ++pairs;
                    break;
                }
        }
    }
    int marked() const { return pairs; }

private:
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btSimpleBroadphase broadphase;
    btCollisionWorld world;
    btConvexHullShape shape;
    std::vector<std::unique_ptr<btCollisionObject>> bodies;
    int pairs = 0;
};

struct Tally
{
    double seconds = 0;
    double pairs = 0;
};

template <typename World> void timeFrame(World& world, int frame, Tally& tally)
{
    world.move(frame);
    const double begin = threadSeconds();
    world.frame();
    tally.seconds += threadSeconds() - begin;
    tally.pairs += world.marked();
}

void EditorOverlapAgainstBareBullet(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Tally ours, bare;
    for (auto _ : state)
    {
        Editor editor(count);
        BareWorld plain(count, editor.collisions->shapeOf(editor.objects.front().get()));
        // Taking turns, each going first every other frame, so a busy spell of the machine falls on both.
        for (int frame = 0; frame < FRAMES; ++frame)
        {
            if (frame % 2 == 0)
            {
                timeFrame(editor, frame, ours);
                timeFrame(plain, frame, bare);
            }
            else
            {
                timeFrame(plain, frame, bare);
                timeFrame(editor, frame, ours);
            }
        }
    }
    const double frames = static_cast<double>(FRAMES) * static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours.seconds * 1000.0 / frames;
    state.counters["bare_ms"] = bare.seconds * 1000.0 / frames;
    state.counters["ours_pairs"] = ours.pairs / frames;
    state.counters["bare_pairs"] = bare.pairs / frames;
    state.counters["ratio"] = ours.seconds / bare.seconds;
}

} // namespace

BENCHMARK(EditorOverlapAgainstBareBullet)
    ->Arg(100)->Arg(1000)
    ->Iterations(1)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
