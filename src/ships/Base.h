// The colony economy of an asteroid base: three stocks, two crews, the shares that set what the crew
// works on, and the production and consumption tick that runs every few seconds of game time. A plain
// record: the base's panels read the figures and set the shares through the fields themselves.
// Resource codes: 0 energy, 1 food, 2 ore, 3 crew.
#pragma once
#include <array>
#include <iosfwd>
#include <string>
#include <vector>

namespace rapidxml { template <class Ch> class xml_node; }

class ResearchManager;
class StationDefinition;

class Base
{
public:
    explicit Base(const std::string& name);

    // Called each frame by the owning base while it is active and lived in. The tick runs once the
    // countdown has gone below zero; any overshoot is dropped.
    void update(float dt);
    // One tick: production, station upkeep, eating, research, crew loss or growth, the clamps.
    void runTick();

    // Starting rates from the base definition's modifiers and the base's distance from the map's origin:
    // nearer the centre more energy and food, farther out less, never below nothing. A settled base
    // also gets a random crew and stocks in proportion to its capacity and rates.
    void initEconomy(float energyModifier, float foodModifier, float oreModifier, float distanceFromOrigin,
                     bool settled);

    // What one tick produces of the resource (0 energy, 1 food, 2 ore); 0 for any other code.
    float getProductionRate(int type) const;
    void computeSpecialisationBonus();

    // Pays all or nothing; false when the stocks or the crew fall short.
    bool pay(int energyCost, int foodCost, int oreCost, int crewCost);
    bool hasResources(int energyCost, int foodCost, int oreCost, int crewCost) const;
    // Stocks: takes what is there of amount and leaves in amount what was taken. Crew: removes amount.
    void takeResource(int type, int& amount);
    void addResource(int type, int amount);
    // Everything a ship or pod brings in; the four arguments end at zero.
    void depositAll(int& energyAmount, int& foodAmount, int& oreAmount, int& crewAmount);

    // Base crew up to its capacity; the rest moves into the colony quarters as far as they hold it.
    void addCrew(int n);
    // Colony crew first; what they cannot give comes off the base crew.
    void removeCrew(int n);
    void setBaseCrew(int n);
    int getTotalCrew() const { return baseCrew + colonyCrew; }
    int getMaxCrew() const { return maxBaseCrew + maxColonyCrew; }
    // The base crew as a fraction of the base's own quarters, for status bars; 0 when it has none.
    float getBaseCrewFraction() const;

    // A finished station of this base: its crew eat from the stocks, colony stations house crew.
    void registerStation(const StationDefinition* station);
    void unregisterStation(const StationDefinition* station);
    void addColonyStation(int crewHoused, float crewBonus, float foodBonus);
    void removeColonyStation(int crewHoused, float crewBonus, float foodBonus);
    bool hasStations() const { return !stations.empty(); }
    bool hasColonyStation() const;
    // Adds to ore and energy; the caller starts them at zero.
    void sumStationUpkeep(int& oreUpkeep, int& energyUpkeep) const;

    // The research part of the base's status, one text per line, appended to lines.
    void getResearchStatusLines(std::vector<std::string>& lines) const;

    // The "base" group inside the asteroid base's element.
    void save(std::ostream& file) const;
    // Reads the first "base" child of the element; without one nothing changes.
    void load(const rapidxml::xml_node<char>* element);

    bool inhabited = false;
    bool bUnderAttack = false;
    std::string name;
    int maxStock = 20000;
    int energy = 0;
    int food = 0;
    int ore = 0;
    int lockProductFlag = 0; // the panels' own code; the economy never reads it
    int maxBaseCrew = 0;
    int baseCrew = 0;
    int extraConsumers = 0; // crew of the built stations: they eat but do not count as crew
    int maxColonyCrew = 0;
    int colonyCrew = 0;
    std::vector<const StationDefinition*> stations; // one entry per finished station, not owned
    // Per resource (energy, food, ore): units per crew member and minute at a full share.
    std::array<float, 3> productionRate{};
    // Fractions of the crew, not percents; a third each, a hair under the nearest single of 1/3.
    float energyPopPercent = 0.33333331f;
    float foodPopPercent = 0.33333331f;
    float orePopPercent = 0.33333331f;
    float researchPopPercent = 0.0f;
    std::array<float, 3> specialisationBonus{};
    std::array<float, 3> colonyModifier{}; // only food's is ever raised
    float growthModifier = 0.0f;
    float timeTillNextProductionConsumption = 6.0f;
    float productionConsumptionInterval = 6.0f;
    // Every per-tick quantity is its per-minute quantity divided by this.
    float consumptionDivisor = 60.0f / 6.0f;
    int lastCrewChange = 0;
    int lastEnergyChange = 0;
    int lastFoodChange = 0;
    int lastOreChange = 0;
    std::vector<const StationDefinition*> buildableStations; // not owned
    int buildCounter = 0;
    ResearchManager* researchManager = nullptr; // the faction's, not owned

private:
    float shareOf(int type) const;
    int& stockOf(int type);
    bool isResearching() const;
    // The crew working on the stocks: research takes its share while an item is being researched.
    int producingCrew() const;
    // Eating from the three stocks; the shortage grows by 0.01 for each stock that ran dry.
    float eat();
    void loseOrGrowCrew(int crewTotal, float shortage);
    void clampAfterTick();
};
