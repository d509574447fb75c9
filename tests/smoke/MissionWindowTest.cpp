// Plays the first tutorial with its missions in the real program, from the main menu: the opening cutscene
// types its text and is skipped shot by shot with Escape, each lesson's dialog shows its speaker's portrait
// and closes on Escape, key lessons complete on keys held down, and the mission screen lists the lesson
// that runs and shows its briefing once its row is clicked. The screenshots of the cutscene, a dialog and
// the mission screen are kept (build/screenshots).
#include "GameWindowFixture.h"

namespace {

// Holds each key down for a while, as a player does: the tutorial reads the keys held in each frame.
bool holdKeys(const std::string& window, const std::vector<std::string>& keys)
{
    if (std::system(("xdotool windowfocus --sync " + window).c_str()) != 0)
        return false;
    for (const std::string& key : keys)
        if (std::system(("xdotool keydown " + key + " sleep " + std::to_string(0.8 * testTimeScale()) +
                         " keyup " + key).c_str()) != 0)
            return false;
    return true;
}

} // namespace

TEST_F(GameWindowTest, TheFirstTutorialPlaysItsCutsceneDialogsAndLessons)
{
    withMissions();
    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    const auto log = [&] { return readFile(game / "OgreLogfile.log"); };
    const auto keep = [&](const fs::path& shot, const char* name) {
        ASSERT_FALSE(shot.empty());
        EXPECT_GT(distinctColours(shot), 50u) << shot << " looks blank";
        fs::copy_file(shot, keptScreenshotFolder() / name, fs::copy_options::overwrite_existing);
    };

    ASSERT_TRUE(clickMainButton(window, 0));          // Tutorials
    ASSERT_TRUE(clickInPanel(window, 0.3, 0.1, 20));  // the first tutorial
    ASSERT_TRUE(clickInPanel(window, 0.25, 0.925));   // Start Tutorial
    ASSERT_TRUE(logged("Mission 1 started", 60s)) << log();
    ASSERT_TRUE(logged("CutscenePlayer: playing flightWelcome", 30s)) << log();

    // Escape twice skips the first shot at once; the second types its text over the trainee's ship and ends
    // by itself (pressing on could reach the game after the cutscene and open its menu).
    ASSERT_TRUE(pressKeys(window, {"Escape", "Escape"}));
    std::this_thread::sleep_for(2s * testTimeScale());
    keep(screenshotAfter(window, {"Print"}, game), "cutscene.png");
    ASSERT_TRUE(logged("CutscenePlayer: cutscene over", 20s)) << log();

    // Three seconds after the cutscene the lesson's dialog opens on its title; Next brings the instructor's
    // page with the portrait, typed a few characters a frame below the title.
    std::this_thread::sleep_for(5s * testTimeScale());
    ASSERT_TRUE(clickAt(window, 0.70, 0.889)); // Next
    std::this_thread::sleep_for(3s * testTimeScale());
    keep(screenshotAfter(window, {"Print"}, game), "dialog.png");
    ASSERT_TRUE(pressKeys(window, {"Escape"})); // closes the dialog: the lesson runs

    // Lesson 1: W. Lesson 2: Z and C. Lesson 3: =, TAB and F. Each begins with a dialog closed by Escape.
    std::this_thread::sleep_for(1s * testTimeScale());
    ASSERT_TRUE(holdKeys(window, {"w"}));
    EXPECT_TRUE(logged("Mission 1 completed", 20s)) << log();
    ASSERT_TRUE(logged("Mission 2 started", 30s)) << log();
    std::this_thread::sleep_for(2s * testTimeScale());
    ASSERT_TRUE(pressKeys(window, {"Escape"}));
    ASSERT_TRUE(holdKeys(window, {"z", "c"}));
    EXPECT_TRUE(logged("Mission 2 completed", 20s)) << log();
    ASSERT_TRUE(logged("Mission 3 started", 30s)) << log();
    std::this_thread::sleep_for(2s * testTimeScale());
    ASSERT_TRUE(pressKeys(window, {"Escape"}));
    ASSERT_TRUE(holdKeys(window, {"equal", "Tab", "f"}));
    EXPECT_TRUE(logged("Mission 3 completed", 20s)) << log();
    ASSERT_TRUE(logged("Mission 4 started", 30s)) << log();
    std::this_thread::sleep_for(2s * testTimeScale());
    ASSERT_TRUE(pressKeys(window, {"Escape"}));

    // O opens the mission screen with the lesson that runs; a click on its row shows its briefing; O again
    // closes the screen.
    std::this_thread::sleep_for(1s * testTimeScale());
    ASSERT_TRUE(pressKeys(window, {"o"}));
    std::this_thread::sleep_for(1s * testTimeScale());
    // The lesson's row, the first of the list, clicked and clicked again a moment later: on a loaded machine
    // the first click alone left the briefing empty in the screenshot (a second click keeps the row chosen).
    ASSERT_TRUE(clickAt(window, 0.25, 0.267));
    std::this_thread::sleep_for(1s * testTimeScale());
    ASSERT_TRUE(clickAt(window, 0.26, 0.268));
    std::this_thread::sleep_for(1s * testTimeScale());
    keep(screenshotAfter(window, {"Print"}, game), "missions.png");
    ASSERT_TRUE(pressKeys(window, {"o"}));
    EXPECT_EQ(occurrences(log(), "Mission 1 completed"), 1u);
    EXPECT_TRUE(leaveGameThroughItsMenu(window));
    ASSERT_TRUE(leaveFromMenu(window));
    EXPECT_EQ(process->waitForExit(scaledTimeout(60s)), 0) << readFile(output);
}
