// Runs the real program on the display in $DISPLAY and drives it through its own window with xdotool:
// start to the menu, a screenshot through the screenshot key, the menu's buttons and panels clicked, games
// pushed (showing their world) and left through their in-game menu, Escape and the exit confirmation to leave.
#include "GameWindowFixture.h"
#include "XWindowMessages.h"

#include <regex>

namespace {

// Share of sampled pixels that differ between two screenshots in the top-left corner (12 % of the height,
// 15 % of the width), where the frame statistics show over a darkened backing.
double differingShareInStatisticsCorner(const fs::path& first, const fs::path& second)
{
    distinctColours(first); // loads the PNG codec
    Ogre::Image images[2];
    const fs::path files[2] = {first, second};
    for (int i = 0; i < 2; ++i)
    {
        auto file = std::make_shared<std::ifstream>(files[i], std::ios::binary);
        images[i].load(Ogre::DataStreamPtr(new Ogre::FileStreamDataStream(file.get(), false)), "png");
    }
    size_t sampled = 0, differing = 0;
    for (size_t y = 0; y < images[0].getHeight() * 12 / 100; y += 2)
        for (size_t x = 0; x < images[0].getWidth() * 15 / 100; x += 2, ++sampled)
            differing += images[0].getColourAt(x, y, 0) != images[1].getColourAt(x, y, 0) ? 1 : 0;
    return sampled ? double(differing) / double(sampled) : 0.0;
}

TEST_F(GameWindowTest, StartsToTheMenuTakesAScreenshotPlaysAndLeavesOnEscape)
{
    withoutMenuBackgrounds();
    {
        // A saved configuration that turned vertical sync off: the game turns it back on.
        std::ofstream config(game / "ogre.cfg");
        config << "Render System=OpenGL Rendering Subsystem\n\n[OpenGL Rendering Subsystem]\n"
                  "Full Screen=No\nVSync=No\n";
    }
    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    // The keyboard's library sets the locale from the environment; the GUI reads its numbers in C only.
    EXPECT_EQ(readFile(game / "CEGUI.log").find("LC_NUMERIC"), std::string::npos) << "the GUI found another locale";

    const fs::path shot = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(shot.empty()) << "the screenshot key wrote no file";
    EXPECT_TRUE(std::regex_match(shot.filename().string(), std::regex(R"(screenshot_\d+_\d+\.png)"))) << shot;
    EXPECT_GT(distinctColours(shot), 8u) << shot << " looks blank";
    const fs::path menuShot = game / "menu.png";
    fs::rename(shot, menuShot);

    // F9 brings up the frame statistics in the top-left corner, clear of the menu's panels (hidden before).
    const fs::path withStats = screenshotAfter(window, {"F9", "Print"}, game);
    ASSERT_FALSE(withStats.empty());
    EXPECT_GT(differingShareInStatisticsCorner(menuShot, withStats), 0.5) << withStats << " shows no statistics";
    fs::remove(withStats);
    ASSERT_TRUE(pressKeys(window, {"F9"}));

    // The game pushed over the menu fades in on the campaign's first map; its menu's Exit pops it again.
    ASSERT_TRUE(clickNewGame(window));
    ASSERT_TRUE(logged("Game started: Data/MainGame/00-palmWorld.xml", 60s)) << readFile(output);
    const fs::path worldShot = screenshotOnceFadedIn(window, menuShot);
    ASSERT_FALSE(worldShot.empty()) << "no screenshot of the world";
    EXPECT_GT(distinctColours(worldShot), 50u) << worldShot << " is still black";
    EXPECT_GT(differingShare(menuShot, worldShot), 0.5) << worldShot << " looks like the menu";
    ASSERT_TRUE(leaveGameThroughItsMenu(window));

    // The menu works again, and so does a second game.
    ASSERT_TRUE(clickNewGame(window));
    ASSERT_TRUE(logged("Game started: Data/MainGame/00-palmWorld.xml", 60s, 2)) << readFile(output);
    ASSERT_TRUE(leaveGameThroughItsMenu(window));

    ASSERT_TRUE(leaveFromMenu(window));
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);

    const std::string log = readFile(game / "OgreLogfile.log");
    const size_t initialized = log.find("App initialized!");
    ASSERT_NE(initialized, std::string::npos);
    const size_t quit = log.find("Main loop quit", initialized);
    ASSERT_NE(quit, std::string::npos);
    EXPECT_NE(log.find("Shutdown OGRE...", quit), std::string::npos);
    const std::string config = readFile(game / "ogre.cfg");
    EXPECT_NE(config.find("VSync=Yes"), std::string::npos) << config;
    EXPECT_EQ(config.find("VSync=No"), std::string::npos) << config;
}

// The menu stands in front of a scene, and the next start shows another one.
TEST_F(GameWindowTest, TheMenuShowsABackgroundSceneAndADifferentOneNextTime)
{
    const std::regex shown("Menu background: (Data/MainMenu/[^\\n]+\\.xml)");
    std::vector<std::string> backgrounds;
    for (int start = 0; start < 2; ++start)
    {
        const fs::path output = game / "output.txt";
        std::unique_ptr<GameProcess> process;
        const std::string window = startToMenu(process, output);
        ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
        std::smatch match;
        const std::string log = readFile(game / "OgreLogfile.log");
        ASSERT_TRUE(std::regex_search(log, match, shown)) << log;
        backgrounds.push_back(match[1]);
        if (start == 0)
        {
            const fs::path shot = screenshotAfter(window, {"Print"}, game);
            ASSERT_FALSE(shot.empty());
            // Right of the buttons, where the scene is: far more than the black of an empty viewport.
            EXPECT_GT(distinctColours(shot, 600, 700), 100u) << shot << " shows no scene";
        }
        ASSERT_TRUE(leaveFromMenu(window));
        EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);
    }
    EXPECT_NE(backgrounds[0], backgrounds[1]);
}

// A file put into the game folder for one test and taken out again, with the folders made for it.
class GameFolderFile
{
public:
    GameFolderFile(const fs::path& path, const std::string& text) : mPath(path)
    {
        for (fs::path folder = path.parent_path(); !fs::exists(folder); folder = folder.parent_path())
            mMadeFolders.insert(mMadeFolders.begin(), folder);
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    ~GameFolderFile()
    {
        fs::remove(mPath);
        for (auto folder = mMadeFolders.rbegin(); folder != mMadeFolders.rend(); ++folder)
            fs::remove(*folder);
    }

private:
    fs::path mPath;
    std::vector<fs::path> mMadeFolders;
};

// Every main button opens its panel (and Escape or its Close button closes it), and every way into a game
// that the game has starts it: a tutorial, a saved game, a built-in and a custom battle, the battle editor.
TEST_F(GameWindowTest, EveryMainButtonAndPanelWorksAndEveryWayIntoAGameStarts)
{
    const fs::path gameFolder = kvtest::gameDir();
    const GameFolderFile save(gameFolder / "Save" / "kvWindowTest.sav1", "");
    const GameFolderFile battle(gameFolder / "Save" / "CustomBattle" / "kvWindowTestBattle.xml",
                                readFile(gameFolder / "Data" / "InstantAction" / "01-kelvarSkirmish.xml"));
    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);

    const fs::path menuShot = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(menuShot.empty());
    EXPECT_GT(distinctColours(menuShot, 600, 700), 100u) << menuShot << " shows no scene";
    fs::copy_file(menuShot, keptScreenshotFolder() / "menu.png", fs::copy_options::overwrite_existing);

    // Each panel changes much of the screen; Escape or Close takes it away again.
    const auto panelShot = [&](int button) {
        EXPECT_TRUE(clickMainButton(window, button));
        const fs::path shot = screenshotAfter(window, {"Print"}, game);
        EXPECT_FALSE(shot.empty()) << "button " << button;
        if (!shot.empty())
        {
            EXPECT_GT(differingShare(menuShot, shot), 0.2) << shot << " shows no panel for button " << button;
        }
        return shot;
    };
    const fs::path optionsShot = panelShot(4);
    if (!optionsShot.empty())
        fs::copy_file(optionsShot, keptScreenshotFolder() / "options.png", fs::copy_options::overwrite_existing);
    ASSERT_TRUE(clickInPanel(window, 0.82, 0.925)); // Close
    panelShot(5); // Credits
    ASSERT_TRUE(pressKeys(window, {"Escape"}));
    const fs::path closedShot = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(closedShot.empty());
    EXPECT_LT(differingShare(menuShot, closedShot), 0.2) << closedShot << " still shows a panel";

    // Each start: the hand-off named in the log, the pushed state entered, and back to the menu (a game
    // through its in-game menu).
    size_t resumed = 0;
    const auto starts = [&](const std::string& launch, const std::string& entered) {
        EXPECT_TRUE(logged("Main menu: launch mode " + launch)) << readFile(game / "OgreLogfile.log");
        EXPECT_TRUE(logged(entered, 60s)) << readFile(output);
        std::this_thread::sleep_for(1s * testTimeScale());
        EXPECT_TRUE(leaveGameThroughItsMenu(window));
        ++resumed;
    };
    panelShot(0); // Tutorials
    ASSERT_TRUE(clickInPanel(window, 0.3, 0.1, 20)); // the first tutorial
    ASSERT_TRUE(clickInPanel(window, 0.25, 0.925));  // Start Tutorial
    starts("3, GameState", "Game started: Data/Tutorials/");

    // The newest save is the empty file above: refused, and the menu comes back by itself with the reason.
    panelShot(2); // Load
    ASSERT_TRUE(clickInPanel(window, 0.3, 0.1, 20)); // the newest save
    const size_t gamesStarted = occurrences(readFile(game / "OgreLogfile.log"), "Game started:");
    ASSERT_TRUE(clickInPanel(window, 0.25, 0.925));  // Load
    EXPECT_TRUE(logged("Main menu: launch mode 2, GameState")) << readFile(game / "OgreLogfile.log");
    EXPECT_TRUE(logged("kvWindowTest.sav1 holds no game and cannot be loaded", 60s)) << readFile(output);
    EXPECT_TRUE(logged("Resuming MenuState...", 30s, ++resumed));
    EXPECT_EQ(occurrences(readFile(game / "OgreLogfile.log"), "Game started:"), gamesStarted);

    panelShot(3); // Instant Action
    ASSERT_TRUE(clickInPanel(window, 0.3, 0.14, 20)); // a built-in battle near the top of the list
    ASSERT_TRUE(clickInPanel(window, 0.18, 0.925));   // Start Battle
    starts("4, GameState", "Game started: Data/InstantAction/");

    ASSERT_TRUE(clickMainButton(window, 3));
    ASSERT_TRUE(clickInPanel(window, 0.3, 0.55, 20)); // the custom battle
    ASSERT_TRUE(clickInPanel(window, 0.18, 0.925));
    starts("5, GameState", "Game started: Save/CustomBattle/kvWindowTestBattle.xml");

    ASSERT_TRUE(clickMainButton(window, 3));
    ASSERT_TRUE(clickInPanel(window, 0.5, 0.925)); // Battle Editor
    EXPECT_TRUE(logged("Main menu: launch mode 6, InstantState")) << readFile(game / "OgreLogfile.log");
    EXPECT_TRUE(logged("Battle editor ready.", 60s)) << readFile(output);
    std::this_thread::sleep_for(1s * testTimeScale());
    EXPECT_TRUE(pressKeys(window, {"Escape"})); // the editor asks whether to leave
    EXPECT_TRUE(clickAt(window, 0.435, 0.537)); // Yes
    EXPECT_TRUE(logged("Resuming MenuState...", 30s, ++resumed));

    // Exit asks first: No keeps the game, Yes ends it.
    ASSERT_TRUE(clickMainButton(window, 6));
    const fs::path exitShot = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(exitShot.empty());
    ASSERT_TRUE(clickAt(window, 0.79, 0.51)); // No
    ASSERT_TRUE(clickMainButton(window, 6));
    ASSERT_TRUE(clickAt(window, 0.61, 0.51)); // Yes
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);
}

TEST_F(GameWindowTest, ClosingTheWindowEndsTheLoopThenLeavesTheStackedStatesTopFirst)
{
    WindowManagerStandIn windowManager;
    ASSERT_TRUE(windowManager.isConnected());
    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    ASSERT_TRUE(clickNewGame(window));

    ASSERT_TRUE(windowManager.askWindowToClose(window));
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);

    const std::string log = readFile(game / "OgreLogfile.log");
    size_t at = 0;
    for (const char* line : {"Main loop quit", "Shutdown OGRE...", "Leaving GameState...", "Leaving MenuState..."})
    {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " missing or out of order\n" << log;
    }
}

// Start-up failures need no display: each ends before a window exists, in a folder of its own.
TEST(GameStartUp, FailureEndsWithAFailureStatusAndTheReason)
{
    struct Case
    {
        const char* what;
        bool withPlugins;
        const char* reason;
    };
    for (const Case& c : {Case{"no plugins.cfg", false, "OpenGL Rendering Subsystem"},
                          Case{"no X display", true, "X display"}})
    {
        const fs::path folder = fs::temp_directory_path() / "kv_failed_start";
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (c.withPlugins)
            fs::create_symlink(fs::path(kvtest::gameDir()) / "plugins.cfg", folder / "plugins.cfg");
        const fs::path output = fs::temp_directory_path() / "kv_failed_start.txt";
        GameProcess process(folder, output, false);
        EXPECT_EQ(process.waitForExit(60s), 1) << c.what;
        const std::string text = readFile(output);
        EXPECT_NE(text.find("An exception has occurred!"), std::string::npos) << c.what << "\n" << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << "\n" << text;
        fs::remove_all(folder);
    }
}

// A first start with values the render system does not offer: they are replaced (and logged), the window
// gets a mode that exists, and only offered values are written back.
TEST_F(GameWindowTest, OgreCfgValuesTheRenderSystemDoesNotOfferAreReplaced)
{
    {
        std::ofstream config(game / "ogre.cfg");
        config << "Render System=OpenGL Rendering Subsystem\n\n[OpenGL Rendering Subsystem]\n"
                  "Full Screen=No\nVideo Mode=99999 x 77777\nFSAA=banana\n";
    }
    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    const std::string geometry = commandOutput("xdotool getwindowgeometry --shell " + window);
    EXPECT_LE(std::stoi(geometry.substr(geometry.find("WIDTH=") + 6)), 1280) << geometry;
    ASSERT_TRUE(leaveFromMenu(window));
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);

    const std::string log = readFile(game / "OgreLogfile.log");
    for (const char* value : {"99999 x 77777", "banana"})
    {
        EXPECT_NE(log.find(std::string("ogre.cfg: ")), std::string::npos) << log;
        EXPECT_NE(log.find(std::string("\"") + value + "\" is not offered"), std::string::npos) << value << "\n" << log;
    }
    const std::string config = readFile(game / "ogre.cfg");
    EXPECT_EQ(config.find("99999"), std::string::npos) << config;
    EXPECT_EQ(config.find("banana"), std::string::npos) << config;
    EXPECT_NE(config.find("Video Mode="), std::string::npos) << config;
}

// What a player's own files and folder can do wrong never stops the game that runs: a read-only ogre.cfg,
// a second copy started in the same folder, a screenshot that cannot be written.
TEST_F(GameWindowTest, ReadOnlyFilesAndASecondCopyLeaveTheRunningGameAlone)
{
    const std::string savedConfig = "Render System=OpenGL Rendering Subsystem\n\n[OpenGL Rendering Subsystem]\n"
                                    "Full Screen=No\nVSync=No\n";
    std::ofstream(game / "ogre.cfg") << savedConfig;
    fs::permissions(game / "ogre.cfg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output, true);
    ASSERT_FALSE(window.empty()) << "a read-only ogre.cfg stopped the start\n" << readFile(output);
    EXPECT_TRUE(logged("ogre.cfg in " + game.string() + " could not be written")) << readFile(game / "OgreLogfile.log");
    EXPECT_EQ(readFile(game / "ogre.cfg"), savedConfig);

    // The second copy ends at once and says why, leaving the first one's log alone.
    const size_t logSize = readFile(game / "OgreLogfile.log").size();
    GameProcess second(game, game / "second.txt");
    EXPECT_EQ(second.waitForExit(30s), 1);
    const std::string secondOutput = readFile(game / "second.txt");
    EXPECT_NE(secondOutput.find("already running in the folder " + game.string()), std::string::npos) << secondOutput;
    EXPECT_GE(readFile(game / "OgreLogfile.log").size(), logSize);
    EXPECT_EQ(readFile(game / "OgreLogfile.log").find("already running"), std::string::npos);

    // A screenshot into a folder that cannot take it is reported, and the game plays on.
    fs::permissions(game, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const bool pressed = pressKeys(window, {"Print"});
    const bool reported = logged("could not be written in " + game.string() + ".");
    fs::permissions(game, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(reported) << readFile(game / "OgreLogfile.log");
    EXPECT_TRUE(screenshotsIn(game).empty());
    ASSERT_TRUE(leaveFromMenu(window));
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);
    EXPECT_TRUE(logged("Main loop quit"));
}

TEST_F(GameWindowTest, AMissingMediaFolderIsNamed)
{
    fs::remove(game / "Media");
    const fs::path output = game / "output.txt";
    GameProcess process(game, output);
    EXPECT_EQ(process.waitForExit(60s), 1);
    const std::string text = readFile(output);
    EXPECT_NE(text.find("\"Media\" is missing from the game folder " + game.string()), std::string::npos) << text;
    EXPECT_NE(readFile(game / "OgreLogfile.log").find("\"Media\" is missing"), std::string::npos);
}

// A malformed data file ends the start before OGRE's log exists; its message reaches the log all the same.
TEST(GameStartUp, AMalformedDataFileIsReportedInTheLog)
{
    const fs::path folder = fs::temp_directory_path() / "kv_malformed_data";
    fs::remove_all(folder);
    fs::create_directories(folder / "Data" / "Ships");
    std::ofstream(folder / "Data" / "Ships" / "broken.xml") << "<objectID attr1=\"fighter\"/>\n<name attr1=\"x\">\n";
    const fs::path output = folder / "output.txt";
    GameProcess process(folder, output, false);
    EXPECT_EQ(process.waitForExit(60s), 1);
    const std::string log = readFile(folder / "OgreLogfile.log");
    EXPECT_NE(log.find("An exception has occurred!"), std::string::npos) << log << readFile(output);
    EXPECT_NE(log.find("broken.xml"), std::string::npos) << log;
    fs::remove_all(folder);
}

} // namespace
