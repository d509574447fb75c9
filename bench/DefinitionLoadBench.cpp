// Start-up cost of the game data: the definition manager loading the shipped data set, against the same
// files listed, read (in one go, as the game reads them) and parsed by rapidxml alone with the game's parse
// flags; and the same data set copied several times with new ids, to
// show the cost grows linearly with the number of files.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <benchmark/benchmark.h>
#include <OgreLogManager.h>
#include <rapidxml/rapidxml.hpp>

#include "common/Files.h"
#include "common/XmlFileText.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"

namespace fs = std::filesystem;

namespace {

const char* const kDataDirectories[] = {
    "Data/Factions", "Data/Suns", "Data/Planets", "Data/AsteroidBases", "Data/Stations", "Data/Ships",
    "Data/Asteroids", "Data/Debris", "Data/Other", "Data/Weapons", "Data/Weapons/Turrets", "Data/Weapons/Ammo",
    "Data/Weapons/Missiles", "Data/Weapons/Hangars", "Data/Shields", "Data/Explosions", "Data/Effects",
    "Data/Sounds", "Data/Sounds/UI", "Data/Music", "Data/Hud"};

std::string shippedGame() { return std::string(KV_SOURCE_DIR) + "/game"; }

// The manager logs a line per load; keep that out of the benchmark's output.
void quietLog()
{
    if (!Ogre::LogManager::getSingletonPtr())
        (new Ogre::LogManager())->createLog("bench.log", true, false, true);
}

// The copies made for the run, removed when the program ends.
struct ScaledDataSets
{
    ~ScaledDataSets()
    {
        for (const auto& entry : paths)
            fs::remove_all(entry.second);
    }
    std::map<int, std::string> paths;
};

// A copy of the shipped data set holding `copies` versions of every file, each copy with ids of its own.
std::string scaledDataSet(int copies)
{
    static ScaledDataSets sets;
    std::map<int, std::string>& made = sets.paths;
    if (made.count(copies))
        return made[copies];
    const fs::path root = fs::temp_directory_path() / ("kv_bench_data_x" + std::to_string(copies));
    fs::remove_all(root);
    const std::regex idElement("<(objectID|weaponID|projectileID|hangarID|shieldID|factionID) attr1=\"([^\"]*)\"");
    for (const char* directory : kDataDirectories)
    {
        const fs::path from = fs::path(shippedGame()) / directory;
        if (!fs::exists(from))
            continue;
        fs::create_directories(root / directory);
        for (const std::string& name : listFiles(from.string(), ".xml"))
        {
            std::ifstream in(from / name);
            std::stringstream text;
            text << in.rdbuf();
            for (int copy = 0; copy < copies; ++copy)
            {
                const std::string suffix = "_" + std::to_string(copy);
                std::ofstream(root / directory / (fs::path(name).stem().string() + suffix + ".xml"))
                    << std::regex_replace(text.str(), idElement, "<$1 attr1=\"$2" + suffix + "\"");
            }
        }
    }
    return made[copies] = root.string();
}

std::size_t fileCount(const std::string& base)
{
    std::size_t count = 0;
    for (const char* directory : kDataDirectories)
        count += listFiles(joinPath(base, directory), ".xml").size();
    return count;
}

void loadDefinitions(benchmark::State& state, const std::string& base)
{
    quietLog();
    for (auto _ : state)
    {
        DefinitionManager definitions(base);
        benchmark::DoNotOptimize(definitions.getDefaultFaction());
    }
    state.counters["files"] = static_cast<double>(fileCount(base));
}

void parseOnly(benchmark::State& state, const std::string& base)
{
    for (auto _ : state)
    {
        rapidxml::xml_document<> document;
        for (const char* directory : kDataDirectories)
        {
            const std::string path = joinPath(base, directory);
            for (const std::string& name : listFiles(path, ".xml"))
            {
                std::vector<char> text;
                readXmlFileText(joinPath(path, name), text);
                document.clear();
                document.parse<rapidxml::parse_validate_closing_tags>(text.data());
                benchmark::DoNotOptimize(document.first_node());
            }
        }
    }
    state.counters["files"] = static_cast<double>(fileCount(base));
}

void BM_DefinitionManager_ShippedData(benchmark::State& state) { loadDefinitions(state, shippedGame()); }
void BM_RapidxmlOnly_ShippedData(benchmark::State& state) { parseOnly(state, shippedGame()); }

void BM_DefinitionManager_Copies(benchmark::State& state)
{
    const int copies = static_cast<int>(state.range(0));
    loadDefinitions(state, scaledDataSet(copies));
    state.SetComplexityN(copies);
}

void BM_RapidxmlOnly_Copies(benchmark::State& state)
{
    const int copies = static_cast<int>(state.range(0));
    parseOnly(state, scaledDataSet(copies));
    state.SetComplexityN(copies);
}

} // namespace

BENCHMARK(BM_DefinitionManager_ShippedData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidxmlOnly_ShippedData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefinitionManager_Copies)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_RapidxmlOnly_Copies)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
