// The autosave: once a minute of play, never in a tutorial, and not while the in-game menu is open.
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "MissionOpenings.h"
#include "common/SaveGameFiles.h"
#include "world/WorldManager.h"

namespace fs = std::filesystem;

namespace {

class AutosaveTest : public gametest::GameFixture
{
protected:
    // Frames of play until the countdown stands at `to` or below, at most `seconds` of them. A mission's
    // dialog or cutscene stops the countdown as the menu does; the campaign's first fight can end inside
    // the minute and open one, which is closed at once so that the play goes on.
    void playCountdownTo(float to, double seconds)
    {
        for (double played = 0.0; played < seconds && game->getAutosaveCountdown() > to; played += 0.05)
        {
            if (game->getMode() == GAME_MODE_CUTSCENE || game->getMode() == GAME_MODE_MISSION_DIALOG)
                game->onEscape();
            runSeconds(0.05);
        }
    }
};

// The autosave's file time, or the epoch when there is none. Other test programs may autosave into
// the same folder, so only a countdown that was reloaded tells that this game saved.
fs::file_time_type autosaveTime()
{
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(saveGamePath("AutoSave1"), error);
    return error ? fs::file_time_type() : time;
}

TEST_F(AutosaveTest, PlayIsSavedEverySixtySecondsButMenuTimeDoesNotCount)
{
    setLaunch(LAUNCH_NEW_GAME);
    enterGame();
    ASSERT_TRUE(gameRunning());
    EXPECT_FLOAT_EQ(game->getAutosaveCountdown(), 60.0f);
    gametest::playPastMissionOpenings(*game);

    // The opening fade holds the play frames back for a moment: count from where the countdown stands.
    runSeconds(30.0);
    const float left = game->getAutosaveCountdown();
    EXPECT_LT(left, 32.0f);
    game->openInGameMenu();
    runSeconds(120.0);
    EXPECT_NEAR(game->getAutosaveCountdown(), left, 0.01f) << "the menu stops the countdown";
    game->returnToPreviousMode();

    const fs::file_time_type before = fs::file_time_type::clock::now();
    playCountdownTo(0.5f, 120.0);
    EXPECT_GT(game->getAutosaveCountdown(), 0.0f);
    EXPECT_LE(game->getAutosaveCountdown(), 0.5f);
    playCountdownTo(-1.0f, 1.0);
    EXPECT_GT(game->getAutosaveCountdown(), 58.0f) << "saved and reloaded";
    EXPECT_GE(autosaveTime(), before - std::chrono::seconds(1));
    EXPECT_EQ(game->getWorldManager()->getMessage(1), "Autosaving...");
}

TEST_F(AutosaveTest, ATutorialIsNeverAutosaved)
{
    setLaunch(LAUNCH_TUTORIAL, "01-flightBasics", "01-flightBasicsMissions");
    enterGame();
    ASSERT_TRUE(gameRunning());
    // The countdown runs in play only: the first lesson's cutscene and dialog are skipped first.
    gametest::playPastMissionOpenings(*game);
    ASSERT_EQ(game->getMode(), GAME_MODE_SHIP);
    runSeconds(65.0);
    EXPECT_LT(game->getAutosaveCountdown(), 0.0f) << "the countdown ran out and nothing was saved";
    EXPECT_NE(game->getWorldManager()->getMessage(1), "Autosaving...");
}

} // namespace
