// The tactical map in the real program: nav points placed with N under the pointer, one focused, the ship
// the player flies put in a control group, and all of it back after a save and a load through the in-game
// menu; and the map's picture for the docs, its ships in their factions' colours.
#include "GameWindowFixture.h"

namespace {

using TacticalWindowTest = InGameMenuTest;

const int kZoomSteps = 5;

TEST_F(TacticalWindowTest, NavPointsAndAGroupSurviveASaveAndALoad)
{
    const std::string first = "kvtactical1", second = "kvtactical2";
    RemovedAtEnd removed{{saveFile(first), saveFile(second)}};
    for (const fs::path& path : removed.paths)
        fs::remove(path);

    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    ASSERT_TRUE(startNewCampaign(window));

    // SPACE opens the map; N works only there.
    ASSERT_TRUE(pressKeys(window, {"space"}));
    for (const char* at : {"400 300", "800 350", "600 250"})
    {
        ASSERT_EQ(std::system(("xdotool mousemove --window " + window + " " + at).c_str()), 0);
        ASSERT_TRUE(pressKeys(window, {"n"}));
    }
    ASSERT_TRUE(pressKeys(window, {"alt+1", "F1", "ctrl+2"}));

    ASSERT_TRUE(saveThroughTheMenu(window, first));
    const std::string saved = savePart(readFile(saveFile(first)), "tactical");
    EXPECT_NE(saved.find("<groupID attr1=\"2\"/>"), std::string::npos) << saved;
    size_t navPoints = 0;
    for (size_t at = saved.find("<navPosition"); at != std::string::npos; at = saved.find("<navPosition", at + 1))
        ++navPoints;
    EXPECT_EQ(navPoints, 3u) << saved;

    ASSERT_TRUE(loadNewestThroughTheMenu(window, first));
    waitOutTheFadeIn();
    ASSERT_TRUE(saveThroughTheMenu(window, second));
    EXPECT_EQ(savePart(readFile(saveFile(second)), "tactical"), saved) << "the loaded map saves what the first held";

    ASSERT_TRUE(exitToMenuAndQuit(window, *process, output));
}

// The map of the first Instant Action battle (the carrier clash) opened and paused at its start, backed away
// over the player's wing, the ships list open and the player's ship chosen: the ships show in their
// factions' livery, the chosen one in its selected look (tactical.png).
TEST_F(TacticalWindowTest, TheMapShowsTheFleetInItsColours)
{
    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    ASSERT_TRUE(startFirstBattle(window, "02-carrierClash.xml"));
    waitOutTheFadeIn();

    ASSERT_TRUE(pressKeys(window, {"space"}));
    ASSERT_TRUE(clickAt(window, 0.824, 0.032)); // Pause
    std::this_thread::sleep_for(1s * testTimeScale());
    ASSERT_TRUE(clickAt(window, 0.033, 0.081)); // the Ships tab
    ASSERT_EQ(std::system(("xdotool mousemove --window " + window + " " + windowPoint(window, 0.5, 0.5)).c_str()), 0);
    for (int step = 0; step < kZoomSteps; ++step)
        ASSERT_EQ(std::system("xdotool click 5 sleep 0.1"), 0); // the wheel toward the player backs away
    std::this_thread::sleep_for(1s * testTimeScale());
    // A small rectangle around the middle, where the map opened over the player's ship, chooses that ship alone.
    ASSERT_TRUE(dragAcross(window, 0.475, 0.46, 0.525, 0.54));
    ASSERT_EQ(std::system(("xdotool mousemove --window " + window + " " + windowPoint(window, 0.94, 0.96)).c_str()), 0);
    std::this_thread::sleep_for(3s * testTimeScale()); // the map's notices fade
    const fs::path shot = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(shot.empty()) << "no screenshot";
    EXPECT_GT(distinctColours(shot), 50u) << shot << " looks blank";
    fs::copy_file(shot, keptScreenshotFolder() / "tactical.png", fs::copy_options::overwrite_existing);

    ASSERT_TRUE(leaveGameThroughItsMenu(window));
    ASSERT_TRUE(leaveFromMenu(window));
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);
}

} // namespace
