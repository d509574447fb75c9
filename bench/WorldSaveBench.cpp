// Saving and loading a world of 1000 objects: 400 ships, 400 asteroids and 200 pieces of debris of box
// records, spread at constant density. Each case reports milliseconds of thread CPU time per save or load:
//
// - WorldSave: the world's writers in the save file's order, into a string.
// - WorldLoad: parsing that text, both load passes into a new world and applying the background.
//
// Only the measured call is timed; building and clearing the worlds around it is not.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <rapidxml/rapidxml.hpp>

#include "BenchEngine.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "world/WorldManager.h"
#include "../tests/world/SaveDriver.h"

namespace fs = std::filesystem;

namespace {

// WorldSave and WorldLoad both compare the sum of these three, 1000, with what the world holds, so
// changing a count needs no other edit.
constexpr int SHIPS = 400;
constexpr int ASTEROIDS = 400;
constexpr int DEBRIS = 200;
// Links the two halves of the fixture: the records name this mesh and BenchWorld builds it, so
// both must use the same name.
constexpr const char* MESH = "saveBenchBox.mesh";

// A data folder with one ship, one asteroid and one debris record, made once and removed at exit.
struct SaveBenchData
{
    SaveBenchData()
    {
        // The process id keeps two bench runs at once from writing into, or deleting, each other's
        // folder.
        root = fs::temp_directory_path() / ("kv_bench_save_" + std::to_string(::getpid()));
        // These lines are shared by all three records, so the kinds of object differ only in their
        // type, their id and the ship's extra values.
        const std::string common = std::string("<meshName attr1=\"") + MESH +
                                   "\"/>\n<collisionShape attr1=\"box\"/>\n<health attr1=\"500\"/>\n";
        // An ofstream does not create directories, so each folder has to exist before its record
        // is written.
        fs::create_directories(root / "Data" / "Ships");
        // The stream is a temporary that closes at the end of the statement, so the record is
        // complete on disk before a DefinitionManager is given the folder. The objectID has to
        // stay the string that populate hashes.
        std::ofstream(root / "Data" / "Ships" / "saveBenchShip.xml")
            << "<objectType attr1=\"ship\"/>\n<objectID attr1=\"saveBenchShip\"/>\n<shipClass attr1=\"fighter\"/>\n"
            << common << "<cruiseSpeed attr1=\"40\"/>\n<timeTillCruise attr1=\"2\"/>\n";
        fs::create_directories(root / "Data" / "Asteroids");
        std::ofstream(root / "Data" / "Asteroids" / "saveBenchRock.xml")
            << "<objectType attr1=\"asteroid\"/>\n<objectID attr1=\"saveBenchRock\"/>\n" << common;
        fs::create_directories(root / "Data" / "Debris");
        std::ofstream(root / "Data" / "Debris" / "saveBenchWreck.xml")
            << "<objectType attr1=\"debris\"/>\n<objectID attr1=\"saveBenchWreck\"/>\n" << common;
    }
    ~SaveBenchData() { fs::remove_all(root); }
    fs::path root;
};

// The first call writes the folder and later calls return the same path. Being a function-local
// static, the data lives until normal program exit, when its destructor deletes the folder, so the
// benchmarks share one set of files.
const std::string& saveBenchDataFolder()
{
    static SaveBenchData data;
    static const std::string path = data.root.string();
    return path;
}

// Parsing is part of what a load costs.
void loadWorld(WorldManager& world, const std::string& text)
{
    // The document is handed on by address, so the save must live through the whole load. It is
    // also destroyed in here, which puts freeing the parsed text inside the callers' timed span.
    worldtest::SaveDocument save(text, "bench save");
    worldtest::loadWorld(world, &save.document);
}

// A world over a scene of its own.
struct BenchWorld
{
    BenchWorld() : scene(benchRoot()->createSceneManager())
    {
        benchBoxMesh(scene, MESH, 10.0f);
        world = std::make_unique<WorldManager>(scene, nullptr, nullptr);
    }
    ~BenchWorld()
    {
        // The world was built on the scene, so it goes first. Left to the member destructors, it
        // would go only after this body had already destroyed the scene.
        world.reset();
        benchRoot()->destroySceneManager(scene);
    }
    void populate()
    {
        // The fixed seed restarts the sequence on each call, so within one build WorldSave and
        // WorldLoad work on the same layout.
        std::mt19937 random(99);
        std::uniform_real_distribution<float> place(-1500.0f, 1500.0f);
        std::uniform_real_distribution<float> turn(-1.0f, 1.0f);
        const auto position = [&] { return Ogre::Vector3(place(random), place(random), place(random)); };
        const auto orientation = [&] {
            // Four independent draws rarely have unit length, and a rotation needs it, hence the
            // normalising.
            Ogre::Quaternion q(turn(random), turn(random), turn(random), turn(random));
            q.normalise();
            return q;
        };
        const int factions[] = {hashString("player"), hashString("pirates"), hashString("traders")};
        // Factions go round in turn: of 400 ships, 134 get the first and 133 each of the others. A
        // ship that fails to spawn throws at once.
        for (int i = 0; i < SHIPS; ++i)
            if (!world->spawnShip("ship" + std::to_string(i), "Ship", hashString("saveBenchShip"), false,
                                  orientation(), position(), factions[i % 3], false))
                throw std::runtime_error("the bench ship record made no ship");
        // Results are not checked for asteroids and debris; a missing one shows up in the callers'
        // count of the whole world.
        for (int i = 0; i < ASTEROIDS; ++i)
            world->spawnAsteroid("rock" + std::to_string(i), "Rock", hashString("saveBenchRock"), orientation(),
                                 position());
        for (int i = 0; i < DEBRIS; ++i)
            world->spawnDebris("wreck" + std::to_string(i), hashString("saveBenchWreck"), orientation(), position());
    }
    Ogre::SceneManager* scene;
    std::unique_ptr<WorldManager> world;
};

void WorldSave(benchmark::State& state)
{
    // Declared before the world so that it is destroyed after it.
    DefinitionManager definitions(saveBenchDataFolder());
    BenchWorld source;
    source.populate();
    if (source.world->getShips().size() + source.world->getAsteroids().size() + source.world->getDebris().size() !=
        SHIPS + ASTEROIDS + DEBRIS)
        state.SkipWithError("the bench world is not whole");
    double seconds = 0.0;
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        const double start = threadSeconds();
        const std::string text = worldtest::saveWorld(*source.world);
        // The clock is read before the string is freed at the end of the iteration, so only
        // producing the text is counted.
        seconds += threadSeconds() - start;
        bytes = text.size();
        // Keeps the optimiser from treating the saved text as unused.
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["ms"] = seconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["kB"] = static_cast<double>(bytes) / 1024.0;
}

void WorldLoad(benchmark::State& state)
{
    DefinitionManager definitions(saveBenchDataFolder());
    std::string text;
    {
        // The inner scope destroys the source world and its scene before the first load, so only
        // the text is carried over.
        BenchWorld source;
        source.populate();
        text = worldtest::saveWorld(*source.world);
    }
    double seconds = 0.0;
    std::size_t loaded = 0;
    for (auto _ : state)
    {
        // Pausing affects the library's own clock, which also decides how many iterations to run;
        // the ms counter relies on threadSeconds alone. Each iteration loads into a fresh, empty
        // world.
        state.PauseTiming();
        auto target = std::make_unique<BenchWorld>();
        state.ResumeTiming();
        const double start = threadSeconds();
        loadWorld(*target->world, text);
        seconds += threadSeconds() - start;
        // Counted after the clock has stopped and overwritten each time, so the check below the
        // loop sees the last load.
        loaded = target->world->getShips().size() + target->world->getAsteroids().size() +
                 target->world->getDebris().size();
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    if (loaded != SHIPS + ASTEROIDS + DEBRIS)
        state.SkipWithError("the load lost objects");
    state.counters["ms"] = seconds * 1000.0 / static_cast<double>(state.iterations());
}

// Loading grows linearly in the objects of a save: the time per piece of debris stays the same from
// 2,000 to 16,000 of them (each name used to be checked by a walk over every object made so far).
void DebrisLoad(benchmark::State& state)
{
    DefinitionManager definitions(saveBenchDataFolder());
    const int count = static_cast<int>(state.range(0));
    std::string text;
    {
        BenchWorld source;
        // Debris is laid out in a flat grid, 100 to a row and 30 units apart, instead of at
        // random: piece 250 lands at x = 50 * 30 = 1500, y = 2 * 30 = 60. The index makes each
        // name unique.
        for (int i = 0; i < count; ++i)
            source.world->spawnDebris("wreck" + std::to_string(i), hashString("saveBenchWreck"),
                                      Ogre::Quaternion::IDENTITY,
                                      Ogre::Vector3(static_cast<float>(i % 100) * 30.0f,
                                                    static_cast<float>(i / 100) * 30.0f, 0.0f));
        text = worldtest::saveWorld(*source.world);
    }
    double seconds = 0.0;
    std::size_t loaded = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto target = std::make_unique<BenchWorld>();
        state.ResumeTiming();
        const double start = threadSeconds();
        loadWorld(*target->world, text);
        seconds += threadSeconds() - start;
        loaded = target->world->getDebris().size();
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    if (loaded != static_cast<std::size_t>(count))
        state.SkipWithError("the load lost objects");
    state.counters["ms"] = seconds * 1000.0 / static_cast<double>(state.iterations());
    // Dividing by the count makes the two sizes comparable: 0.05 s for 2,000 pieces gives 25 us
    // each, and a linear load would need 0.4 s for 16,000 to match.
    state.counters["us/object"] = seconds * 1e6 / static_cast<double>(state.iterations()) / count;
}

} // namespace

// With one iteration, each size reports a single load rather than a mean.
BENCHMARK(DebrisLoad)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);
// No iteration count is fixed here, so the library picks one; the three repetitions are reported
// only as aggregates such as the mean and median.
BENCHMARK(WorldSave)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(WorldLoad)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
