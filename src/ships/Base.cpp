/*
 * Runs a colony's economy: stocks of energy, food and ore, and a crew that works, eats, grows and
 * shrinks in fixed ticks. update counts the interval down and runTick then does production,
 * station upkeep, meals, research and crew changes in that order, each step using what the one
 * before left. Rates are meant per minute, and consumptionDivisor, the number of ticks in a
 * minute, scales them to one tick. Crew fills the base first and spills into colony quarters,
 * while losses empty the colony first. Payments and deliveries change the stocks between ticks,
 * and the upper limit is applied only at the end of a tick.
 */
#include "ships/Base.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "common/Log.h"
#include "common/MathFunctions.h"
#include "common/XmlValues.h"
#include "data/StationDefinition.h"
#include "tactical/ResearchManager.h"

namespace {

constexpr int ENERGY = 0;
constexpr int FOOD = 1;
constexpr int ORE = 2;
constexpr int CREW = 3;
// Energy, food and ore are 0 to 2 and can be looped over; CREW lies just outside, so it needs its
// own branch wherever a type is passed in.
constexpr int STOCK_TYPES = 3;

constexpr int COLONY_STATION = 4;
constexpr float MAX_COLONY_MODIFIER = 0.1f;
constexpr float DEFAULT_INTERVAL = 6.0f;

// A share from this fraction up earns its resource a bonus of a sixth and a bit more of the share.
constexpr float SPECIALISATION_THRESHOLD = 0.45f;
// The bonus is the share times this factor: a share of 0.48 gives 0.072, so about 7 % more output,
// and one of 0.44 gives nothing.
constexpr float SPECIALISATION_FACTOR = 0.15f;

constexpr float SHORTAGE_PER_STOCK = 0.01f;
constexpr float BASE_LOSS_FACTOR = 0.04f;
constexpr float UNDER_ATTACK_LOSS = 0.1f;
constexpr float GROWTH_RATE = 0.03f;
constexpr float WELL_FED_GROWTH_RATE = 0.08f;
// Compared with a whole-number division, so the faster growth needs six units of food per mouth:
// 599 food for 100 mouths counts as 5 and is not enough, 600 is.
constexpr int WELL_FED_FOOD_PER_MOUTH = 5;

// A settled base starts with some crew and stocks for a few minutes of its capacity's work.
constexpr int RANDOM_CREW_SPAN = 400;
constexpr float STARTING_ENERGY_MINUTES = 4.5f;
constexpr float STARTING_FOOD_MINUTES = 2.5f;
constexpr float STARTING_ORE_MINUTES = 4.5f;
constexpr float CENTRE_RADIUS = 10000.0f;

// Warnings of a save game name no file here: the game state that owns the file logs which one it read.
const char* const SAVE_SOURCE = "save game";

// Small bases grow faster: a few newcomers each tick on top of the rate.
int smallBaseBonus(int baseCrew)
{
    // Judged by the base crew alone; people in colony quarters do not reduce the bonus.
    if (baseCrew < 100)
        return 3;
    if (baseCrew < 200)
        return 2;
    if (baseCrew < 300)
        return 1;
    return 0;
}

int crewOf(const StationDefinition* station) { return station->cost.crew; }

} // namespace

Base::Base(const std::string& name) : name(name) {}

// --- The tick -----------------------------------------------------------------------------------------

void Base::update(float dt)
{
    // Colony crew alone still keep the base alive: it stands empty only when both crews are gone.
    if (getTotalCrew() < 1)
    {
        // Only marks the base as empty. What follows from that, such as losing its owner, is left
        // to the class that carries this economy.
        inhabited = false;
        baseCrew = 0;
        return;
    }
    // At most one tick runs per call, and runTick then sets the full interval again, so a very
    // long frame does not cause several ticks.
    timeTillNextProductionConsumption -= dt;
    if (timeTillNextProductionConsumption < 0.0f)
        runTick();
}

void Base::runTick()
{
    // Remembered to report the net change of this tick; payments made between ticks are not part
    // of it.
    const int energyBefore = energy;
    const int foodBefore = food;
    const int oreBefore = ore;

    // Must come before production, which reads the bonus from the member and not from the current
    // shares.
    computeSpecialisationBonus();
    for (int type = 0; type < STOCK_TYPES; ++type)
    {
        int& stock = stockOf(type);
        // The fraction is cut off: a stock of 100 with a yield of 10.75 becomes 110.
        stock = static_cast<int>(static_cast<float>(stock) + getProductionRate(type));
    }

    int oreUpkeep = 0;
    int energyUpkeep = 0;
    sumStationUpkeep(oreUpkeep, energyUpkeep);
    // May push a stock below zero on purpose: eat then sets it to zero and counts it as a
    // shortage.
    ore -= oreUpkeep;
    energy -= energyUpkeep;

    const float shortage = eat();
    // Researchers are a part of the crew, the same part producingCrew leaves out of the work. With
    // 200 crew, a share of 0.25 and 10 ticks a minute this adds 5 units.
    if (isResearching())
        researchManager->addUnits(static_cast<float>(getTotalCrew()) * researchPopPercent / consumptionDivisor);

    // Taken after production and meals and before any losses, so both the loss or growth and the
    // reported change start from the crew that worked this tick.
    const int crewTotal = getTotalCrew();
    loseOrGrowCrew(crewTotal, shortage);

    lastCrewChange = getTotalCrew() - crewTotal;
    // Worked out before the clamp, so a full stock still reports what the tick brought in.
    lastEnergyChange = energy - energyBefore;
    lastFoodChange = food - foodBefore;
    lastOreChange = ore - oreBefore;

    clampAfterTick();
    timeTillNextProductionConsumption = productionConsumptionInterval;
}

// Each mouth takes one unit a minute from all three stocks, not only from food. The mouths are the
// whole crew and the people staffing the stations. At 10 ticks a minute 250 mouths take 25 from
// each stock, and fewer than 10 take none. Returns 0.01 for each stock that ran short, at most
// 0.03.
float Base::eat()
{
    const int mouths = baseCrew + colonyCrew + extraConsumers;
    const int eaten = static_cast<int>(static_cast<float>(mouths) / consumptionDivisor);
    float shortage = 0.0f;
    for (int type = 0; type < STOCK_TYPES; ++type)
    {
        int& stock = stockOf(type);
        stock -= eaten;
        if (stock < 0)
        {
            stock = 0;
            shortage += SHORTAGE_PER_STOCK;
        }
    }
    return shortage;
}

// Either loses or gains crew, never both in one tick. Both branches clear bUnderAttack, so an
// attack counts for one tick unless it is reported again.
void Base::loseOrGrowCrew(int crewTotal, float shortage)
{
    const float perTick = static_cast<float>(crewTotal) / consumptionDivisor;
    if (shortage > 0.0f)
    {
        // The base loss is added once, however many stocks are short. With 500 crew, 10 ticks a
        // minute and one shortage, 50 times 0.05 gives 2.5, rounded up to 3; under attack, 50
        // times 0.15 gives 7.5 and so 8.
        float factor = shortage + BASE_LOSS_FACTOR;
        if (bUnderAttack)
            factor += UNDER_ATTACK_LOSS;
        bUnderAttack = false;
        removeCrew(static_cast<int>(std::ceil(perTick * factor)));
        return;
    }
    // Fighting on board keeps anyone from settling in.
    if (bUnderAttack)
    {
        bUnderAttack = false;
        return;
    }
    // The tick runs only with crew aboard, so there is at least one mouth.
    const int mouths = std::max(1, baseCrew + colonyCrew + extraConsumers);
    float rate = food / mouths > WELL_FED_FOOD_PER_MOUTH ? WELL_FED_GROWTH_RATE : GROWTH_RATE;
    rate += growthModifier;
    // Rounded up before the bonus is added, so even a tiny crew grows: 150 crew at 10 ticks a
    // minute and a rate of 0.03 give 0.45, which becomes 1, plus 2 for a small base.
    addCrew(static_cast<int>(std::ceil(perTick * rate) + static_cast<float>(smallBaseBonus(baseCrew))));
}

void Base::clampAfterTick()
{
    for (int type = 0; type < STOCK_TYPES; ++type)
    {
        int& stock = stockOf(type);
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow.
        stock = std::clamp(stock, 0, std::max(0, maxStock));
    }
    baseCrew = std::max(0, baseCrew);
    colonyCrew = std::max(0, colonyCrew);
}

// --- Production ---------------------------------------------------------------------------------------

void Base::initEconomy(float energyModifier, float foodModifier, float oreModifier, float distanceFromOrigin,
                       bool settled)
{
    // Everything starts at zero, and an unsettled base stays that way but still gets its
    // production rates for a later owner.
    energy = food = ore = 0;
    baseCrew = colonyCrew = 0;
    // Beyond the centre's radius the bonus turns into a penalty; a rate below nothing would have the
    // crew eat the stocks away by working, so it stops at zero.
    const float nearness = (CENTRE_RADIUS - distanceFromOrigin) * 0.0001f;
    // Energy feels the distance three times as strongly as food, and ore not at all. At 5000 units
    // from the origin nearness is 0.5, which adds 1.5 to energy and 0.5 to food; at 20000 it is -1
    // and takes 3 and 1 away.
    productionRate[ENERGY] = std::max(0.0f, energyModifier + 3.0f * nearness);
    productionRate[FOOD] = std::max(0.0f, foodModifier + nearness);
    productionRate[ORE] = std::max(0.0f, oreModifier);
    if (!settled)
        return;
    baseCrew = randomInt(RANDOM_CREW_SPAN);
    // maxBaseCrew has to be set before this call. The stocks are sized for a full base, not for
    // the crew just drawn: a capacity of 500 with an energy rate of 2 gives 4500 energy.
    const float capacity = static_cast<float>(maxBaseCrew);
    energy = static_cast<int>(capacity * productionRate[ENERGY] * STARTING_ENERGY_MINUTES);
    food = static_cast<int>(capacity * productionRate[FOOD] * STARTING_FOOD_MINUTES);
    ore = static_cast<int>(capacity * productionRate[ORE] * STARTING_ORE_MINUTES);
}

float Base::getBaseCrewFraction() const
{
    // Avoids a division by zero for a base that has no room for crew.
    if (maxBaseCrew <= 0)
        return 0.0f;
    return static_cast<float>(baseCrew) / static_cast<float>(maxBaseCrew);
}

// Gives the yield of one tick, not of a minute. With 100 workers, a share of 0.5, a rate of 2, a
// bonus of 0.075 and 10 ticks a minute it is 100 * 0.5 * 2.15 / 10 = 10.75. Types other than the
// three stocks yield 0.
float Base::getProductionRate(int type) const
{
    if (type < 0 || type >= STOCK_TYPES)
        return 0.0f;
    const float rate = productionRate[type];
    const float crew = static_cast<float>(producingCrew());
    return crew * shareOf(type) * (rate + rate * (specialisationBonus[type] + colonyModifier[type])) /
           consumptionDivisor;
}

void Base::computeSpecialisationBonus()
{
    for (int type = 0; type < STOCK_TYPES; ++type)
    {
        const float share = shareOf(type);
        specialisationBonus[type] = share >= SPECIALISATION_THRESHOLD ? share * SPECIALISATION_FACTOR : 0.0f;
    }
}

int Base::producingCrew() const
{
    // Colony crew work just like base crew. Without active research the research share is ignored
    // and everyone produces.
    const int crew = getTotalCrew();
    if (!isResearching())
        return crew;
    return static_cast<int>(static_cast<float>(crew) - static_cast<float>(crew) * researchPopPercent);
}

bool Base::isResearching() const { return researchManager && researchManager->hasActive(); }

float Base::shareOf(int type) const
{
    switch (type)
    {
    case ENERGY: return energyPopPercent;
    case FOOD: return foodPopPercent;
    case ORE: return orePopPercent;
    default: return 0.0f;
    }
}

// Returns the stock itself, so callers change it directly. Any unknown type ends up at ore, which
// is why callers with a type from outside check its range first.
int& Base::stockOf(int type)
{
    switch (type)
    {
    case ENERGY: return energy;
    case FOOD: return food;
    default: return ore;
    }
}

// --- Paying and moving resources ----------------------------------------------------------------------

bool Base::pay(int energyCost, int foodCost, int oreCost, int crewCost)
{
    // Everything is checked before anything is taken, so a refused payment leaves stocks and crew
    // as they were.
    if (!hasResources(energyCost, foodCost, oreCost, crewCost))
        return false;
    energy -= energyCost;
    food -= foodCost;
    ore -= oreCost;
    removeCrew(crewCost);
    return true;
}

bool Base::hasResources(int energyCost, int foodCost, int oreCost, int crewCost) const
{
    return energy >= energyCost && food >= foodCost && ore >= oreCost && getTotalCrew() >= crewCost;
}

// For the stocks, amount returns what was really taken: asking for 50 of a stock of 30 leaves 0
// and sets amount to 30.
void Base::takeResource(int type, int& amount)
{
    if (type == CREW)
    {
        removeCrew(amount);
        return;
    }
    if (type < 0 || type >= STOCK_TYPES)
        return;
    int& stock = stockOf(type);
    // A negative request must not fill the stock up.
    amount = std::clamp(amount, 0, std::max(0, stock));
    stock -= amount;
}

// Ignores unknown types. A delivery may lift a stock above its maximum until the end of the next
// tick.
void Base::addResource(int type, int amount)
{
    if (type == CREW)
        addCrew(amount);
    else if (type >= 0 && type < STOCK_TYPES)
        stockOf(type) += amount;
}

void Base::depositAll(int& energyAmount, int& foodAmount, int& oreAmount, int& crewAmount)
{
    energy += energyAmount;
    food += foodAmount;
    ore += oreAmount;
    addCrew(crewAmount);
    // The caller's amounts are emptied, so the same load cannot be delivered twice.
    energyAmount = foodAmount = oreAmount = crewAmount = 0;
}

// --- Crew ---------------------------------------------------------------------------------------------

void Base::addCrew(int n)
{
    baseCrew += n;
    if (baseCrew <= maxBaseCrew)
        return;
    // What does not fit into the base moves to the colony, and what does not fit there either is
    // lost. With 95 of 100 in the base, 10 newcomers fill it and send 5 to the colony.
    colonyCrew = std::min(colonyCrew + baseCrew - maxBaseCrew, maxColonyCrew);
    baseCrew = maxBaseCrew;
}

void Base::removeCrew(int n)
{
    if (colonyCrew > 0)
    {
        colonyCrew -= n;
        if (colonyCrew < 0)
        {
            // colonyCrew is negative here and holds the losses the colony could not cover. Losing
            // 8 with 5 in the colony and 50 in the base leaves 0 and 47.
            baseCrew = std::max(0, baseCrew + colonyCrew);
            colonyCrew = 0;
        }
        return;
    }
    baseCrew = std::max(0, baseCrew - n);
}

void Base::setBaseCrew(int n) { baseCrew = std::max(0, std::min(n, maxBaseCrew)); }

// --- Stations -----------------------------------------------------------------------------------------

void Base::registerStation(const StationDefinition* station)
{
    if (!station)
        return;
    if (station->stationClass == COLONY_STATION)
        addColonyStation(station->crewHoused, station->crewBonus, station->foodBonus);
    // One entry per station, not per kind: two stations of the same definition are listed twice
    // and both cost upkeep.
    stations.push_back(station);
    extraConsumers += crewOf(station);
}

void Base::unregisterStation(const StationDefinition* station)
{
    if (!station)
        return;
    if (station->stationClass == COLONY_STATION)
        removeColonyStation(station->crewHoused, station->crewBonus, station->foodBonus);
    // Takes out a single entry, so other stations of the same definition keep counting.
    auto entry = std::find(stations.begin(), stations.end(), station);
    if (entry == stations.end())
        return;
    extraConsumers -= crewOf(station);
    stations.erase(entry);
}

void Base::addColonyStation(int crewHoused, float crewBonus, float foodBonus)
{
    maxColonyCrew += crewHoused;
    // Several colony stations add up, but only to the limit of 0.1: 0.08 and 0.05 together give
    // 0.1.
    growthModifier = std::min(growthModifier + crewBonus, MAX_COLONY_MODIFIER);
    colonyModifier[FOOD] = std::min(colonyModifier[FOOD] + foodBonus, MAX_COLONY_MODIFIER);
}

void Base::removeColonyStation(int crewHoused, float crewBonus, float foodBonus)
{
    maxColonyCrew = std::max(0, maxColonyCrew - crewHoused);
    addCrew(0);
    growthModifier = std::max(0.0f, growthModifier - crewBonus);
    colonyModifier[FOOD] = std::max(0.0f, colonyModifier[FOOD] - foodBonus);
}

bool Base::hasColonyStation() const
{
    return std::any_of(stations.begin(), stations.end(),
                       [](const StationDefinition* station) { return station->stationClass == COLONY_STATION; });
}

// Adds to the totals it is given, so the caller must start them at zero.
void Base::sumStationUpkeep(int& oreUpkeep, int& energyUpkeep) const
{
    for (const StationDefinition* station : stations)
    {
        oreUpkeep += station->oreUpKeep;
        energyUpkeep += station->energyUpKeep;
    }
}

// --- Research -----------------------------------------------------------------------------------------

void Base::getResearchStatusLines(std::vector<std::string>& lines) const
{
    if (!researchManager)
        return;
    lines.push_back("Research: Crew: " + formatReal(ceilHundredths(researchPopPercent) * 100.0f) + "% \n");
    const Research* active = researchManager->getActive();
    lines.push_back(active ? active->name + " " + formatReal(active->getPercent()) + "%\n" : std::string("IDLE...\n"));
    const std::vector<Research*>& queue = researchManager->getQueue();
    if (!queue.empty())
        lines.push_back(queue.front()->name + "\n");
}

// --- Save and load ------------------------------------------------------------------------------------

void Base::save(std::ostream& file) const
{
    writeTag(file, "base", 1);
    writeBoolElement(file, "bUnderAttack", bUnderAttack, 2);
    writeRealElement(file, "energy", energy, 2);
    writeRealElement(file, "food", food, 2);
    writeRealElement(file, "ore", ore, 2);
    writeRealElement(file, "baseCrew", baseCrew, 2);
    writeRealElement(file, "colonyCrew", colonyCrew, 2);
    writeRealElement(file, "energyPopPercent", energyPopPercent, 2);
    writeRealElement(file, "foodPopPercent", foodPopPercent, 2);
    writeRealElement(file, "orePopPercent", orePopPercent, 2);
    writeIntElement(file, "lockProductFlag", lockProductFlag, 2);
    writeRealElement(file, "timeTillNextProductionConsumption", timeTillNextProductionConsumption, 2);
    writeRealElement(file, "productionConsumptionInterval", productionConsumptionInterval, 2);
    // Saved because station names are numbered with it; starting again from zero would produce
    // names already in use.
    writeIntElement(file, "buildCounter", buildCounter, 2);
    writeRealElement(file, "researchPopPercent", researchPopPercent, 2);
    writeTag(file, "/base", 1);
}

void Base::load(const rapidxml::xml_node<char>* element)
{
    // Without a "base" group, the values the object already has are kept.
    const XmlNode* group = element ? element->first_node("base") : nullptr;
    if (!group)
        return;
    bUnderAttack = readBoolChild(group, "bUnderAttack");
    energy = readIntChild(group, "energy");
    food = readIntChild(group, "food");
    ore = readIntChild(group, "ore");
    baseCrew = readIntChild(group, "baseCrew");
    colonyCrew = readIntChild(group, "colonyCrew");
    energyPopPercent = readRealChild(group, "energyPopPercent");
    foodPopPercent = readRealChild(group, "foodPopPercent");
    orePopPercent = readRealChild(group, "orePopPercent");
    lockProductFlag = readIntChild(group, "lockProductFlag");
    timeTillNextProductionConsumption = readRealChild(group, "timeTillNextProductionConsumption");
    productionConsumptionInterval = readRealChild(group, "productionConsumptionInterval");
    buildCounter = readIntChild(group, "buildCounter");
    researchPopPercent = readRealChild(group, "researchPopPercent");
    // The per-tick quantities follow the saved interval; one that is no interval at all would divide
    // every quantity by nothing.
    if (!(productionConsumptionInterval > 0.0f))
    {
        logDataWarning(SAVE_SOURCE, "the base \"" + name + "\" has a productionConsumptionInterval of " +
                                        readStringChild(group, "productionConsumptionInterval") +
                                        "; it takes 6 seconds");
        productionConsumptionInterval = DEFAULT_INTERVAL;
    }
    // Not saved but derived again from the interval: 6 seconds give 10 ticks a minute, 3 seconds
    // give 20. It must follow the correction above, or an interval of zero would reach the
    // division.
    consumptionDivisor = 60.0f / productionConsumptionInterval;
    // Only ever sets the flag; a base loaded without crew keeps the value it had, and the next
    // update clears it.
    if (getTotalCrew() > 0)
        inhabited = true;
}
