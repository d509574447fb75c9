// One improvement the command ship can buy level by level, and the passive kind every upgrade of the
// game is. The command-ship manager pays for a level, times it and then calls applyLevel; the costs and
// build time always describe the next level.
#pragma once
#include <iosfwd>
#include <string>

#include "common/XmlValues.h"

class PhysicalObject;
class Ship;

// 1 passive: the only kind there is so far.
enum UpgradeType
{
    UPGRADE_TYPE_NONE = 0,
    UPGRADE_TYPE_PASSIVE = 1
};

// The tab of the command-map panel that lists the upgrade.
enum UpgradeCategory
{
    UPGRADE_CATEGORY_NONE = 0,
    UPGRADE_CATEGORY_TECH = 1,
    UPGRADE_CATEGORY_WEAPONS = 2,
    UPGRADE_CATEGORY_PROPULSION = 3,
    UPGRADE_CATEGORY_ENGINEERING = 4
};

class CommandShipUpgrade
{
public:
    explicit CommandShipUpgrade(Ship* ship);
    virtual ~CommandShipUpgrade() = default;
    CommandShipUpgrade(const CommandShipUpgrade&) = delete;
    CommandShipUpgrade& operator=(const CommandShipUpgrade&) = delete;

    virtual void update(float dt) {}
    // From the current level L: (L + 1) x 30 s, (L + 1) x the per-level ore and energy.
    virtual void recomputeCosts();
    // The effect on the ship (in the derived classes), then the next level's costs, then level + 1.
    virtual void applyLevel();
    virtual void onObjectRemoved(PhysicalObject* object) {}
    virtual std::string getEffectText() const { return effectText; }
    // The "upgrade" group at level 1.
    virtual void save(std::ostream& file) const;
    // The unpaid needs of an "upgrade" element; missing ones keep the recomputed costs.
    virtual void load(const XmlNode* element);
    // The turret template the next level needs that the definitions lack; empty when nothing is missing.
    virtual std::string missingTemplate() const { return std::string(); }

    // Each need falls by what was taken, never below 0.
    void pay(int ore, int energy);
    bool isPaid() const { return oreNeeded == 0 && energyNeeded == 0; }
    // Bought at least once or partly paid.
    bool isWorthSaving() const;

    Ship* getShip() const { return ship; }
    const std::string& getName() const { return name; }
    const std::string& getDescription() const { return description; }
    int getCurrentLevel() const { return currentLevel; }
    int getMaxLevel() const { return maxLevel; }
    int getID() const { return id; }
    int getCategory() const { return category; }
    int getType() const { return type; }
    float getBuildTime() const { return buildTime; }
    int getOreNeeded() const { return oreNeeded; }
    int getEnergyNeeded() const { return energyNeeded; }
    int getOreCost() const { return oreCost; }
    int getEnergyCost() const { return energyCost; }
    float getLevelAmount() const { return levelAmount; }

protected:
    Ship* ship;
    std::string name = "N/A";
    std::string description = "N/A";
    std::string effectText = " ";
    int currentLevel = 0;
    int maxLevel = 0;
    int id = 0;
    int category = UPGRADE_CATEGORY_NONE;
    int type = UPGRADE_TYPE_NONE;
    float buildTime = 30.0f;
    int orePerLevel = 500;
    int energyPerLevel = 200;
    int oreNeeded = 500;
    int energyNeeded = 200;
    int oreCost = 500;
    int energyCost = 200;
    float levelAmount = 0.0f;
};

class Passive : public CommandShipUpgrade
{
public:
    explicit Passive(Ship* ship) : CommandShipUpgrade(ship) { type = UPGRADE_TYPE_PASSIVE; }
};
