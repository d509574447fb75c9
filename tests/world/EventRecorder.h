// Stands in for the running game: records what the world tells it and answers its questions.
#pragma once
#include <string>
#include <vector>

#include "ships/CommandShip.h"
#include "world/PhysicalObject.h"
#include "world/WorldEvents.h"

namespace worldtest {

// Implements the world's event interface so that a test can steer the world through public fields
// and read back what it reported. Notices are reduced to names, numbers and short strings as they
// arrive, so the lists stay readable after the objects themselves are deleted. Most kinds of
// notice have their own list, while additions and builds also share one log that keeps their
// relative order.
struct BuildNotice
{
    int kind, objectType, objectID, factionID;
    // Lets a test compare a notice, or a whole list of them, with expected values.
    bool operator==(const BuildNotice& o) const
    {
        return kind == o.kind && objectType == o.objectType && objectID == o.objectID && factionID == o.factionID;
    }
};

class EventRecorder : public WorldEvents
{
public:
    bool isPaused() const override { return paused; }
    // Null until createCommandShipController has run or a test sets the flag itself.
    CommandShip* getCommandShip() const override { return hasController ? &controller : nullptr; }
    ResearchManager* getResearchManager() const override { return research; }
    bool isShipChangeAllowed() const override { return shipChangeAllowed; }

    void onObjectAdded(PhysicalObject* object) override
    {
        added.push_back(object->getName());
        log.push_back("added " + object->getName());
    }
    void onObjectRemoved(PhysicalObject* object, bool bQuiet) override
    {
        removed.push_back(object->getName());
        // Pushed together with the name, so quiet[i] belongs to removed[i].
        quiet.push_back(bQuiet);
    }
    // Faction changes leave no trace here, so a test has to read the faction from the object.
    void onObjectFactionChanged(PhysicalObject*) override {}
    void refreshTacticalObject(PhysicalObject* object) override { refreshed.push_back(object->getName()); }
    void onStationBuilt(PhysicalObject* station) override { built.push_back(station->getName()); }
    void onMissileLaunched(PhysicalObject* missile) override { launched.push_back(missile->getName()); }
    void notifyBuild(int kind, int objectType, int objectID, int factionID) override
    {
        builds.push_back({kind, objectType, objectID, factionID});
        // The log keeps just the object type, as in "build 3"; the full notice is in builds.
        log.push_back("build " + std::to_string(objectType));
    }
    // Pick-ups as "type object picker".
    void notifyPickUp(int type, PhysicalObject* object, PhysicalObject* picker) override
    {
        pickUps.push_back(std::to_string(type) + " " + object->getName() + " " + picker->getName());
    }
    // Upgrade levels as "kind type id".
    void notifyUpgrade(int kind, int upgradeType, int upgradeID) override
    {
        upgrades.push_back(std::to_string(kind) + " " + std::to_string(upgradeType) + " " + std::to_string(upgradeID));
    }
    // Captures as "kind base faction".
    void notifyCapture(int kind, PhysicalObject* base, int factionID) override
    {
        captures.push_back(std::to_string(kind) + " " + base->getName() + " " + std::to_string(factionID));
    }
    void createCommandShipController(PhysicalObject* ship) override
    {
        // Initialised before the flag is raised, so getCommandShip does not hand out a controller
        // without its ship. A second call reuses the same controller for the new ship.
        controller.init(ship);
        hasController = true;
    }

    // Gate travel and map changes.
    void onPlayerShipGone(PhysicalObject* ship) override { shipsGone.push_back(ship->getName()); }
    void requestGateTravel(const std::string& mapName, const std::string& gateName) override
    {
        travels.push_back(mapName + " at " + gateName);
    }
    void restorePlayerShipControl() override { ++controlRestored; }
    void requestMapChange(const std::string& mapName, bool bPreserveShips, bool bPreserveStations) override
    {
        // With both flags set, a map named "m" is recorded as "m ships stations"; with neither, as
        // plain "m".
        mapChanges.push_back(mapName + (bPreserveShips ? " ships" : "") + (bPreserveStations ? " stations" : ""));
    }
    // Keeps only the latest value, unlike the lists.
    void setPreserveShips(bool flag) override { preserveShips = flag; }
    std::vector<std::string> shipsGone;
    std::vector<std::string> travels;
    std::vector<std::string> mapChanges;
    int controlRestored = 0;
    bool preserveShips = false;
    bool shipChangeAllowed = true;

    bool paused = false;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::vector<bool> quiet;
    std::vector<std::string> refreshed;
    std::vector<std::string> built;
    std::vector<std::string> launched;
    std::vector<BuildNotice> builds;
    std::vector<std::string> pickUps;
    std::vector<std::string> upgrades;
    std::vector<std::string> captures;
    // The research the game answers with; none unless a test sets it.
    ResearchManager* research = nullptr;
    // Additions and builds in the order they were told.
    std::vector<std::string> log;
    // Mutable because getCommandShip is const yet returns a pointer through which the caller may
    // change it.
    mutable CommandShip controller;
    bool hasController = false;
};

} // namespace worldtest
