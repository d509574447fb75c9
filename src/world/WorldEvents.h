// What the world tells the running game, and the little it asks of it. The in-game state implements
// it; the simulation's tests implement it with a recorder, so the world needs no window to run.
#pragma once
#include <string>

class CommandShip;
class PhysicalObject;
class ResearchManager;

class WorldEvents
{
public:
    virtual ~WorldEvents() = default;

    // State the world reads.
    virtual bool isPaused() const = 0;
    // Null while the game has no command ship.
    virtual CommandShip* getCommandShip() const = 0;
    // Null when the map has no research.
    virtual ResearchManager* getResearchManager() const = 0;
    virtual bool isShipChangeAllowed() const = 0;

    // Objects joining, changing and leaving the world.
    virtual void onObjectAdded(PhysicalObject* object) = 0;
    virtual void onObjectRemoved(PhysicalObject* object, bool bQuiet) = 0;
    virtual void onObjectFactionChanged(PhysicalObject* object) = 0;
    virtual void refreshTacticalObject(PhysicalObject* object) = 0;
    virtual void onStationBuilt(PhysicalObject* station) = 0;
    virtual void onMissileLaunched(PhysicalObject* missile) = 0;
    // kind 4 is a build; objectType 2 a station, 5 a ship.
    virtual void notifyBuild(int kind, int objectType, int objectID, int factionID) = 0;
    virtual void createCommandShipController(PhysicalObject* ship) = 0;
    // A ship docked an object it picked up (type 7); the missions' pick-up goals hear of it.
    virtual void notifyPickUp(int type, PhysicalObject* object, PhysicalObject* picker) {}
    // An asteroid base changed hands (kind 6) to the faction; the missions' capture goals hear of it.
    virtual void notifyCapture(int kind, PhysicalObject* base, int factionID) {}
    // The command ship finished an upgrade level (kind 5); the missions' upgrade goals hear of it.
    virtual void notifyUpgrade(int kind, int upgradeType, int upgradeID) {}

    // Gate travel and map changes. Each only records or reacts: a map change runs in the game's next
    // frame. Empty here so that a world without a running game travels nowhere.
    // The player's ship passed a gate.
    virtual void onPlayerShipGone(PhysicalObject* ship) {}
    // The fleet left through a gate: load mapName and bring the departed ships out at gateName.
    virtual void requestGateTravel(const std::string& mapName, const std::string& gateName) {}
    // The player's ship came out of a gate: the player flies it again.
    virtual void restorePlayerShipControl() {}
    virtual void requestMapChange(const std::string& mapName, bool bPreserveShips, bool bPreserveStations) {}
    virtual void setPreserveShips(bool flag) {}
};
