// The eight upgrades: their records, costs per level, payment, and what each level bought from the
// command ship's cargo does to the ship.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include "UpgradeFixture.h"
#include "common/StringId.h"
#include "weapons/Turret.h"

using namespace shiptest;

namespace {

// The expected fixed data of one upgrade, in the order the initialisers below use: number,
// category, highest level, name.
struct Record
{
    int id, category, maxLevel;
    const char* name;
};

} // namespace

using UpgradeLevelsTest = UpgradeFixture;

// The position in the manager's list matters as much as the content, since the records are
// compared index by index.
TEST_F(UpgradeLevelsTest, TheEightComeInOrderWithTheirRecords)
{
    const Record expected[] = {{1, 2, 1, "Upper turrets"},          {2, 2, 1, "Lower turrets"},
                               {3, 2, 1, "Side turrets"},           {4, 2, 1, "Bottom turret"},
                               {5, 2, 1, "Right Missile Launchers"}, {6, 2, 1, "Left Missile Launchers"},
                               {7, 3, 5, "Thrust Power"},           {8, 4, 5, "Auto-repair"}};
    // This must be a fatal assertion: with fewer than eight entries the loop would read past the
    // end of the list.
    ASSERT_EQ(manager->getUpgrades().size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        const CommandShipUpgrade* upgrade = manager->getUpgrades()[i];
        EXPECT_EQ(upgrade->getID(), expected[i].id) << i;
        EXPECT_EQ(upgrade->getCategory(), expected[i].category) << i;
        EXPECT_EQ(upgrade->getMaxLevel(), expected[i].maxLevel) << i;
        EXPECT_EQ(upgrade->getName(), expected[i].name) << i;
        EXPECT_EQ(upgrade->getType(), UPGRADE_TYPE_PASSIVE) << i;
        EXPECT_EQ(upgrade->missingTemplate(), "") << "the shipped data has every template: " << i;
        EXPECT_EQ(manager->findUpgrade(expected[i].id, UPGRADE_TYPE_PASSIVE), upgrade);
    }
    EXPECT_EQ(manager->findUpgrade(7, 0), nullptr) << "the type must match too";
    EXPECT_EQ(find<SpeedUpgrade>()->getEffectText(), "Increases cruise speed by 0.5 per level.");
    EXPECT_EQ(find<AutoRepairUpgrade>()->getEffectText(), "Increases repair rate by 10% per level.");
    EXPECT_EQ(find<UpperGuns>()->getEffectText(), " ");
}

// Prices follow the level already reached, times 500 ore, 200 energy and 30 s, with level 0
// charged like level 1. At level 3 that gives 1500, 600 and 90.
TEST_F(UpgradeLevelsTest, CostsDescribeTheNextLevel)
{
    // Level reached, then the next level's ore, energy and build time.
    struct Costs { int level, ore, energy; float time; };
    const Costs table[] = {{0, 500, 200, 30}, {1, 500, 200, 30}, {2, 1000, 400, 60},
                           {3, 1500, 600, 90}, {4, 2000, 800, 120}};
    // This upgrade is built directly on the ship, outside the manager's list, so levels can be
    // applied without queue, payment or build time.
    SpeedUpgrade upgrade(ship);
    for (const Costs& row : table)
    {
        EXPECT_EQ(upgrade.getCurrentLevel(), row.level);
        EXPECT_EQ(upgrade.getOreNeeded(), row.ore) << row.level;
        // The cost is the full price and the need is what remains of it; they agree here because
        // nothing has been paid towards the level.
        EXPECT_EQ(upgrade.getOreCost(), row.ore) << row.level;
        EXPECT_EQ(upgrade.getEnergyNeeded(), row.energy) << row.level;
        EXPECT_FLOAT_EQ(upgrade.getBuildTime(), row.time) << row.level;
        upgrade.applyLevel();
    }

    SpeedUpgrade fresh(ship);
    // At level 0 the needs are 500 ore and 200 energy. Paying 700 ore stops at 0 instead of -200,
    // and the surplus does not count towards energy, so the upgrade is still unpaid.
    fresh.pay(700, 0);
    EXPECT_EQ(fresh.getOreNeeded(), 0) << "never below 0";
    EXPECT_FALSE(fresh.isPaid());
    fresh.pay(0, 150);
    EXPECT_EQ(fresh.getEnergyNeeded(), 50);
    fresh.pay(0, 100000);
    EXPECT_TRUE(fresh.isPaid());
}

// Saving writes only a need that payments have changed. After 300 of 500 ore, the text holds the
// remaining 200 and says nothing of energy.
TEST_F(UpgradeLevelsTest, APartlyPaidUpgradeSavesAndRestoresItsNeeds)
{
    AutoRepairUpgrade upgrade(ship);
    EXPECT_FALSE(upgrade.isWorthSaving());
    upgrade.pay(300, 0);
    EXPECT_TRUE(upgrade.isWorthSaving());
    std::ostringstream out;
    upgrade.save(out);
    const std::string text = out.str();
    EXPECT_NE(text.find("<oreNeeded attr1=\"200\"/>"), std::string::npos) << text;
    EXPECT_EQ(text.find("energyNeeded"), std::string::npos) << "energy is untouched: " << text;

    // rapidxml parses in place, so it needs a writable copy ending in a zero. Its nodes point into
    // this buffer, which must live as long as the document is read.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    XmlDocument document;
    document.parse<0>(buffer.data());
    AutoRepairUpgrade loaded(ship);
    loaded.load(document.first_node("upgrade"));
    EXPECT_EQ(loaded.getOreNeeded(), 200);
    // This 200 is not from the text: a new upgrade starts with the full level 0 price, and loading
    // leaves a need alone that was not saved.
    EXPECT_EQ(loaded.getEnergyNeeded(), 200);
}

// Buys everything through the real path of queue, payment from cargo and build time, then compares
// the ship with the values noted before.
TEST_F(UpgradeLevelsTest, EveryLevelBoughtFromCargoChangesTheShip)
{
    stock(100000, 100000);
    // The ship may have turrets already. New ones are appended, so the old sizes serve below as
    // the indices of the first added turrets.
    const size_t primary = ship->getPrimaryGroup().turrets.size();
    const size_t secondary = ship->getSecondaryGroup().turrets.size();
    const size_t autoTurrets = ship->getAutoTurrets().size();
    const float speed = ship->getMaxSpeed();
    const float repair = ship->getRepairRate();

    // An upgrade is queued once per level, which makes 6 + 5 + 5 = 16 entries in list order. That
    // is why the first event ends in upgrade 1 and the last in upgrade 8.
    for (CommandShipUpgrade* upgrade : manager->getUpgrades())
        for (int level = 0; level < upgrade->getMaxLevel(); ++level)
            manager->queueUpgrade(upgrade);
    ASSERT_TRUE(runUntilIdle());

    for (const CommandShipUpgrade* upgrade : manager->getUpgrades())
        EXPECT_EQ(upgrade->getCurrentLevel(), upgrade->getMaxLevel()) << upgrade->getName();
    EXPECT_EQ(events.upgrades.size(), 6u + 5u + 5u);
    EXPECT_EQ(events.upgrades.front(), "5 1 1");
    EXPECT_EQ(events.upgrades.back(), "5 1 8");

    // Upper and lower guns: two primary talvek turrets each; side and bottom: three automatic quorrin
    // turrets; the missile tubes: one secondary launcher each.
    ASSERT_EQ(ship->getPrimaryGroup().turrets.size(), primary + 4);
    ASSERT_EQ(ship->getAutoTurrets().size(), autoTurrets + 3);
    ASSERT_EQ(ship->getSecondaryGroup().turrets.size(), secondary + 2);
    const Turret* upperRight = ship->getPrimaryGroup().turrets[primary];
    const Turret* upperLeft = ship->getPrimaryGroup().turrets[primary + 1];
    EXPECT_EQ(upperRight->getDefinitionId(), hashString("talvekTurret"));
    EXPECT_FLOAT_EQ(upperRight->getMountPosition().x, 4.18f);
    // The pair is mirrored about the ship's centre line, so only the sign of x differs.
    EXPECT_FLOAT_EQ(upperLeft->getMountPosition().x, -4.18f);
    EXPECT_FLOAT_EQ(ship->getPrimaryGroup().turrets[primary + 2]->getMountPosition().x, 6.91f);
    EXPECT_EQ(ship->getAutoTurrets()[autoTurrets]->getDefinitionId(), hashString("quorrinTurret"));
    EXPECT_FLOAT_EQ(ship->getAutoTurrets()[autoTurrets + 2]->getMountPosition().z, 24.36f);
    EXPECT_EQ(ship->getSecondaryGroup().turrets[secondary]->getDefinitionId(), hashString("voreverMTR"));
    EXPECT_EQ(ship->getSecondaryGroup().turrets[secondary + 1]->getDefinitionId(), hashString("voreverMTL"));

    EXPECT_FLOAT_EQ(ship->getMaxSpeed(), speed + 2.5f);
    // Repair compounds: five levels of 10 % multiply the rate by about 1.61, not by 1.5. Speed, by
    // contrast, adds 0.5 each time, 2.5 in all.
    EXPECT_NEAR(ship->getRepairRate(), repair * std::pow(1.1f, 5.0f), 1e-4f * repair);

    // What it cost: 6 x (500, 200) and twice 500 + 500 + 1000 + 1500 + 2000 ore (x 0.4 for energy).
    EXPECT_EQ(manager->getStoredOre(), 100000 - 14000);
    // The six single-level upgrades take 6 x 200 = 1200 energy and the two long ones 2200 each,
    // together 5600.
    EXPECT_EQ(manager->getStoredEnergy(), 100000 - 5600);
}

TEST_F(UpgradeLevelsTest, SpeedAndRepairGrowPerLevel)
{
    // Round starting values make the results easy to check: 20 + 3 x 0.5 = 21.5 for speed, and 2 x
    // 1.1 x 1.1 = 2.42 for repair.
    ship->setMaxSpeed(20.0f);
    ship->setRepairRate(2.0f);
    for (int i = 0; i < 3; ++i)
        find<SpeedUpgrade>()->applyLevel();
    for (int i = 0; i < 2; ++i)
        find<AutoRepairUpgrade>()->applyLevel();
    EXPECT_FLOAT_EQ(ship->getMaxSpeed(), 21.5f);
    EXPECT_NEAR(ship->getRepairRate(), 2.42f, 1e-5f);
}

TEST_F(UpgradeLevelsTest, AMissingTurretTemplateMountsNothing)
{
    // An unknown template is reported by name, where a complete upgrade returns an empty string.
    // Applying the level anyway must leave the primary group unchanged.
    TurretUpgrade missing(ship, "noSuchTurret", {{0, Ogre::Vector3::ZERO, 0.0f, 3, 1}}, false);
    EXPECT_EQ(missing.missingTemplate(), "noSuchTurret");
    const size_t primary = ship->getPrimaryGroup().turrets.size();
    missing.applyLevel();
    EXPECT_EQ(ship->getPrimaryGroup().turrets.size(), primary);
}
