// The command ship's upgrades: the eight it can buy, the one being bought (waiting for resources, then
// building, then done), the queue of further levels, payment from the ship's cargo bays, and the
// "commandShip" element of a save game. The in-game state owns it and updates it every frame; the
// command-map panel queues, cancels and reads progress through the operations below.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "common/XmlValues.h"

class CommandShipUpgrade;
class PhysicalObject;
class Ship;

// Stage of the active upgrade.
enum UpgradeState
{
    UPGRADE_WAITING = 0,
    UPGRADE_BUILDING = 1,
    UPGRADE_DONE = 2
};

class CommandShip
{
public:
    // The objective type the missions' upgrade goals listen for.
    static constexpr int OBJECTIVE_UPGRADE = 5;

    CommandShip() = default;
    ~CommandShip();
    CommandShip(const CommandShip&) = delete;
    CommandShip& operator=(const CommandShip&) = delete;

    // Takes the ship (a world object that is no ship gets no upgrades) and makes its eight upgrades.
    void init(PhysicalObject* commandShip);
    void update(float dt);

    // The next level of the upgrade: started at once when nothing is active, else queued. Ignored at
    // its maximum level (counting what is active and queued) and when its turret template is missing.
    void queueUpgrade(CommandShipUpgrade* upgrade);
    // Removes one entry: the last queued one, or, with an empty queue, an active upgrade still waiting
    // for resources. Something already building is never cancelled.
    void cancelUpgrade();

    // Both from the cargo bays, the same stores payment takes from.
    bool canAfford(const CommandShipUpgrade* upgrade) const;
    int getStoredOre() const;
    int getStoredEnergy() const;
    // The active upgrade's name, or "No upgrades in progress".
    std::string getStatusText() const;
    // The one-line progress of the last update ("Idle...", "Upgrade: <name> need resources...", the timer).
    const std::string& getStatusLine() const { return statusText; }
    float getActiveTimer() const { return activeTimer; }
    std::vector<std::string> getQueuedUpgradeNames() const;
    void getPendingCost(int& energy, int& ore) const;
    // As a world object, which is all the game and its tests ask of it.
    PhysicalObject* getShip() const;
    CommandShipUpgrade* findUpgrade(int id, int type) const;
    const std::vector<CommandShipUpgrade*>& getUpgrades() const { return upgrades; }
    CommandShipUpgrade* getActiveUpgrade() const { return activeUpgrade; }
    int getState() const { return state; }
    const std::vector<CommandShipUpgrade*>& getQueue() const { return queue; }

    // The two ability lists: screen 2 is the command map's, any other value the flight HUD's. Nothing
    // puts abilities into them yet, so the selection is always empty and activating it does nothing.
    void* getSelectedAbility(int screen) const;
    void activateAbility(void* ability);
    void selectPreviousAbility(int screen);
    void selectNextAbility(int screen);

    // An object left the world; the upgrades hear of it. The ship itself is let go unless it left alive
    // (through a gate, or read back from a save as waiting beyond one): the same ship comes back with
    // its levels and queue.
    void notifyObjectRemoved(PhysicalObject* object, bool bLeftAlive = false);

    // The "commandShip" element; nothing without a ship.
    void save(std::ostream& file) const;
    // Reads the "commandShip" element of the save's top level back. Saved levels are applied to the
    // ship again without telling the missions: they heard of them when they were bought.
    void load(XmlNode* topLevel);

private:
    // Its level, its active entry and its queued ones stay within its maximum level.
    bool hasRoomForLevel(const CommandShipUpgrade* upgrade) const;
    void payActiveUpgrade();
    // Applies the active level, tells the missions when bNotify, and starts the next queued upgrade.
    void completeActiveUpgrade(bool bNotify);
    void startNextQueued();
    void deleteUpgrades();
    int takeFromCargoBays(int resourceType, int amount);
    int storedInCargoBays(int resourceType) const;
    void loadUpgradeLevels(XmlNode* commandShip);
    void loadActiveUpgrades(XmlNode* commandShip);

    Ship* ship = nullptr;
    float dt = 0.0f;
    float activeTimer = 0.0f;
    std::vector<CommandShipUpgrade*> upgrades;
    std::string statusText = "Idle...";
    CommandShipUpgrade* activeUpgrade = nullptr;
    int state = UPGRADE_WAITING;
    std::vector<CommandShipUpgrade*> queue;
    // The upgrades with a level, in the order their first level was applied.
    std::vector<CommandShipUpgrade*> boughtOrder;
};
