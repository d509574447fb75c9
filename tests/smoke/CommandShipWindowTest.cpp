// The command ship panel in the real program: opened from the map, an upgrade chosen on its tab and
// queued with a double click, and the queued level found in a save through the in-game menu.
#include "GameWindowFixture.h"

namespace {

using CommandShipWindowTest = InGameMenuTest;

// The map moves the GUI pointer by relative motion only: a sweep to the far corner and back to the near
// one pins it to the system pointer's corner, from where a move and a click land where they were aimed.
::testing::AssertionResult clickOnMap(const std::string& window, double x, double y, int clicks = 1)
{
    const auto [width, height] = windowSize(window);
    const std::string move = "xdotool mousemove --window " + window + " ";
    for (const std::string& at : {std::to_string(width - 1) + " " + std::to_string(height - 1), std::string("0 0"),
                                  std::to_string(width - 1) + " " + std::to_string(height - 1), std::string("0 0")})
    {
        if (std::system((move + at).c_str()) != 0)
            return ::testing::AssertionFailure() << "the pointer could not be moved";
        std::this_thread::sleep_for(200ms * testTimeScale());
    }
    const std::string click = " sleep 0.3 click --repeat " + std::to_string(clicks) + " --delay 80 1";
    if (std::system((move + windowPoint(window, x, y) + click).c_str()) != 0)
        return ::testing::AssertionFailure() << "the click failed";
    std::this_thread::sleep_for(700ms * testTimeScale());
    return ::testing::AssertionSuccess();
}

TEST_F(CommandShipWindowTest, AnUpgradeDoubleClickedOnItsTabIsQueuedAndSaved)
{
    const std::string name = "kvcommandship";
    RemovedAtEnd removed{{saveFile(name)}};
    fs::remove(saveFile(name));

    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    ASSERT_TRUE(startNewCampaign(window));

    // SPACE opens the map; its command ship button the panel, on the (empty) Tech tab.
    ASSERT_TRUE(pressKeys(window, {"space"}));
    ASSERT_TRUE(clickOnMap(window, 0.895, 0.232));
    // The Weapons tab, then its first row, Upper turrets, twice.
    ASSERT_TRUE(clickOnMap(window, 0.129, 0.243));
    ASSERT_TRUE(clickOnMap(window, 0.12, 0.278, 2));
    const fs::path shot = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(shot.empty());
    fs::copy_file(shot, keptScreenshotFolder() / "commandShip.png", fs::copy_options::overwrite_existing);

    // Escape takes the map back to its main screen, the next one opens the in-game menu.
    ASSERT_TRUE(pressKeys(window, {"Escape"}));
    ASSERT_TRUE(saveThroughTheMenu(window, name));
    const std::string saved = savePart(readFile(saveFile(name)), "commandShip");
    EXPECT_NE(saved.find("<activeUpgrade>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<id attr1=\"1\"/>"), std::string::npos) << "Upper turrets\n" << saved;

    ASSERT_TRUE(exitToMenuAndQuit(window, *process, output));
}

} // namespace
