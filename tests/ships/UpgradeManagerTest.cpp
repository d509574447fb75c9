// The command ship's upgrade manager: queueing to the maximum level, cancelling one entry at a time,
// partial payment from the cargo bays, the build timer, and a save read back without repeating events.
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include "UpgradeFixture.h"

using namespace shiptest;

using UpgradeManagerTest = UpgradeFixture;

TEST_F(UpgradeManagerTest, QueueStopsAtTheMaximumLevel)
{
    // The first request becomes the active upgrade at once and the next four wait behind it, which
    // makes the five levels allowed; the sixth would be level 6 and is dropped.
    SpeedUpgrade* speed = find<SpeedUpgrade>();
    for (int i = 0; i < 6; ++i)
        manager->queueUpgrade(speed);
    EXPECT_EQ(manager->getActiveUpgrade(), speed);
    EXPECT_EQ(manager->getQueue().size(), 4u) << "the sixth request is past level 5";
    EXPECT_EQ(manager->getQueuedUpgradeNames(), std::vector<std::string>(4, "Thrust Power"));
    EXPECT_EQ(manager->getStatusText(), "Thrust Power");
    EXPECT_FLOAT_EQ(manager->getActiveTimer(), 30.0f);

    UpperGuns* guns = find<UpperGuns>();
    // Applied directly, without queueing or paying, this one level already brings the upper guns
    // to their maximum, so the request below must leave the queue at its four speed entries.
    guns->applyLevel();
    manager->queueUpgrade(guns);
    EXPECT_EQ(manager->getQueue().size(), 4u) << "an upgrade at its maximum level is ignored";
}

TEST_F(UpgradeManagerTest, CancelTakesBackOneEntryAndTheQueueMovesOn)
{
    SideGuns* side = find<SideGuns>();
    BottomTurret* bottom = find<BottomTurret>();
    SpeedUpgrade* speed = find<SpeedUpgrade>();
    manager->queueUpgrade(side);
    manager->queueUpgrade(bottom);
    manager->queueUpgrade(speed);
    step(3); // nothing in the bays: the side guns wait for resources
    ASSERT_EQ(manager->getState(), UPGRADE_WAITING);
    EXPECT_EQ(manager->getStatusLine(), "Upgrade: Side turrets need resources...");

    // Cancelling works from the back of the queue: of side guns (active), bottom turret and speed,
    // the speed entry goes and the other two keep their order.
    manager->cancelUpgrade();
    EXPECT_EQ(manager->getActiveUpgrade(), side) << "one cancel, one entry: the waiting upgrade stays";
    EXPECT_EQ(manager->getQueuedUpgradeNames(), std::vector<std::string>{"Bottom turret"});

    // Once paid the rest follows in order without another request.
    stock(10000, 10000);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(side->getCurrentLevel(), 1);
    EXPECT_EQ(bottom->getCurrentLevel(), 1);
    // The cancelled entry must be gone for good, so speed stays at level 0 even though the bays
    // could pay for it.
    EXPECT_EQ(speed->getCurrentLevel(), 0);

    // With an empty queue a cancel drops the waiting upgrade; a building one is never dropped.
    stock(0, 0);
    // With nothing active, the request skips the queue and becomes the active upgrade, which is
    // why the cancel has no queued entry to take and drops the active one.
    manager->queueUpgrade(speed);
    manager->cancelUpgrade();
    EXPECT_EQ(manager->getActiveUpgrade(), nullptr);
    stock(10000, 10000);
    manager->queueUpgrade(speed);
    manager->queueUpgrade(speed);
    // These updates pay for the first speed level and start its build, while the second level
    // stays queued.
    step(2);
    ASSERT_EQ(manager->getState(), UPGRADE_BUILDING);
    manager->cancelUpgrade();
    // The first cancel removed the queued level; this one finds an empty queue and a paid upgrade
    // under construction, and must do nothing.
    manager->cancelUpgrade();
    EXPECT_EQ(manager->getActiveUpgrade(), speed);
    EXPECT_TRUE(manager->getQueue().empty());
}

TEST_F(UpgradeManagerTest, PaysWhatTheBaysHoldThenBuildsOnTheTimer)
{
    AutoRepairUpgrade* repair = find<AutoRepairUpgrade>();
    stock(300, 1000);
    EXPECT_FALSE(manager->canAfford(repair));
    // The level costs 500 ore and 200 energy. Payment takes what is there: all 300 ore, leaving
    // 200 owed, and the full 200 energy out of 1000, leaving 800 in the bays.
    manager->queueUpgrade(repair);
    manager->update(1.0f);
    EXPECT_EQ(repair->getOreNeeded(), 200);
    EXPECT_EQ(repair->getEnergyNeeded(), 0);
    EXPECT_EQ(manager->getStoredOre(), 0);
    EXPECT_EQ(manager->getStoredEnergy(), 800);
    EXPECT_EQ(manager->getStatusLine(), "Upgrade: Auto-repair need resources...");

    // The same stores that were checked are the ones paid from.
    stock(200, 800);
    // Affordability is judged by what is still owed, 200 ore and no energy, and not by the full
    // price of 500 and 200.
    EXPECT_TRUE(manager->canAfford(repair));
    // The update that completes the payment only switches to building. The countdown starts with
    // the next one, so the status line still reads idle here.
    manager->update(1.0f);
    EXPECT_EQ(manager->getState(), UPGRADE_BUILDING);
    EXPECT_EQ(manager->getStatusLine(), "Idle...");
    EXPECT_EQ(manager->getStoredOre(), 0);
    // The 30 s build shows 29 after its first second and 0 after its thirtieth.
    for (int left = 29; left >= 0; --left)
    {
        manager->update(1.0f);
        EXPECT_EQ(manager->getStatusLine(), "Upgrade: Auto-repair " + std::to_string(left));
    }
    // Finishing takes two more updates after the 0: this one marks the upgrade done, and the one
    // after it raises the level, reports the event and clears the active slot.
    manager->update(1.0f);
    EXPECT_EQ(manager->getState(), UPGRADE_DONE);
    EXPECT_EQ(manager->getStatusLine(), "Idle...");
    EXPECT_EQ(repair->getCurrentLevel(), 0);
    manager->update(1.0f);
    EXPECT_EQ(repair->getCurrentLevel(), 1);
    EXPECT_EQ(manager->getActiveUpgrade(), nullptr);
    EXPECT_EQ(events.upgrades, std::vector<std::string>{"5 1 8"});
}

TEST_F(UpgradeManagerTest, PendingCostCountsTheActiveAndEveryQueuedLevel)
{
    AutoRepairUpgrade* repair = find<AutoRepairUpgrade>();
    manager->queueUpgrade(repair);
    manager->queueUpgrade(repair);
    int energy = 0, ore = 0;
    // Energy comes first here, whereas stock and pay take ore first. Nothing has been paid yet, so
    // the sum is two full levels: 2 x 500 ore and 2 x 200 energy.
    manager->getPendingCost(energy, ore);
    EXPECT_EQ(ore, 1000);
    EXPECT_EQ(energy, 400);
}

TEST_F(UpgradeManagerTest, LoadReappliesLevelsQuietlyAndKeepsTheQueue)
{
    stock(100000, 100000);
    SpeedUpgrade* speed = find<SpeedUpgrade>();
    for (int i = 0; i < 3; ++i)
        manager->queueUpgrade(speed);
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(events.upgrades.size(), 3u);

    // Ship levels 3 of speed; the auto-repair is building with 12.5 s left; side guns and the fourth
    // speed level wait behind it, and the lower guns are partly paid.
    AutoRepairUpgrade* repair = find<AutoRepairUpgrade>();
    manager->queueUpgrade(repair);
    manager->queueUpgrade(find<SideGuns>());
    manager->queueUpgrade(speed);
    step(1); // paid
    step(18); // 30 s build: 12 left
    // The half second makes the timer fractional, 30 - 18 - 0.5 = 11.5, so a save that kept only
    // whole seconds would be noticed.
    manager->update(0.5f);
    ASSERT_FLOAT_EQ(manager->getActiveTimer(), 11.5f);
    // The lower guns are neither active nor queued, so this checks that a part payment is saved
    // with the upgrade itself: 380 ore is still owed after loading.
    find<LowerGuns>()->pay(120, 0);

    std::ostringstream out;
    manager->save(out);
    const std::string text = out.str();

    // A fresh command ship of the same kind reads it back.
    Ship* other = spawn("vorever", "Other", "player", Ogre::Vector3(500, 0, 0));
    ASSERT_NE(other, nullptr);
    CommandShip loaded;
    loaded.init(other);
    // Read after init and before load, so the later difference is only what the load applied:
    // three levels of 0.5 each.
    const float speedBefore = other->getMaxSpeed();
    events.upgrades.clear();
    // RapidXML parses in place: it needs a writable, zero-terminated buffer, and the document's
    // nodes point into it, so the buffer must outlive every use of the document.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    XmlDocument document;
    document.parse<0>(buffer.data());
    loaded.load(&document);

    EXPECT_TRUE(events.upgrades.empty()) << "the missions heard of these levels when they were bought";
    CommandShipUpgrade* loadedSpeed = loaded.findUpgrade(7, UPGRADE_TYPE_PASSIVE);
    EXPECT_EQ(loadedSpeed->getCurrentLevel(), 3);
    EXPECT_FLOAT_EQ(other->getMaxSpeed(), speedBefore + 1.5f);
    EXPECT_EQ(loadedSpeed->getOreNeeded(), 1500) << "costs of the fourth level";
    EXPECT_EQ(loaded.findUpgrade(2, UPGRADE_TYPE_PASSIVE)->getOreNeeded(), 380);
    // The loaded command ship has upgrade objects of its own, so they are looked up through it;
    // find would return those of the fixture's manager.
    ASSERT_EQ(loaded.getActiveUpgrade(), loaded.findUpgrade(8, UPGRADE_TYPE_PASSIVE));
    EXPECT_FLOAT_EQ(loaded.getActiveTimer(), 11.5f);
    EXPECT_EQ(loaded.getQueuedUpgradeNames(), (std::vector<std::string>{"Side turrets", "Thrust Power"}));

    // The loaded upgrade was paid: it builds on from the saved timer, then the queue follows.
    loaded.update(1.0f);
    EXPECT_EQ(loaded.getState(), UPGRADE_BUILDING);
    // The bound leaves room for the saved 11.5 s and the updates that finish the level, and turns
    // a build that never ends into a failure instead of a hang.
    for (int i = 0; i < 14 && loaded.getActiveUpgrade() == loaded.findUpgrade(8, UPGRADE_TYPE_PASSIVE); ++i)
        loaded.update(1.0f);
    EXPECT_EQ(loaded.findUpgrade(8, UPGRADE_TYPE_PASSIVE)->getCurrentLevel(), 1);
    // Loading was silent, but a level completed afterwards is news and is reported exactly once.
    EXPECT_EQ(events.upgrades, std::vector<std::string>{"5 1 8"});

    // Without the element nothing changes.
    XmlDocument empty;
    loaded.load(&empty);
    EXPECT_EQ(loadedSpeed->getCurrentLevel(), 3);
}

TEST_F(UpgradeManagerTest, AnEditedSaveBuysNoLevelPastTheMaximum)
{
    // Speed is id 7 and the side guns are id 3. No upgrade is marked active, so the first queued
    // entry that is still allowed has to take that place.
    std::string text = "<commandShip>"
                       "<upgrade><id attr1=\"99\"/><type attr1=\"1\"/><currentLevel attr1=\"2\"/></upgrade>"
                       "<upgrade><id attr1=\"7\"/><type attr1=\"1\"/><currentLevel attr1=\"9\"/></upgrade>"
                       "<activeUpgrades>"
                       "<queuedUpgrade><id attr1=\"7\"/><type attr1=\"1\"/></queuedUpgrade>"
                       "<queuedUpgrade><id attr1=\"3\"/><type attr1=\"1\"/></queuedUpgrade>"
                       "</activeUpgrades></commandShip>";
    const float speedBefore = ship->getMaxSpeed();
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    XmlDocument document;
    document.parse<0>(buffer.data());
    manager->load(&document);

    EXPECT_EQ(find<SpeedUpgrade>()->getCurrentLevel(), 5) << "the unknown id is skipped, level 9 stops at 5";
    // Five levels of 0.5 give 2.5; applying the saved level 9 unchecked would have given 4.5.
    EXPECT_FLOAT_EQ(ship->getMaxSpeed(), speedBefore + 2.5f);
    EXPECT_EQ(manager->getActiveUpgrade(), find<SideGuns>()) << "the speed entry is past level 5; the next starts";
    EXPECT_TRUE(manager->getQueue().empty());
    EXPECT_TRUE(events.upgrades.empty());
}
