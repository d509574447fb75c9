// Map changes in a running game (headless): the requested map replaces the current one at the next frame,
// with or without the player's ships, and what the old map held does not outlive it.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "world/Gate.h"
#include "world/WorldManager.h"

namespace {

using gametest::GameFixture;

class MapChangeTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        setLaunch(LAUNCH_NEW_GAME);
        enterGame();
        finishFadeIn();
    }
    WorldManager* world() const { return game->getWorldManager(); }
    // The frame that runs the change, then the frames of its fade from black.
    void runChange()
    {
        runFrames(1);
        finishFadeIn();
    }
};

TEST_F(MapChangeTest, PreservedShipsArriveAtTheNamedGateAndTheFlagIsClearedAfterwards)
{
    Ship* flagship = static_cast<Ship*>(world()->findShipByName(COMMAND_SHIP_NAME));
    ASSERT_NE(flagship, nullptr);
    CommandShip* manager = game->getCommandShip();
    ASSERT_NE(manager, nullptr);

    game->setPreserveShips(true);
    game->requestGateTravel("01-outerBelt", "BeltGate");
    EXPECT_TRUE(game->isMapChangePending());
    runChange();

    EXPECT_EQ(world()->findGateByName("PalmGate"), nullptr) << "the old map is gone";
    Gate* beltGate = world()->findGateByName("BeltGate");
    ASSERT_NE(beltGate, nullptr);
    EXPECT_EQ(beltGate->getStatus(), GATE_ARRIVING);
    EXPECT_EQ(beltGate->getCurrentShip(), flagship) << "the kept flagship comes out of the named gate";
    EXPECT_FALSE(game->getPreserveShips());
    EXPECT_FALSE(game->getPreserveStations());
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    EXPECT_EQ(game->getPendingMapName(), "");
    EXPECT_EQ(game->getArrivalGateName(), "");
    // The flagship waits in the gate, out of the world: the same ship, with the same upgrade manager.
    EXPECT_EQ(game->getCommandShip(), manager);
    EXPECT_EQ(manager->getShip(), flagship);
    EXPECT_NE(game->getPlayerController(), nullptr);
    EXPECT_EQ(loadingSteps(), (std::vector<float>{0.1f, 0.3f, 0.4f, 0.6f, 1.0f}));

    // Once out of the gate the flagship flies on in the new map.
    for (int frame = 0; frame < 2000 && beltGate->getCurrentShip(); ++frame)
        game->update(1000.0 / 60.0);
    EXPECT_EQ(world()->findShipByName(COMMAND_SHIP_NAME), flagship);
}

// The world deletes the ships it does not keep and reports none of them: the command ship's upgrade
// manager must not keep the deleted ship (under the sanitizer a use would show here).
TEST_F(MapChangeTest, ShipsNotKeptTakeTheCommandShipsUpgradeManagerWithThem)
{
    ASSERT_NE(game->getCommandShip(), nullptr);
    game->requestMapChange("00-palmWorld", false, false);
    runChange();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    // The reloaded map's own command ship has a manager of its own.
    ASSERT_NE(game->getCommandShip(), nullptr);
    const auto& ships = world()->getShips();
    EXPECT_NE(std::find(ships.begin(), ships.end(), game->getCommandShip()->getShip()), ships.end());
    runFrames(30);
    EXPECT_TRUE(gameRunning());
}

TEST_F(MapChangeTest, TheLaterOfTwoRequestsInOneFrameIsTheMapLoaded)
{
    // Gate travel, then a mission's map change: the mission's map, and no arrival gate.
    game->setPreserveShips(true);
    game->requestGateTravel("01-outerBelt", "BeltGate");
    game->requestMapChange("00-palmWorld", false, false);
    EXPECT_EQ(game->getArrivalGateName(), "");
    runChange();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    EXPECT_NE(world()->findGateByName("PalmGate"), nullptr);
    EXPECT_EQ(world()->findGateByName("BeltGate"), nullptr);

    // A map change, then gate travel: the gate's map.
    game->requestMapChange("00-palmWorld", false, false);
    game->setPreserveShips(true);
    game->requestGateTravel("01-outerBelt", "BeltGate");
    runChange();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    EXPECT_NE(world()->findGateByName("BeltGate"), nullptr);
    EXPECT_EQ(world()->findGateByName("PalmGate"), nullptr);
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
}

TEST_F(MapChangeTest, AMapThatCannotBeReadLeavesTheGameOnItsMapWithANotice)
{
    game->requestMapChange("noSuchMap", false, false);
    runChange();
    EXPECT_TRUE(gameRunning());
    EXPECT_NE(world()->findGateByName("PalmGate"), nullptr) << "nothing of the current map was cleared";
    EXPECT_NE(world()->findShipByName(COMMAND_SHIP_NAME), nullptr);
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    EXPECT_EQ(game->getPendingMapName(), "");
}

} // namespace
