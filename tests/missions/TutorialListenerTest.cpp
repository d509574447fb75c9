// A tutorial's listener makes the tutorial's mission manager from its objective file.
#include <gtest/gtest.h>

#include "game/GameState.h"
#include "missions/MissionManager.h"
#include "missions/TutorialListener.h"

TEST(TutorialListener, MakesATutorialMissionManagerFromItsObjectiveFile)
{
    GameState game;
    {
        TutorialListener listener(&game, nullptr, nullptr, nullptr, "01-flightBasicsMissions");
        MissionManager* missions = game.getMissionManager();
        ASSERT_NE(missions, nullptr);
        EXPECT_TRUE(missions->isTutorial());
        EXPECT_TRUE(missions->isNewGame());
        EXPECT_EQ(missions->getMissionsPath(), "Data/Tutorials");
        EXPECT_EQ(missions->getMissionsFile(), "01-flightBasicsMissions");
        EXPECT_TRUE(missions->isFileRead());
    }
    EXPECT_NE(game.getMissionManager(), nullptr) << "the game owns the manager, not the listener";
}
