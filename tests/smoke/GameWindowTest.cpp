// Runs the real program on the display in $DISPLAY and drives it through its own window with xdotool:
// start to the menu, a screenshot through the screenshot key, the menu's buttons and panels clicked, games
// pushed (showing their world) and popped, Escape and the exit confirmation to leave.
#include "XWindowMessages.h"
#include "support/WindowTestSupport.h"
#include "support/HeadlessEngine.h"

#include <OgreDataStream.h>
#include <OgreImage.h>
#include <OgreRoot.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The game as a child process in its own folder, its output kept in a file; killed if a test gives up.
class GameProcess
{
public:
    // `asPlayer`: without root's right to write files whatever their mode, so read-only means read-only.
    GameProcess(const fs::path& workingDirectory, const fs::path& outputFile, bool withDisplay = true,
                bool asPlayer = false)
    {
        const std::string program = kvtest::gameDir() + "/Kelvarion";
        mPid = fork();
        if (mPid == 0)
        {
            if (chdir(workingDirectory.c_str()) != 0)
                _exit(127);
            const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            setenv("KV_NO_ERROR_WINDOW", "1", 1);
            if (!withDisplay)
                unsetenv("DISPLAY");
            if (asPlayer)
                for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
                    prctl(PR_CAPBSET_DROP, capability, 0, 0, 0); // fails harmlessly when not root
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~GameProcess()
    {
        if (mPid > 0 && !mExited)
        {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }

    // The exit status, or -1 when the program is still running after the timeout (it is then killed).
    int waitForExit(std::chrono::seconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + scaledTimeout(timeout);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (waitpid(mPid, &status, WNOHANG) == mPid)
            {
                mExited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(100ms);
        }
        return -1;
    }

private:
    pid_t mPid = -1;
    bool mExited = false;
};

std::set<fs::path> screenshotsIn(const fs::path& directory)
{
    std::set<fs::path> found;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().rfind("screenshot_", 0) == 0)
            found.insert(entry.path());
    return found;
}

// Distinct colours of the image (capped), or of its bottom-right corner of the given size, read with
// OGRE's own PNG codec.
size_t distinctColours(const fs::path& png, size_t cornerWidth = 0, size_t cornerHeight = 0)
{
    Ogre::Root* root = kvtest::HeadlessEngine::get().root();
    static bool codecLoaded = false;
    if (!codecLoaded)
    {
        root->loadPlugin(KV_OGRE_PLUGIN_DIR "/Codec_STBI");
        codecLoaded = true;
    }
    auto file = std::make_shared<std::ifstream>(png, std::ios::binary);
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(file.get(), false));
    Ogre::Image image;
    image.load(stream, "png");
    const size_t left = cornerWidth ? image.getWidth() - cornerWidth : 0;
    const size_t top = cornerHeight ? image.getHeight() - cornerHeight : 0;
    std::set<Ogre::uint32> colours;
    for (size_t y = top; y < image.getHeight(); y += 2)
        for (size_t x = left; x < image.getWidth() && colours.size() < 1000; x += 2)
            colours.insert(image.getColourAt(x, y, 0).getAsRGBA());
    return colours.size();
}

// Share of sampled pixels whose colour differs between two screenshots of one size (1 when the sizes differ).
double differingShare(const fs::path& first, const fs::path& second)
{
    distinctColours(first); // loads the PNG codec
    Ogre::Image a, b;
    for (auto [path, image] : {std::pair{&first, &a}, std::pair{&second, &b}})
    {
        auto file = std::make_shared<std::ifstream>(*path, std::ios::binary);
        Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(file.get(), false));
        image->load(stream, "png");
    }
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return 1.0;
    size_t differing = 0, sampled = 0;
    for (size_t y = 0; y < a.getHeight(); y += 4)
        for (size_t x = 0; x < a.getWidth(); x += 4, ++sampled)
            if (a.getColourAt(x, y, 0).getAsRGBA() != b.getColourAt(x, y, 0).getAsRGBA())
                ++differing;
    return sampled ? static_cast<double>(differing) / static_cast<double>(sampled) : 0.0;
}

size_t occurrences(const std::string& text, const std::string& line)
{
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++count;
    return count;
}

// Focuses the window and presses the keys one by one (through the X test extension, as a player's keyboard
// would), each followed by a short pause; all that is then typed goes to the game.
bool pressKeys(const std::string& window, const std::vector<std::string>& keys)
{
    if (std::system(("xdotool windowfocus --sync " + window).c_str()) != 0)
        return false;
    for (const std::string& key : keys)
    {
        if (std::system(("xdotool key " + key).c_str()) != 0)
            return false;
        std::this_thread::sleep_for(500ms * testTimeScale()); // a frame or two to take the key in
    }
    return true;
}

// Presses the keys and waits for the screenshot they lead to; empty when none came.
fs::path screenshotAfter(const std::string& window, const std::vector<std::string>& keys, const fs::path& game)
{
    const auto before = screenshotsIn(game);
    if (!pressKeys(window, keys))
        return {};
    fs::path added;
    waitFor([&] {
        for (const auto& path : screenshotsIn(game))
            if (!before.count(path))
                added = path;
        return !added.empty();
    }, 20s);
    std::this_thread::sleep_for(500ms); // let the file be written out
    return added;
}

// Each window test runs the game in a folder of its own (the game folder's content linked in), so its log,
// ogre.cfg and screenshots never meet those of another test. Window tests take turns on the display
// (a lock file): two game windows would share one title and fight over the keyboard focus.
class GameWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display (the test command runs these under xvfb-run)";
        mDisplayLock = open((fs::temp_directory_path() / "kv_display.lock").c_str(), O_RDWR | O_CREAT, 0666);
        ASSERT_GE(mDisplayLock, 0);
        ASSERT_EQ(flock(mDisplayLock, LOCK_EX), 0);
        game = fs::temp_directory_path() /
               (std::string("kv_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(game);
        fs::create_directories(game);
        for (const char* entry : {"plugins.cfg", "resources.cfg", "Data", "Media", "Generated", "Config", "Save"})
            if (fs::exists(fs::path(kvtest::gameDir()) / entry))
                fs::create_symlink(fs::path(kvtest::gameDir()) / entry, game / entry);
    }
    void TearDown() override
    {
        if (!game.empty() && !HasFailure())
            fs::remove_all(game);
        if (mDisplayLock >= 0)
            close(mDisplayLock); // also lets the lock go
    }

    // Starts the game and waits for its menu; the window's id, empty when none came.
    std::string startToMenu(std::unique_ptr<GameProcess>& process, const fs::path& output, bool asPlayer = false)
    {
        process = std::make_unique<GameProcess>(game, output, true, asPlayer);
        const std::string window =
            commandOutput("timeout " + std::to_string(scaledTimeout(60s).count()) + " xdotool search --sync --name '^Kelvarion$' | head -1");
        // The news line is the menu's last step on entering (no news address is configured here): keys
        // pressed before it could reach a menu that does not listen yet.
        if (window.empty() || !logged("Entering MenuState...", 60s) || !logged("News feed: no news address", 60s))
            return {};
        std::this_thread::sleep_for(1s * testTimeScale()); // a few frames of the menu
        return window;
    }

    // The menu over a black screen, for tests that look at what the framework draws over it.
    void withoutMenuBackgrounds()
    {
        const fs::path data = fs::path(kvtest::gameDir()) / "Data";
        fs::remove(game / "Data");
        fs::create_directories(game / "Data");
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.path().filename() != "MainMenu")
                fs::create_symlink(entry.path(), game / "Data" / entry.path().filename());
    }

    // True once the log holds the line at least `times` times.
    bool logged(const std::string& line, std::chrono::seconds timeout = 20s, size_t times = 1)
    {
        return waitFor([&] { return occurrences(readFile(game / "OgreLogfile.log"), line) >= times; }, timeout);
    }

    // A click through OIS into the GUI at a point given as shares of the window's width and height, moved
    // down by some pixels (list rows are as high as their font, whatever the window's size; a list's first
    // row is about 10 to 26 pixels below its top in a 1024 pixel high window).
    bool clickAt(const std::string& window, double x, double y, int pixelsDown = 0)
    {
        const std::string geometry = commandOutput("xdotool getwindowgeometry --shell " + window);
        const int width = std::stoi(geometry.substr(geometry.find("WIDTH=") + 6));
        const int height = std::stoi(geometry.substr(geometry.find("HEIGHT=") + 7));
        const std::string at = std::to_string(static_cast<int>(width * x)) + " " +
                               std::to_string(static_cast<int>(height * y) + pixelsDown);
        const bool clicked =
            std::system(("xdotool mousemove --window " + window + " " + at + " sleep 0.3 click 1").c_str()) == 0;
        std::this_thread::sleep_for(500ms * testTimeScale()); // a frame or two to take the click in
        return clicked;
    }

    // The main buttons stand in one column, Tutorials (0) to Exit (6).
    bool clickMainButton(const std::string& window, int index) { return clickAt(window, 0.25, 0.25 + 0.075 * index); }

    // A point of the panel area on the right, in shares of the panel's width and height.
    bool clickInPanel(const std::string& window, double x, double y, int pixelsDown = 0)
    {
        return clickAt(window, 0.46 + 0.49 * x, 0.19 + 0.74 * y, pixelsDown);
    }

    // New Game pushes the game over the menu.
    bool clickNewGame(const std::string& window)
    {
        const size_t gamesBefore = occurrences(readFile(game / "OgreLogfile.log"), "Entering GameState...");
        return clickMainButton(window, 1) && logged("Entering GameState...", 20s, gamesBefore + 1);
    }

    // Escape in the menu asks whether to leave; Yes ends the game.
    bool leaveFromMenu(const std::string& window)
    {
        return pressKeys(window, {"Escape"}) && clickAt(window, 0.61, 0.51);
    }

    fs::path game;

private:
    int mDisplayLock = -1;
};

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

    const fs::path shot = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(shot.empty()) << "the screenshot key wrote no file";
    EXPECT_TRUE(std::regex_match(shot.filename().string(), std::regex(R"(screenshot_\d+_\d+\.png)"))) << shot;
    EXPECT_GT(distinctColours(shot), 8u) << shot << " looks blank";
    EXPECT_LE(distinctColours(shot, 300, 170), 2u) << "statistics shown before F9";
    const fs::path menuShot = game / "menu.png";
    fs::rename(shot, menuShot);

    // F9 brings up the frame statistics in the bottom-right corner.
    const fs::path withStats = screenshotAfter(window, {"F9", "Print"}, game);
    ASSERT_FALSE(withStats.empty());
    EXPECT_GT(distinctColours(withStats, 300, 170), 8u) << withStats << " shows no statistics";
    fs::remove(withStats);
    ASSERT_TRUE(pressKeys(window, {"F9"}));

    // The game pushed over the menu shows the campaign's first map; Escape pops it again.
    ASSERT_TRUE(clickNewGame(window));
    ASSERT_TRUE(logged("Game started: Data/MainGame/00-palmWorld.xml", 60s)) << readFile(output);
    std::this_thread::sleep_for(1s * testTimeScale()); // a few frames of the world
    const fs::path worldShot = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(worldShot.empty()) << "no screenshot of the world";
    EXPECT_GT(distinctColours(worldShot), 50u) << worldShot << " looks blank";
    EXPECT_GT(differingShare(menuShot, worldShot), 0.5) << worldShot << " looks like the menu";
    ASSERT_TRUE(pressKeys(window, {"Escape"}));
    EXPECT_TRUE(logged("Resuming MenuState..."));

    // The menu works again, and so does a second game.
    ASSERT_TRUE(clickNewGame(window));
    ASSERT_TRUE(logged("Game started: Data/MainGame/00-palmWorld.xml", 60s, 2)) << readFile(output);
    ASSERT_TRUE(pressKeys(window, {"Escape"}));
    EXPECT_TRUE(logged("Resuming MenuState...", 20s, 2));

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

// Where the window tests keep the screenshots worth a look (the README's picture of the menu among them).
fs::path keptScreenshotFolder()
{
    const fs::path kept = fs::path(kvtest::gameDir()).parent_path() / "screenshots";
    fs::create_directories(kept);
    return kept;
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
            EXPECT_GT(differingShare(menuShot, shot), 0.2) << shot << " shows no panel for button " << button;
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

    // Each start: the hand-off named in the log, the pushed state entered, and Escape back to the menu.
    size_t resumed = 0;
    const auto starts = [&](const std::string& launch, const std::string& entered) {
        EXPECT_TRUE(logged("Main menu: launch mode " + launch)) << readFile(game / "OgreLogfile.log");
        EXPECT_TRUE(logged(entered, 60s)) << readFile(output);
        std::this_thread::sleep_for(1s * testTimeScale());
        EXPECT_TRUE(pressKeys(window, {"Escape"}));
        EXPECT_TRUE(logged("Resuming MenuState...", 30s, ++resumed));
    };
    panelShot(0); // Tutorials
    ASSERT_TRUE(clickInPanel(window, 0.3, 0.1, 20)); // the first tutorial
    ASSERT_TRUE(clickInPanel(window, 0.25, 0.925));  // Start Tutorial
    starts("3, GameState", "GameState: nothing to load for launch mode 3");

    panelShot(2); // Load
    ASSERT_TRUE(clickInPanel(window, 0.3, 0.1, 20)); // the newest save
    ASSERT_TRUE(clickInPanel(window, 0.25, 0.925));  // Load
    starts("2, GameState", "GameState: nothing to load for launch mode 2");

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
    starts("6, InstantState", "Entering Instant State...");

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
