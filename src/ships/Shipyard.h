// Builds ships for a colony economy: the ships its owner may build, a first-in first-out queue of
// ordered ships, and one ship in production on the manufacturing timer. A queued ship is paid from the
// owning Base when its production starts; the owner hands the finished ship to its launcher.
#pragma once
#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

class Base;
class ShipDefinition;
namespace rapidxml { template <class Ch> class xml_node; }

class Shipyard
{
public:
    // Ids without a ship definition are skipped; the rest become buildable in list order.
    Shipyard(Base* owner, const std::vector<int>& shipIDs);

    bool canBuild(const ShipDefinition* definition) const;
    // False for null or a ship that cannot be built here.
    bool queueShip(const ShipDefinition* definition);
    bool canAfford(const ShipDefinition* definition) const;
    bool isIdle() const { return !building && queue.empty(); }
    // Starts the first queued ship when the owner can pay it (started), counts production down;
    // true in the frame a ship is finished.
    bool update(float dt, bool& started);
    // Drops the last queued ship, else refunds and stops the ship in production.
    void cancelLastQueued();
    // Null when no buildable ship has the class.
    const ShipDefinition* randomBuildableOfClass(int shipClass) const;
    void getStatusLines(std::vector<std::string>& lines) const;
    // Adds every queued ship's cost; the caller zeroes the figures first. Food is counted too, since
    // ships are paid with it.
    void getQueuedCost(int& energy, int& food, int& ore, int& crew) const;

    // Research, rewards and capture hand over ships: each definition is listed once.
    void addBuildableShip(const ShipDefinition* definition);
    void clearBuildableShips() { buildableShips.clear(); }
    void setOwner(Base* base) { owner = base; }
    Base* getOwner() const { return owner; }

    // "shipyard" at level 1 inside the owner's element.
    void save(std::ostream& file) const;
    // Reads the first "shipyard" child of the owner's element; its queue entries are consumed.
    void load(rapidxml::xml_node<char>* element);

    bool isBuilding() const { return building; }
    const std::vector<const ShipDefinition*>& getBuildableShips() const { return buildableShips; }
    const std::deque<const ShipDefinition*>& getQueue() const { return queue; }
    const std::string& getStatusText() const { return statusText; }
    const ShipDefinition* getCurrentShip() const { return currentShip; }
    int getBuiltCount() const { return builtCount; }
    float getManufacturingTimer() const { return manufacturingTimer; }

private:
    void startProduction(const ShipDefinition* definition);

    bool building = false;
    Base* owner;
    std::vector<const ShipDefinition*> buildableShips;
    std::deque<const ShipDefinition*> queue;
    std::string statusText = "Idle...";
    const ShipDefinition* currentShip = nullptr;
    int builtCount = 0;
    float manufacturingTimer = 0.0f;
};
