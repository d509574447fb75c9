// The tactical map in the real program: nav points placed with N under the pointer, one focused, the ship
// the player flies put in a control group, and all of it back after a save and a load through the in-game
// menu.
#include "GameWindowFixture.h"

namespace {

using TacticalWindowTest = InGameMenuTest;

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

} // namespace
