// Twenty asteroid bases' colony economies running an hour of game time at 60 frames a second, as the
// world's frame calls them. The bases differ in crew, shares, stations and research so that every part
// of the tick (bonus, upkeep, shortage, growth, overflow into colony quarters, research units) is taken.
//
// Counters: the cost of one base's frame update (most frames only count down), the cost of one tick
// (production and consumption, measured on its own), and the ticks each base ran in the hour: 600, one
// every six seconds, as long as no base starves out (every base here stands within the map's centre).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "data/StationDefinition.h"
#include "ships/Base.h"
#include "tactical/ResearchManager.h"

namespace {

constexpr int BASES = 20;
constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr int FRAMES_PER_HOUR = 60 * 60 * 60;

struct EconomyMap
{
    std::vector<std::unique_ptr<StationDefinition>> stationKinds;
    ResearchManager research{1};
    std::vector<Base> bases;

    EconomyMap()
    {
        // A colony, a mining platform and a defence station, as the shipped data has them.
        const std::array<std::array<int, 4>, 3> kinds = {{{4, 10, 5, 5}, {1, 20, 3, 8}, {0, 15, 5, 5}}};
        for (const auto& kind : kinds)
        {
            auto station = std::make_unique<StationDefinition>(nullptr);
            station->stationClass = kind[0];
            station->cost.crew = kind[1];
            station->energyUpKeep = kind[2];
            station->oreUpKeep = kind[3];
            station->crewHoused = kind[0] == 4 ? 200 : 0;
            station->crewBonus = kind[0] == 4 ? 0.02f : 0.0f;
            station->foodBonus = kind[0] == 4 ? 0.05f : 0.0f;
            stationKinds.push_back(std::move(station));
        }
        Research* item = research.addResearch(RESEARCH_SHIP, 1, false);
        item->name = "Heavy Frigate";
        item->unitsNeeded = 1e9f; // never finishes within the hour
        research.enqueue(item);

        for (int i = 0; i < BASES; ++i)
        {
            Base base("Base " + std::to_string(i));
            base.maxBaseCrew = 400 + 20 * i;
            base.initEconomy(4.5f, 4.5f, 5.0f, 500.0f * static_cast<float>(i), true);
            base.addCrew(100);
            base.inhabited = true;
            const float energyShare = 0.2f + 0.02f * static_cast<float>(i % 10);
            base.energyPopPercent = energyShare;
            base.foodPopPercent = 0.5f;
            base.orePopPercent = 0.8f - energyShare;
            for (int s = 0; s < i % 4; ++s)
                base.registerStation(stationKinds[static_cast<size_t>(s % 3)].get());
            if (i % 3 == 0)
            {
                base.researchManager = &research;
                base.researchPopPercent = 0.1f;
            }
            bases.push_back(std::move(base));
        }
    }
};

// One iteration is an hour of game time for all twenty bases.
void EconomyHour(benchmark::State& state)
{
    long long baseFrames = 0;
    long long ticks = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        EconomyMap map;
        state.ResumeTiming();
        for (int frame = 0; frame < FRAMES_PER_HOUR; ++frame)
            for (Base& base : map.bases)
            {
                const float before = base.timeTillNextProductionConsumption;
                base.update(FRAME_TIME);
                ticks += base.timeTillNextProductionConsumption > before ? 1 : 0;
            }
        state.PauseTiming();
        for (const Base& base : map.bases)
            benchmark::DoNotOptimize(base.energy + base.food + base.ore + base.getTotalCrew());
        baseFrames += static_cast<long long>(FRAMES_PER_HOUR) * BASES;
        state.ResumeTiming();
    }
    using benchmark::Counter;
    state.counters["per_base_frame"] = Counter(static_cast<double>(baseFrames), Counter::kIsRate | Counter::kInvert);
    state.counters["ticks_per_base_hour"] =
        Counter(static_cast<double>(ticks) / BASES, Counter::kAvgIterations);
}

// The tick alone: one iteration runs one production and consumption step of each of the twenty bases.
void EconomyTick(benchmark::State& state)
{
    EconomyMap map;
    for (auto _ : state)
        for (Base& base : map.bases)
            base.runTick();
    benchmark::DoNotOptimize(map.bases.front().energy);
    using benchmark::Counter;
    state.counters["per_tick"] = Counter(BASES, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

} // namespace

BENCHMARK(EconomyHour)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EconomyTick);
