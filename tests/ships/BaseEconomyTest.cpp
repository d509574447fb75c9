// The colony economy on its own, stepped at fixed frames: production, eating, crew loss and growth,
// the caps, research, stations, payments and the crew moves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/StationDefinition.h"
#include "ships/Base.h"
#include "tactical/ResearchManager.h"

namespace {

// One frame a second: the countdown from 6 goes below zero on the seventh frame, and the overshoot
// is dropped, so every tick takes seven frames.
constexpr float FRAME = 1.0f;
constexpr int FRAMES_PER_TICK = 7;

void runTicks(Base& base, int ticks)
{
    for (int i = 0; i < ticks * FRAMES_PER_TICK; ++i)
        base.update(FRAME);
}

std::unique_ptr<StationDefinition> stationOf(int stationClass, int crew, int energyUpKeep, int oreUpKeep)
{
    auto station = std::make_unique<StationDefinition>(nullptr);
    station->stationClass = stationClass;
    station->cost.crew = crew;
    station->energyUpKeep = energyUpKeep;
    station->oreUpKeep = oreUpKeep;
    return station;
}

struct Stocks
{
    int energy, food, ore, baseCrew, colonyCrew;
};

struct EconomyCase
{
    const char* name;
    int baseCrew, maxBaseCrew, colonyCrew, maxColonyCrew, extraConsumers;
    Stocks start;
    float rates[3];
    float shares[3];
    float foodModifier, growthModifier;
    bool underAttack;
    int ticks;
    Stocks expected;
};

const float THIRD = 0.33333331f;

// Expected figures worked out from the per-minute rules at a divisor of 10 (six-second ticks).
const EconomyCase ECONOMY_TABLE[] = {
    // 83.33 working crew on each stock at 4.5 and 5 a minute, 25 eaten, 2 newcomers a tick (1 + 1 small base).
    {"default shares grow a mid-sized base", 250, 600, 0, 0, 0, {1000, 1000, 1000, 0, 0}, {4.5f, 4.5f, 5.0f},
     {THIRD, THIRD, THIRD}, 0, 0, false, 3, {1037, 1037, 1050, 256, 0}},
    // 1500 food after eating for 250 mouths is 6 each: ceil(25 x 0.08) + 1 = 3.
    {"well fed base grows faster", 250, 600, 0, 0, 0, {1000, 1525, 1000, 0, 0}, {0, 0, 0}, {THIRD, THIRD, THIRD},
     0, 0, false, 1, {975, 1500, 975, 253, 0}},
    // 19999 + 100 stands above the cap until the end of the tick.
    {"stocks stop at the cap", 300, 600, 0, 0, 0, {19999, 19999, 19999, 0, 0}, {10, 10, 10}, {THIRD, THIRD, THIRD},
     0, 0, false, 2, {20000, 20000, 20000, 306, 0}},
    // No food: factor 0.05 of 50 a tick, so 3 crew lost each tick.
    {"starving crew declines", 500, 600, 0, 0, 0, {1000, 0, 1000, 0, 0}, {0, 0, 0}, {THIRD, THIRD, THIRD}, 0, 0,
     false, 3, {852, 0, 852, 491, 0}},
    // Three empty stocks under attack: ceil(9.5 x 0.17) = 2; the next tick without the attack ceil(9.3 x 0.07) = 1.
    {"empty stocks under attack", 95, 600, 0, 0, 0, {0, 0, 0, 0, 0}, {0, 0, 0}, {THIRD, THIRD, THIRD}, 0, 0, true, 2,
     {0, 0, 0, 92, 0}},
    // Fighting on board stops the first tick's growth; the second grows ceil(0.4) + 3.
    {"attack without shortage stops growth once", 50, 600, 0, 0, 0, {1000, 1000, 1000, 0, 0}, {0, 0, 0},
     {THIRD, THIRD, THIRD}, 0, 0, true, 2, {990, 990, 990, 54, 0}},
    // A share of 0.45 earns 0.0675: 90 x 4.80375 / 10 = 43.2 energy a tick.
    {"specialised share earns its bonus", 200, 600, 0, 0, 0, {500, 500, 500, 0, 0}, {4.5f, 4.5f, 4.5f},
     {0.45f, 0.3f, 0.25f}, 0, 0, false, 1, {523, 507, 502, 202, 0}},
    // 700 crew and 50 station crew eat 75; food gains its 0.1 modifier; growth at 0.03 + 0.05 spills into the
    // colony quarters.
    {"colony crew, station crew and modifiers", 600, 600, 100, 150, 50, {3000, 3000, 3000, 0, 0}, {4, 4, 4},
     {THIRD, THIRD, THIRD}, 0.1f, 0.05f, false, 3, {3055, 3083, 3055, 600, 118}},
    // Growth on a full base without colony quarters is lost.
    {"overflow without colony quarters is lost", 598, 600, 0, 0, 0, {5000, 5000, 5000, 0, 0}, {0, 0, 0},
     {THIRD, THIRD, THIRD}, 0, 0, false, 2, {4881, 4881, 4881, 600, 0}},
};

Base baseFor(const EconomyCase& c)
{
    Base base("table base");
    base.maxBaseCrew = c.maxBaseCrew;
    base.baseCrew = c.baseCrew;
    base.maxColonyCrew = c.maxColonyCrew;
    base.colonyCrew = c.colonyCrew;
    base.extraConsumers = c.extraConsumers;
    base.energy = c.start.energy;
    base.food = c.start.food;
    base.ore = c.start.ore;
    for (int type = 0; type < 3; ++type)
        base.productionRate[type] = c.rates[type];
    base.energyPopPercent = c.shares[0];
    base.foodPopPercent = c.shares[1];
    base.orePopPercent = c.shares[2];
    base.colonyModifier[1] = c.foodModifier;
    base.growthModifier = c.growthModifier;
    base.bUnderAttack = c.underAttack;
    return base;
}

} // namespace

TEST(BaseEconomyTest, StocksAndCrewsAfterTicksFollowTheTable)
{
    for (const EconomyCase& c : ECONOMY_TABLE)
    {
        SCOPED_TRACE(c.name);
        Base base = baseFor(c);
        runTicks(base, c.ticks);
        EXPECT_EQ(base.energy, c.expected.energy);
        EXPECT_EQ(base.food, c.expected.food);
        EXPECT_EQ(base.ore, c.expected.ore);
        EXPECT_EQ(base.baseCrew, c.expected.baseCrew);
        EXPECT_EQ(base.colonyCrew, c.expected.colonyCrew);
        EXPECT_FALSE(base.bUnderAttack) << "every tick clears the attack flag";
    }
}

TEST(BaseEconomyTest, TickComesOnlyWhenTheCountdownGoesBelowZeroAndRecordsTheChanges)
{
    Base base = baseFor(ECONOMY_TABLE[0]);
    for (int frame = 0; frame < FRAMES_PER_TICK - 1; ++frame)
        base.update(FRAME);
    EXPECT_EQ(base.energy, 1000) << "at exactly zero the countdown has not run out";
    EXPECT_FLOAT_EQ(base.timeTillNextProductionConsumption, 0.0f);
    base.update(FRAME);
    EXPECT_EQ(base.energy, 1012);
    EXPECT_FLOAT_EQ(base.timeTillNextProductionConsumption, 6.0f) << "the overshoot is dropped";
    EXPECT_EQ(base.lastEnergyChange, 12);
    EXPECT_EQ(base.lastOreChange, 16);
    EXPECT_EQ(base.lastCrewChange, 2);

    // The figures the panels show are the tick's own, before the cap cuts the stock: 19999 + 99.99999
    // is 20099 in single precision, less 30 eaten.
    Base capped = baseFor(ECONOMY_TABLE[2]);
    runTicks(capped, 1);
    EXPECT_EQ(capped.lastEnergyChange, 70);
    EXPECT_EQ(capped.energy, 20000);
}

TEST(BaseEconomyTest, BaseWithoutCrewNeverTicksAndIsNoLongerLivedIn)
{
    Base base("empty");
    base.inhabited = true;
    base.energy = base.food = base.ore = 30000;
    base.productionRate = {10, 10, 10};
    runTicks(base, 3);
    EXPECT_FALSE(base.inhabited);
    EXPECT_EQ(base.energy, 30000) << "no tick, so not even the cap";
    EXPECT_FLOAT_EQ(base.timeTillNextProductionConsumption, 6.0f);

    // Crew arriving starts the ticks again without making the base lived in.
    base.maxBaseCrew = 5;
    base.addCrew(5);
    runTicks(base, 1);
    EXPECT_EQ(base.energy, 20000);
    EXPECT_FALSE(base.inhabited);
}

TEST(BaseEconomyTest, ResearchTakesItsShareOfTheCrewOnlyWhileAnItemIsActive)
{
    ResearchManager research(1);
    Research* item = research.addResearch(RESEARCH_SHIP, 7, false);
    item->name = "Heavy Frigate";
    item->unitsNeeded = 150.0f;
    Research* next = research.addResearch(RESEARCH_STATION, 8, false);
    next->name = "Colony Ring";

    Base base("research base");
    base.maxBaseCrew = 600;
    base.baseCrew = 200;
    base.energy = base.food = base.ore = 500;
    base.productionRate = {4.5f, 4.5f, 4.5f};
    base.researchPopPercent = 0.25f;
    base.researchManager = &research;

    runTicks(base, 1);
    EXPECT_EQ(base.energy, 510) << "idle research leaves the whole crew producing";

    research.enqueue(item);
    research.enqueue(next);
    base.energy = 500;
    base.baseCrew = 200;
    runTicks(base, 1);
    EXPECT_EQ(base.energy, 502) << "150 of 200 produce";
    EXPECT_FLOAT_EQ(item->unitsDone, 5.0f) << "200 x 0.25 / 10";

    std::vector<std::string> lines;
    base.getResearchStatusLines(lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Research: Crew: 25% \n");
    EXPECT_EQ(lines[1], "Heavy Frigate 3.34%\n");
    EXPECT_EQ(lines[2], "Colony Ring\n");

    ResearchManager idle(1);
    base.researchManager = &idle;
    lines.clear();
    base.getResearchStatusLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Research: Crew: 25% \n", "IDLE...\n"}));
    base.researchManager = nullptr;
    lines.clear();
    base.getResearchStatusLines(lines);
    EXPECT_TRUE(lines.empty());
}

TEST(BaseEconomyTest, StationsHouseCrewEatAndCostUpkeep)
{
    const auto colony = stationOf(4, 10, 5, 5);
    colony->crewHoused = 200;
    colony->crewBonus = 0.06f;
    colony->foodBonus = 0.07f;
    const auto mine = stationOf(1, 20, 3, 8);

    Base base("station base");
    base.registerStation(colony.get());
    base.registerStation(colony.get());
    base.registerStation(mine.get());
    EXPECT_EQ(base.maxColonyCrew, 400) << "the same colony twice houses twice";
    EXPECT_FLOAT_EQ(base.growthModifier, 0.1f) << "modifiers never pass 0.1";
    EXPECT_FLOAT_EQ(base.colonyModifier[1], 0.1f);
    EXPECT_EQ(base.extraConsumers, 40);
    EXPECT_TRUE(base.hasColonyStation());
    int ore = 0, energy = 0;
    base.sumStationUpkeep(ore, energy);
    EXPECT_EQ(ore, 18);
    EXPECT_EQ(energy, 13);

    // Upkeep and the station crew's meals in one tick: 400 crew and 40 station crew eat 44 of each.
    base.maxBaseCrew = 100;
    base.baseCrew = 100;
    base.colonyCrew = 300;
    base.energy = base.food = base.ore = 1000;
    runTicks(base, 1);
    EXPECT_EQ(base.energy, 1000 - 13 - 44);
    EXPECT_EQ(base.ore, 1000 - 18 - 44);
    EXPECT_EQ(base.food, 1000 - 44);

    // Taking a colony away lowers the capacity but leaves the crew where it is until more arrives.
    base.unregisterStation(colony.get());
    base.unregisterStation(colony.get());
    EXPECT_EQ(base.maxColonyCrew, 0);
    EXPECT_GT(base.colonyCrew, 0);
    EXPECT_FLOAT_EQ(base.growthModifier, 0.0f);
    EXPECT_EQ(base.extraConsumers, 20);
    EXPECT_FALSE(base.hasColonyStation());
    base.unregisterStation(colony.get());
    EXPECT_EQ(base.extraConsumers, 20) << "a station the list no longer holds takes nothing off";
    base.unregisterStation(mine.get());
    EXPECT_FALSE(base.hasStations());
}

TEST(BaseEconomyTest, PaymentIsAllOrNothing)
{
    Base base("pay");
    base.maxBaseCrew = 50;
    base.maxColonyCrew = 50;
    base.baseCrew = 50;
    base.colonyCrew = 10;
    base.energy = 300;
    base.food = 200;
    base.ore = 100;

    struct Cost
    {
        const char* name;
        int energy, food, ore, crew;
    };
    for (const Cost& cost : {Cost{"energy", 301, 0, 0, 0}, Cost{"food", 0, 201, 0, 0}, Cost{"ore", 0, 0, 101, 0},
                             Cost{"crew", 0, 0, 0, 61}, Cost{"everything", 300, 200, 100, 61}})
    {
        SCOPED_TRACE(cost.name);
        EXPECT_FALSE(base.pay(cost.energy, cost.food, cost.ore, cost.crew));
        EXPECT_EQ(base.energy, 300);
        EXPECT_EQ(base.food, 200);
        EXPECT_EQ(base.ore, 100);
        EXPECT_EQ(base.getTotalCrew(), 60);
    }
    // Crew comes off the colony first, the rest off the base.
    EXPECT_TRUE(base.pay(300, 200, 100, 15));
    EXPECT_EQ(base.energy, 0);
    EXPECT_EQ(base.food, 0);
    EXPECT_EQ(base.ore, 0);
    EXPECT_EQ(base.colonyCrew, 0);
    EXPECT_EQ(base.baseCrew, 45);
}

TEST(BaseEconomyTest, ResourcesAndCrewMoveInAndOut)
{
    Base base("moves");
    base.maxBaseCrew = 100;
    base.maxColonyCrew = 30;
    base.ore = 40;

    int amount = 50;
    base.takeResource(2, amount);
    EXPECT_EQ(amount, 40) << "only what is there";
    EXPECT_EQ(base.ore, 0);
    amount = -20;
    base.food = 10;
    base.takeResource(1, amount);
    EXPECT_EQ(base.food, 10) << "a negative request takes nothing and adds nothing";
    EXPECT_EQ(amount, 0);

    base.addResource(0, 25000);
    EXPECT_EQ(base.energy, 25000) << "no cap until the next tick";
    base.addResource(7, 5);
    base.takeResource(-1, amount);
    base.addResource(3, 120);
    EXPECT_EQ(base.baseCrew, 100);
    EXPECT_EQ(base.colonyCrew, 20);
    base.addCrew(50);
    EXPECT_EQ(base.colonyCrew, 30) << "colony quarters hold no more than their capacity";

    int crew = 35;
    base.takeResource(3, crew);
    EXPECT_EQ(crew, 35);
    EXPECT_EQ(base.colonyCrew, 0);
    EXPECT_EQ(base.baseCrew, 95);
    base.removeCrew(500);
    EXPECT_EQ(base.baseCrew, 0);

    int e = 1, f = 2, o = 3, c = 4;
    base.depositAll(e, f, o, c);
    EXPECT_EQ(base.energy, 25001);
    EXPECT_EQ(base.food, 12);
    EXPECT_EQ(base.ore, 3);
    EXPECT_EQ(base.baseCrew, 4);
    EXPECT_EQ(e + f + o + c, 0);

    base.setBaseCrew(150);
    EXPECT_EQ(base.baseCrew, 100);
    base.setBaseCrew(-3);
    EXPECT_EQ(base.baseCrew, 0);
}

// A base whose quarters hold nobody (an abandoned or unbuilt one) reads an empty bar, never a division by 0.
TEST(BaseEconomyTest, CrewFractionOfTheBaseQuartersIsZeroWithoutQuarters)
{
    struct Case
    {
        int crew;
        int quarters;
        float fraction;
    };
    for (const Case& c : {Case{40, 80, 0.5f}, Case{80, 80, 1.0f}, Case{0, 0, 0.0f}, Case{5, 0, 0.0f}})
    {
        Base base("bar");
        base.maxBaseCrew = c.quarters;
        base.baseCrew = c.crew;
        base.maxColonyCrew = 50;
        base.colonyCrew = 50;
        EXPECT_FLOAT_EQ(base.getBaseCrewFraction(), c.fraction) << c.crew << "/" << c.quarters;
    }
}

TEST(BaseEconomyTest, StartingRatesFollowTheDistanceAndNeverGoNegative)
{
    struct RateCase
    {
        float distance, energy, food, ore;
    };
    // Modifiers 4.5, 4.5, 5: x = (10000 - d) / 10000; energy gains 3x, food x.
    for (const RateCase& c : {RateCase{0, 7.5f, 5.5f, 5.0f}, RateCase{10000, 4.5f, 4.5f, 5.0f},
                              RateCase{20000, 1.5f, 3.5f, 5.0f}, RateCase{40000, 0.0f, 1.5f, 5.0f},
                              RateCase{100000, 0.0f, 0.0f, 5.0f}})
    {
        SCOPED_TRACE(c.distance);
        Base base("rates");
        base.maxBaseCrew = 400;
        base.initEconomy(4.5f, 4.5f, 5.0f, c.distance, false);
        EXPECT_NEAR(base.productionRate[0], c.energy, 1e-4f);
        EXPECT_NEAR(base.productionRate[1], c.food, 1e-4f);
        EXPECT_NEAR(base.productionRate[2], c.ore, 1e-4f);
        EXPECT_EQ(base.baseCrew, 0);
        EXPECT_EQ(base.energy, 0);
    }
    Base settled("settled");
    settled.maxBaseCrew = 400;
    settled.initEconomy(4.5f, 4.5f, 5.0f, 0.0f, true);
    EXPECT_EQ(settled.energy, 13500) << "400 x 7.5 x 4.5";
    EXPECT_EQ(settled.food, 5500) << "400 x 5.5 x 2.5";
    EXPECT_EQ(settled.ore, 9000);
    EXPECT_GE(settled.baseCrew, 0);
    EXPECT_LT(settled.baseCrew, 400);
}
