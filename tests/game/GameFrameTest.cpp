// The game's life cycle through the headless fixture: entering each kind of game, the loading screen, the
// frame, the defeat countdown and games that cannot start.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "world/WorldManager.h"

namespace {

using gametest::GameFixture;

class GameFrameTest : public GameFixture
{
};

TEST_F(GameFrameTest, NewGameShowsTheLoadingBarInOrderAndRunsTheFirstMap)
{
    setLaunch(LAUNCH_NEW_GAME);
    enterGame();
    EXPECT_EQ(loadingSteps(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.5f, 0.6f, 0.8f, 0.9f, 1.0f}));
    ASSERT_NE(game->getWorldManager(), nullptr);
    EXPECT_FALSE(game->getWorldManager()->getShips().empty());
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    runFrames(10);
    EXPECT_TRUE(gameRunning());
    exitGame();
    EXPECT_EQ(game->getWorldManager(), nullptr);
}

} // namespace
