// Saving and loading a real battle of 1,000 ships: the shipped skirmish map with two fleets of the shipped
// armed classes (their turrets, weapons, shields and AI), fought for two seconds so that orders, aims and
// shots in flight are in the save. Each case reports milliseconds per save or load, of this thread's CPU
// time (ms, as the other save benchmarks) and of wall time (wall_ms, which a busy machine stretches):
//
// - BattleFirstLoad: the first load in a process, the way a player's first Load is: the ship meshes, their
//   collision shapes and materials are not loaded yet (the battle is fought and saved in a child process).
//   The counter meshes_before shows how many meshes were loaded before it: 0 when it ran first, as it must
//   (run it alone: --benchmark_filter=^Battle). Most of what it costs beyond a later load is the process's
//   heap growing a page at a time: with GLIBC_TUNABLES=glibc.malloc.hugetlb=1 it comes near a later load.
// - BattleLoad: later loads of the same save, file read, parse, both passes and the background included.
// - BattleSave: the world's writers in the save file's order, written to a file.
//
// Run it from the build's game folder (cd build/game && ../kv_bench --benchmark_filter=^Battle), where the
// generated meshes are.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include "BenchEngine.h"
#include "ai/ShipAIManager.h"
#include "common/Files.h"
#include "common/XmlFileText.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"
#include "../tests/world/SaveDriver.h"

namespace fs = std::filesystem;

namespace {

constexpr int SHIPS = 1000;
constexpr int FRAMES = 120;
constexpr float FRAME_TIME = 1.0f / 60.0f;
const char* const ARMED_CLASSES[] = {"kvFighter", "kvFighter", "kvFighter", "kvCorvette", "kvFrigate",
                                     "kvDestroyer", "kvCruiser", "kvCarrier", "kvDreadnaught"};
const char* const SIDES[] = {"player", "syndicate"};

std::string shippedGame() { return std::string(KV_SOURCE_DIR) + "/game"; }

// Reads, parses and restores the file as the game's load does.
void loadWorld(WorldManager& world, const std::string& path)
{
    std::vector<char> buffer;
    if (!readXmlFileText(path, buffer))
        throw std::runtime_error("no battle save at " + path);
    XmlDocument document;
    parseXmlDocument(document, buffer, path);
    worldtest::loadWorld(world, &document);
}

// A world over a scene of its own.
struct BattleWorld
{
    BattleWorld() : scene(benchRoot()->createSceneManager()), world(std::make_unique<WorldManager>(scene, nullptr, &events)) {}
    ~BattleWorld()
    {
        world.reset();
        benchRoot()->destroySceneManager(scene);
    }
    BenchEvents events;
    Ogre::SceneManager* scene;
    std::unique_ptr<WorldManager> world;
};

// The battle fought and its save written to `path`.
void fightAndSave(const std::string& path)
{
    std::srand(20261218);
    DefinitionManager definitions(shippedGame());
    BattleWorld battle;
    std::vector<char> map = readTextFile(shippedGame() + "/Data/InstantAction", "01-kelvarSkirmish.xml");
    XmlDocument document;
    parseXmlDocument(document, map, "01-kelvarSkirmish.xml");
    battle.world->loadMap(&document, "01-kelvarSkirmish.xml");
    std::mt19937 random(20261218);
    std::uniform_real_distribution<float> spread(-750.0f, 750.0f);
    std::vector<Ship*> fleets[2];
    for (int i = 0; i < SHIPS; ++i)
    {
        const int side = i % 2;
        const Ogre::Vector3 at((side == 0 ? -1.0f : 1.0f) * (1350.0f + spread(random)), spread(random),
                               2.0f * spread(random));
        const Ogre::Quaternion facing = Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(
            side == 0 ? Ogre::Vector3::UNIT_X : Ogre::Vector3::NEGATIVE_UNIT_X);
        const char* shipClass = ARMED_CLASSES[static_cast<size_t>(i / 2) % std::size(ARMED_CLASSES)];
        if (auto* ship = dynamic_cast<Ship*>(battle.world->spawnShip("fleetShip" + std::to_string(i), "",
                                                                     hashString(shipClass), false, facing, at,
                                                                     hashString(SIDES[side]), i == 0)))
            fleets[side].push_back(ship);
    }
    for (int side = 0; side < 2; ++side)
        for (size_t i = 0; i < fleets[side].size(); ++i)
        {
            fleets[side][i]->setAIActive(true);
            if (!fleets[1 - side].empty())
                fleets[side][i]->getAIManager()->orderAttack(fleets[1 - side][i % fleets[1 - side].size()], false);
        }
    for (int frame = 0; frame < FRAMES; ++frame)
        battle.world->update(FRAME_TIME);
    std::ofstream(path) << worldtest::saveWorld(*battle.world);
}

// The save, made once for the run in a child process so that this one has loaded no ship yet.
const std::string& battleSave()
{
    static const std::string path = [] {
        const std::string file = (fs::temp_directory_path() / ("kv_bench_battle_" + std::to_string(::getpid()) + ".xml")).string();
        const bool fresh = !Ogre::Root::getSingletonPtr();
        const pid_t child = fresh ? fork() : -1;
        if (child == 0)
        {
            try
            {
                benchGeneratedMeshes();
                fightAndSave(file);
            }
            catch (...)
            {
                _exit(1);
            }
            _exit(0);
        }
        if (child > 0)
            waitpid(child, nullptr, 0);
        else
            fightAndSave(file); // an engine already running cannot be forked safely: the save is made here
        std::atexit([] { fs::remove(battleSave()); });
        return file;
    }();
    return path;
}

std::size_t loadedMeshes()
{
    std::size_t count = 0;
    for (const auto& entry : Ogre::MeshManager::getSingleton().getResourceIterator())
        count += entry.second->isLoaded();
    return count;
}

bool haveMeshes(benchmark::State& state)
{
    if (benchGeneratedMeshes())
        return true;
    state.SkipWithError("no Generated/Meshes here: run from the build's game folder");
    return false;
}

void BattleFirstLoad(benchmark::State& state)
{
    const std::string& save = battleSave();
    if (!haveMeshes(state))
        return;
    DefinitionManager definitions(shippedGame());
    const std::size_t before = loadedMeshes();
    double seconds = 0.0, wall = 0.0;
    std::size_t ships = 0;
    for (auto _ : state)
    {
        BattleWorld target;
        const double start = threadSeconds(), wallStart = wallSeconds();
        loadWorld(*target.world, save);
        seconds += threadSeconds() - start;
        wall += wallSeconds() - wallStart;
        ships = target.world->getShips().size();
    }
    state.counters["ms"] = seconds * 1000.0;
    state.counters["wall_ms"] = wall * 1000.0;
    state.counters["ships"] = static_cast<double>(ships);
    state.counters["meshes_before"] = static_cast<double>(before);
}

void BattleLoad(benchmark::State& state)
{
    const std::string& save = battleSave();
    if (!haveMeshes(state))
        return;
    DefinitionManager definitions(shippedGame());
    { BattleWorld warm; loadWorld(*warm.world, save); }
    double seconds = 0.0, wall = 0.0;
    std::size_t ships = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto target = std::make_unique<BattleWorld>();
        state.ResumeTiming();
        const double start = threadSeconds(), wallStart = wallSeconds();
        loadWorld(*target->world, save);
        seconds += threadSeconds() - start;
        wall += wallSeconds() - wallStart;
        ships = target->world->getShips().size();
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["ms"] = seconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["wall_ms"] = wall * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ships"] = static_cast<double>(ships);
}

void BattleSave(benchmark::State& state)
{
    const std::string& save = battleSave();
    if (!haveMeshes(state))
        return;
    DefinitionManager definitions(shippedGame());
    BattleWorld source;
    loadWorld(*source.world, save);
    const std::string written = save + ".again";
    double seconds = 0.0, wall = 0.0;
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        const double start = threadSeconds(), wallStart = wallSeconds();
        const std::string text = worldtest::saveWorld(*source.world);
        std::ofstream(written) << text;
        seconds += threadSeconds() - start;
        wall += wallSeconds() - wallStart;
        bytes = text.size();
    }
    fs::remove(written);
    state.counters["ms"] = seconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["wall_ms"] = wall * 1000.0 / static_cast<double>(state.iterations());
    state.counters["kB"] = static_cast<double>(bytes) / 1024.0;
}

} // namespace

BENCHMARK(BattleFirstLoad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BattleLoad)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BattleSave)->Iterations(5)->Unit(benchmark::kMillisecond);
