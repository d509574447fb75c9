// The tactical map's frame with a thousand mirrored ships against the cheapest thing that could show the
// same movement: a thousand bare scene nodes set to the same poses. Both run in the same process and take
// turns frame by frame, so the ratio holds on a busy machine.
//
// - The map: 1,000 box ships of one faction, each with its overlay; every frame the ships move and turn
//   (outside the timed call), then Tactical::update runs (render-queue clearing, screen refresh, every
//   overlay's frame: objective arrow, hit timer, following its ship; the placeholder, the explosions,
//   the cameras). Nothing is selected, as on a map the player only looks at.
// - The baseline: 1,000 scene nodes of a scene of their own take the same poses one by one.
//
// Counters: milliseconds of thread CPU time per frame of each (only the timed calls), and their ratio.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <Ogre.h>
#include <rapidxml/rapidxml.hpp>

#include "BenchEngine.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "tactical/Tactical.h"
#include "world/WorldManager.h"

namespace {

constexpr int SHIPS = 1000;
constexpr int FRAMES = 300;
constexpr float FRAME_TIME = 1.0f / 60.0f;

// What the main menu makes before any game: the axis lines the map draws.
void makeAxisLines(Ogre::SceneManager* scene)
{
    const std::pair<const char*, Ogre::Vector3> axes[] = {
        {"LineX.mesh", Ogre::Vector3::UNIT_X}, {"LineY.mesh", Ogre::Vector3::UNIT_Y}, {"LineZ.mesh", Ogre::Vector3::UNIT_Z}};
    for (const auto& [mesh, direction] : axes)
    {
        if (Ogre::MeshManager::getSingleton().resourceExists(mesh))
            continue;
        Ogre::ManualObject* line = scene->createManualObject();
        line->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_LINE_LIST);
        line->position(-direction);
        line->position(direction);
        line->end();
        line->convertToMesh(mesh);
        scene->destroyManualObject(line);
    }
}

// Ship i's pose at time t: a slow circle of its own radius and height, nose along the way.
void poseAt(int i, float t, Ogre::Vector3& position, Ogre::Quaternion& orientation)
{
    const float radius = 500.0f + 10.0f * static_cast<float>(i % 100);
    const float angle = t * 0.2f + static_cast<float>(i) * 0.37f;
    position = Ogre::Vector3(radius * std::cos(angle), 20.0f * static_cast<float>(i / 100), radius * std::sin(angle));
    orientation = Ogre::Quaternion(Ogre::Radian(-angle), Ogre::Vector3::UNIT_Y);
}

class MirroredShips
{
public:
    MirroredShips()
        : scene(benchRoot()->createSceneManager()), tacticalScene(benchRoot()->createSceneManager())
    {
        makeAxisLines(scene);
        record.meshName = benchBoxMesh(scene, "benchBox.mesh", 10.0f);
        record.collisionShape = 0;
        record.bGravityDrive = false;
        world = std::make_unique<WorldManager>(scene, tacticalScene, nullptr);
        tactical = std::make_unique<Tactical>(nullptr, world.get());
        for (int i = 0; i < SHIPS; ++i)
        {
            Ogre::Vector3 position;
            Ogre::Quaternion orientation;
            poseAt(i, 0.0f, position, orientation);
            ships.emplace_back(
                new Ship(world.get(), "mirrored" + std::to_string(i), "", &record, false, orientation, position, 0));
            tactical->addWorldObject(ships.back().get());
        }
    }
    ~MirroredShips()
    {
        tactical.reset();
        ships.clear();
        world.reset();
        benchRoot()->destroySceneManager(tacticalScene);
        benchRoot()->destroySceneManager(scene);
    }
    void move(float t)
    {
        for (int i = 0; i < SHIPS; ++i)
        {
            Ogre::Vector3 position;
            Ogre::Quaternion orientation;
            poseAt(i, t, position, orientation);
            ships[i]->setPosition(position);
            ships[i]->setOrientation(orientation);
        }
    }
    void frame() { tactical->update(FRAME_TIME); }
    size_t overlays() const { return tactical->getWorldOverlays().size(); }

private:
    Ogre::SceneManager* scene;
    Ogre::SceneManager* tacticalScene;
    rapidxml::xml_document<char> noFile;
    ShipDefinition record{&noFile};
    std::unique_ptr<WorldManager> world;
    std::unique_ptr<Tactical> tactical;
    std::vector<std::unique_ptr<Ship>> ships;
};

class BareNodes
{
public:
    BareNodes() : scene(benchRoot()->createSceneManager())
    {
        for (int i = 0; i < SHIPS; ++i)
            nodes.push_back(scene->getRootSceneNode()->createChildSceneNode());
    }
    ~BareNodes() { benchRoot()->destroySceneManager(scene); }
    void frame(float t)
    {
        for (int i = 0; i < SHIPS; ++i)
        {
            Ogre::Vector3 position;
            Ogre::Quaternion orientation;
            poseAt(i, t, position, orientation);
            nodes[i]->setPosition(position);
            nodes[i]->setOrientation(orientation);
        }
    }

private:
    Ogre::SceneManager* scene;
    std::vector<Ogre::SceneNode*> nodes;
};

void TacticalUpdateAgainstBareNodes(benchmark::State& state)
{
    MirroredShips map;
    BareNodes bare;
    if (map.overlays() != static_cast<size_t>(SHIPS))
    {
        state.SkipWithError("not every ship got its overlay");
        return;
    }
    double mapSeconds = 0.0;
    double bareSeconds = 0.0;
    int frames = 0;
    for (auto _ : state)
    {
        for (int f = 0; f < FRAMES; ++f)
        {
            const float t = static_cast<float>(frames + f) * FRAME_TIME;
            map.move(t);
            double begin = threadSeconds();
            map.frame();
            mapSeconds += threadSeconds() - begin;
            begin = threadSeconds();
            bare.frame(t);
            bareSeconds += threadSeconds() - begin;
        }
        frames += FRAMES;
    }
    state.counters["map_ms_per_frame"] = 1000.0 * mapSeconds / frames;
    state.counters["bare_ms_per_frame"] = 1000.0 * bareSeconds / frames;
    state.counters["ratio"] = bareSeconds > 0.0 ? mapSeconds / bareSeconds : 0.0;
}
BENCHMARK(TacticalUpdateAgainstBareNodes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace
