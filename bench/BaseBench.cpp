// Twenty asteroid bases with a hundred finished stations between them, running their economies and their
// production for an hour of game time at 60 frames a second through the world's own frame. Half the
// bases are the player's, whose shipyards are kept busy with a corvette on order; the other half belong
// to an AI faction with no enemy base on the map, so their AI sets the shares and orders its own attack
// ships. Every launched ship is taken out of the world at once, so the figure is the bases' and
// stations' work (economy ticks, shipyards, launches, station upkeep and repair) and not that of a
// growing fleet.
//
// Counters: the thread CPU time of one WorldManager::update (only that call is timed), the ships the
// bases launched in the hour, and the economy ticks each base ran (600 in an hour, one every six
// seconds, while the base is lived in).
//
// Run it from the build's game folder (cd build/game && ../kv_bench --benchmark_filter=BaseHour), where
// the generated meshes are.
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include "BenchEngine.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "ships/AsteroidBase.h"
#include "ships/Ship.h"
#include "ships/Shipyard.h"
#include "world/WorldManager.h"

namespace {

constexpr int BASES = 20;
constexpr int STATIONS_PER_BASE = 5;
constexpr int FRAMES_PER_HOUR = 60 * 60 * 60;
constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr float BASE_SPACING = 6000.0f;
const char* const STATION_KINDS[STATIONS_PER_BASE] = {"kvTransferPlatform", "kvDefenseStation", "kvColonyPlatform",
                                                      "kvDefenseStation", "kvColonyPlatform"};

// The map: bases on a ring-free grid, each with its stations around it, well apart from the others.
class BaseMap
{
public:
    BaseMap() : scene(benchRoot()->createSceneManager())
    {
        definitions = std::make_unique<DefinitionManager>(std::string(KV_SOURCE_DIR) + "/game");
        world = std::make_unique<WorldManager>(scene, nullptr, nullptr);
        corvette = definitions->getShip(hashString("kvCorvette"));
        for (int i = 0; i < BASES; ++i)
            addBase(i);
    }
    ~BaseMap()
    {
        world.reset();
        definitions.reset();
        benchRoot()->destroySceneManager(scene);
    }

    // One frame; the seconds it took.
    double frame()
    {
        for (AsteroidBase* base : playerBases)
            if (base->getShipyard()->isIdle())
                base->getShipyard()->queueShip(corvette);
        const size_t shipsBefore = world->getShips().size();
        const double start = threadSeconds();
        world->update(FRAME_TIME);
        const double seconds = threadSeconds() - start;
        // Launched ships leave at once: the run measures the bases, not a growing fleet.
        while (world->getShips().size() > shipsBefore)
        {
            world->destroyObject(world->getShips().back(), true, true);
            ++launched;
        }
        return seconds;
    }

    std::vector<AsteroidBase*> bases;
    long launched = 0;

private:
    void addBase(int index)
    {
        const bool player = index % 2 == 0;
        const Ogre::Vector3 at(BASE_SPACING * static_cast<float>(index % 5 - 2), 0.0f,
                               BASE_SPACING * static_cast<float>(index / 5 - 2));
        const std::string name = "Base " + std::to_string(index);
        auto* base = static_cast<AsteroidBase*>(world->spawnAsteroidBase(
            name, name, hashString("kvAsteroidBase"), Ogre::Quaternion::IDENTITY, at, true,
            hashString(player ? "player" : "traders")));
        base->energy = base->food = base->ore = 15000;
        base->addCrew(300);
        bases.push_back(base);
        if (player)
            playerBases.push_back(base);
        for (int s = 0; s < STATIONS_PER_BASE; ++s)
        {
            const float angle = 6.2831853f * static_cast<float>(s) / STATIONS_PER_BASE;
            const Ogre::Vector3 offset(1500.0f * std::cos(angle), 0.0f, 1500.0f * std::sin(angle));
            world->spawnStation(name, name + " Station " + std::to_string(s), "Station", true,
                                hashString(STATION_KINDS[s]), Ogre::Quaternion::IDENTITY, at + offset,
                                base->getFactionID(), false);
        }
    }

    Ogre::SceneManager* scene;
    std::unique_ptr<DefinitionManager> definitions;
    std::unique_ptr<WorldManager> world;
    const ShipDefinition* corvette = nullptr;
    std::vector<AsteroidBase*> playerBases;
};

// One iteration is an hour of game time on a fresh map.
void BaseHour(benchmark::State& state)
{
    if (!benchGeneratedMeshes())
    {
        state.SkipWithError("run from the build's game folder: no generated meshes here");
        return;
    }
    std::srand(20261217);
    double frameSeconds = 0.0;
    long frames = 0;
    long launched = 0;
    long ticks = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto map = std::make_unique<BaseMap>();
        state.ResumeTiming();
        std::vector<float> countdowns(BASES);
        for (int frame = 0; frame < FRAMES_PER_HOUR; ++frame)
        {
            for (int b = 0; b < BASES; ++b)
                countdowns[static_cast<size_t>(b)] = map->bases[static_cast<size_t>(b)]->timeTillNextProductionConsumption;
            frameSeconds += map->frame();
            for (int b = 0; b < BASES; ++b)
                ticks += map->bases[static_cast<size_t>(b)]->timeTillNextProductionConsumption >
                                 countdowns[static_cast<size_t>(b)]
                             ? 1
                             : 0;
        }
        frames += FRAMES_PER_HOUR;
        launched += map->launched;
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    using benchmark::Counter;
    state.counters["ms_per_step"] = Counter(frameSeconds * 1000.0 / static_cast<double>(frames));
    state.counters["us_per_base_step"] =
        Counter(frameSeconds * 1e6 / static_cast<double>(frames) / static_cast<double>(BASES));
    state.counters["ships_launched_per_hour"] = Counter(static_cast<double>(launched), Counter::kAvgIterations);
    state.counters["ticks_per_base_hour"] =
        Counter(static_cast<double>(ticks) / BASES, Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BaseHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
