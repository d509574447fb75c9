// What the world and the missions report reaching the tactical map, the command ship and the missions, in a
// running headless game.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "missions/MissionManager.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "tactical/Tactical.h"
#include "world/WorldManager.h"

namespace {

using gametest::GameFixture;

class EventRelayTest : public GameFixture
{
protected:
    void enterBattle()
    {
        setLaunch(LAUNCH_INSTANT_ACTION, "01-kelvarSkirmish");
        enterGame();
        ASSERT_TRUE(gameRunning());
        ASSERT_NE(game->getTactical(), nullptr);
        ASSERT_NE(game->getPlayerController(), nullptr);
    }
    WorldManager* world() const { return game->getWorldManager(); }
    // A ship of the world that is not the player's.
    PhysicalObject* otherShip() const
    {
        for (PhysicalObject* ship : world()->getShips())
            if (ship != world()->getPlayerShip(false))
                return ship;
        return nullptr;
    }
    // Every objective report once, with values that tell the arguments apart.
    void reportEverything(PhysicalObject* object, PhysicalObject* picker)
    {
        game->notifyObjectDestroyed(11, object);
        game->notifyKey(12, 57, true, false, true);
        game->notifyBuild(13, 5, 21, 3);
        game->notifyUpgrade(14, 2, 7);
        game->notifyCapture(15, object, 4);
        game->notifyPickUp(16, object, picker);
    }
};

TEST_F(EventRelayTest, QuietRemovalNeverLosesTheGame)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    PhysicalObject* critical = otherShip();
    ASSERT_NE(critical, nullptr);
    // A mission's must-not-lose object: its loss beats the player, unless the removal is quiet.
    critical->setCritical(true);
    EXPECT_TRUE(game->getTactical()->findWorldObjectOverlay(critical) != nullptr);
    world()->destroyObject(critical, true, true);
    EXPECT_FALSE(game->isGameOver());
    EXPECT_FALSE(game->getTactical()->findWorldObjectOverlay(critical) != nullptr);

    PhysicalObject* second = otherShip();
    ASSERT_NE(second, nullptr);
    second->setCritical(true);
    world()->destroyObject(second, true, false);
    EXPECT_TRUE(game->isGameOver());
}

TEST_F(EventRelayTest, ObjectiveReportsReachTheMissionsUnchangedAndAreIgnoredWithoutThem)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    ASSERT_EQ(game->getMissionManager(), nullptr) << "a battle map has no objectives";
    PhysicalObject* object = otherShip();
    PhysicalObject* picker = world()->getPlayerShip(false);
    reportEverything(object, picker); // nothing to reach, nothing breaks

    game->createMissionManager("Data/MainGame", "noObjectives.xml", false, true);
    ASSERT_NE(game->getMissionManager(), nullptr);
    reportEverything(object, picker);
    const auto& events = game->getMissionManager()->getObjectiveEvents();
    ASSERT_EQ(events.size(), 6u);
    const struct
    {
        const char* kind;
        int type;
        std::vector<int> values;
        PhysicalObject* object;
        PhysicalObject* other;
    } expected[] = {{"destroyed", 11, {}, object, nullptr}, {"key", 12, {57, 1, 0, 1}, nullptr, nullptr},
                    {"build", 13, {5, 21, 3}, nullptr, nullptr},  {"upgrade", 14, {2, 7}, nullptr, nullptr},
                    {"capture", 15, {4}, object, nullptr},        {"pickUp", 16, {}, object, picker}};
    for (size_t i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE(expected[i].kind);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].objectiveType, expected[i].type);
        EXPECT_EQ(events[i].values, expected[i].values);
        EXPECT_EQ(events[i].object, expected[i].object);
        EXPECT_EQ(events[i].other, expected[i].other);
    }

    // A removal reports the destruction with code 0 first.
    world()->destroyObject(object, true, true);
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events.back().kind, "destroyed");
    EXPECT_EQ(events.back().objectiveType, 0);
}

TEST_F(EventRelayTest, SecondCommandShipReplacesTheFirstWhichStaysValid)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    PhysicalObject* firstShip = world()->getPlayerShip(false);
    PhysicalObject* secondShip = otherShip();
    ASSERT_NE(firstShip, nullptr);
    ASSERT_NE(secondShip, nullptr);
    game->createCommandShipController(firstShip);
    CommandShip* first = game->getCommandShip();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(game->getTactical()->getCommandShip(), first);

    game->createCommandShipController(secondShip);
    CommandShip* second = game->getCommandShip();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getShip(), secondShip);
    EXPECT_EQ(game->getTactical()->getCommandShip(), second);
    // Whoever still holds the first reads a live object, which lets go of its ship when the ship goes.
    EXPECT_EQ(first->getShip(), firstShip);
    world()->destroyObject(firstShip, true, true);
    EXPECT_EQ(first->getShip(), nullptr);
    EXPECT_EQ(second->getShip(), secondShip);
}

TEST_F(EventRelayTest, MarkersAndThePlayerShipReachTheTacticalMap)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    void* marker = game->addObjectiveMarker(Ogre::Vector3(1, 2, 3));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(game->getTactical()->getObjectiveMarkers().size(), 1u);
    game->removeObjectiveMarker(marker);
    EXPECT_EQ(game->getTactical()->getObjectiveMarkers().size(), 0u);

    auto* ship = dynamic_cast<Ship*>(otherShip());
    ASSERT_NE(ship, nullptr);
    game->setPlayerShip(ship, true);
    EXPECT_EQ(game->getTactical()->getCurrentShip(), ship);
}

} // namespace
