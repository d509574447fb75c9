// The window tests' fixture: the real program started in a folder of its own on the display in $DISPLAY,
// driven through its own window with xdotool, and what it logged, drew and wrote read back.
#pragma once
#include "support/WindowTestSupport.h"
#include "support/HeadlessEngine.h"

#include <OgreDataStream.h>
#include <OgreImage.h>
#include <OgreRoot.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Where the window tests keep the screenshots worth a look (the README's pictures among them).
inline fs::path keptScreenshotFolder()
{
    const fs::path kept = fs::path(kvtest::gameDir()).parent_path() / "screenshots";
    fs::create_directories(kept);
    return kept;
}

// Files put into the game folder for a test and taken out again; a folder that is not empty stays.
struct RemovedAtEnd
{
    std::vector<fs::path> paths;
    ~RemovedAtEnd()
    {
        std::error_code ignored;
        for (const fs::path& path : paths)
            fs::remove(path, ignored);
    }
};

// The game program of the game folder.
class GameProcess : public ChildProcess
{
public:
    // `asPlayer`: without root's right to write files whatever their mode, so read-only means read-only.
    GameProcess(const fs::path& workingDirectory, const fs::path& outputFile, bool withDisplay = true,
                bool asPlayer = false)
        : ChildProcess(kvtest::gameDir() + "/Kelvarion", workingDirectory, outputFile, [=] {
              if (!withDisplay)
                  unsetenv("DISPLAY");
              if (asPlayer)
                  for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
                      prctl(PR_CAPBSET_DROP, capability, 0, 0, 0); // fails harmlessly when not root
          })
    {
    }
};

inline std::set<fs::path> screenshotsIn(const fs::path& directory)
{
    std::set<fs::path> found;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().rfind("screenshot_", 0) == 0)
            found.insert(entry.path());
    return found;
}

// Distinct colours of the image (capped), or of its bottom-right corner of the given size, read with
// OGRE's own PNG codec.
inline size_t distinctColours(const fs::path& png, size_t cornerWidth = 0, size_t cornerHeight = 0)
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
inline double differingShare(const fs::path& first, const fs::path& second)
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

inline size_t occurrences(const std::string& text, const std::string& line)
{
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++count;
    return count;
}

// The window's width and height in pixels.
inline std::pair<int, int> windowSize(const std::string& window)
{
    const std::string geometry = commandOutput("xdotool getwindowgeometry --shell " + window);
    return {std::stoi(geometry.substr(geometry.find("WIDTH=") + 6)),
            std::stoi(geometry.substr(geometry.find("HEIGHT=") + 7))};
}

// A point of the window in pixels, as xdotool takes it ("x y"), from shares of its width and height, moved
// down by some pixels.
inline std::string windowPoint(const std::string& window, double x, double y, int pixelsDown = 0)
{
    const auto [width, height] = windowSize(window);
    return std::to_string(static_cast<int>(width * x)) + " " + std::to_string(static_cast<int>(height * y) + pixelsDown);
}

// Focuses the window and presses the keys one by one (through the X test extension, as a player's keyboard
// would), each followed by a short pause; all that is then typed goes to the game.
inline bool pressKeys(const std::string& window, const std::vector<std::string>& keys)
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
inline fs::path screenshotAfter(const std::string& window, const std::vector<std::string>& keys, const fs::path& game)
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

// A game fades in from black whenever it starts or loads, and its keys wait for the fade (1.7 s) to end.
inline void waitOutTheFadeIn()
{
    std::this_thread::sleep_for(2500ms * testTimeScale());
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
        for (const char* entry : {"plugins.cfg", "resources.cfg", "Media", "Generated", "Config", "Save"})
            if (fs::exists(fs::path(kvtest::gameDir()) / entry))
                fs::create_symlink(fs::path(kvtest::gameDir()) / entry, game / entry);
        linkData();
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
        return windowAtMenu();
    }

    // Waits for the started game's window and its menu; the window's id, empty when either did not come.
    std::string windowAtMenu()
    {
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
        menuBackgrounds = false;
        linkData();
    }

    // The campaign's and the tutorials' missions, for the tests that play them. The others go without:
    // the missions' opening cutscenes and dialogs would stand between them and the game they drive.
    void withMissions()
    {
        missions = true;
        linkData();
    }

    // The game folder's data linked entry by entry, as the two switches above want it.
    void linkData()
    {
        const fs::path data = fs::path(kvtest::gameDir()) / "Data";
        fs::remove_all(game / "Data"); // links only: their targets stay
        fs::create_directories(game / "Data");
        for (const auto& entry : fs::directory_iterator(data))
        {
            const std::string name = entry.path().filename().string();
            if (name == "MainMenu" && !menuBackgrounds)
                continue;
            if (missions || (name != "MainGame" && name != "Tutorials"))
            {
                fs::create_symlink(entry.path(), game / "Data" / name);
                continue;
            }
            fs::create_directories(game / "Data" / name);
            for (const auto& file : fs::directory_iterator(entry.path()))
            {
                const std::string stem = file.path().stem().string();
                if (stem.size() <= 8 || stem.compare(stem.size() - 8, 8, "Missions") != 0)
                    fs::create_symlink(file.path(), game / "Data" / name / file.path().filename());
            }
        }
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
        const std::string at = windowPoint(window, x, y, pixelsDown);
        const bool clicked =
            std::system(("xdotool mousemove --window " + window + " " + at + " sleep 0.3 click 1").c_str()) == 0;
        std::this_thread::sleep_for(500ms * testTimeScale()); // a frame or two to take the click in
        return clicked;
    }

    // Presses the left button at one point and lets it go at another (shares of the window's size), through a
    // point between them: the map draws its selection rectangle, and a scroll bar follows its thumb, only on the
    // motion it sees.
    bool dragAcross(const std::string& window, double fromX, double fromY, double toX, double toY)
    {
        const std::string move = " mousemove --window " + window + " ";
        const bool dragged =
            std::system(("xdotool" + move + windowPoint(window, fromX, fromY) + " sleep 0.3 mousedown 1 sleep 0.3" +
                         move + windowPoint(window, (fromX + toX) / 2, (fromY + toY) / 2) + " sleep 0.3" + move +
                         windowPoint(window, toX, toY) + " sleep 0.5 mouseup 1").c_str()) == 0;
        std::this_thread::sleep_for(1s * testTimeScale());
        return dragged;
    }

    // The main buttons stand in one column, Tutorials (0) to Exit (6).
    bool clickMainButton(const std::string& window, int index) { return clickAt(window, 0.25, 0.25 + 0.075 * index); }

    // A point of the panel area on the right, in shares of the panel's width and height.
    bool clickInPanel(const std::string& window, double x, double y, int pixelsDown = 0)
    {
        return clickAt(window, 0.46 + 0.49 * x, 0.19 + 0.74 * y, pixelsDown);
    }

    // From the menu: Instant Action, the battles list's first row and Start Battle; true once the game logged
    // that the battle's map (its file in Data/InstantAction) started.
    ::testing::AssertionResult startFirstBattle(const std::string& window, const std::string& map)
    {
        if (!clickMainButton(window, 3) || !clickInPanel(window, 0.3, 0.14, 20) || // the battles list's first row
            !clickInPanel(window, 0.18, 0.925))                                    // Start Battle
            return ::testing::AssertionFailure() << "the battle could not be chosen";
        if (!logged("Game started: Data/InstantAction/" + map, 60s))
            return ::testing::AssertionFailure() << "the battle " << map << " did not start\n"
                                                 << readFile(game / "OgreLogfile.log");
        return ::testing::AssertionSuccess();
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

    // Escape in a running game opens the in-game menu and the game stays; its Exit to Menu button pops the
    // game on the next frame. Keys wait for the fade from black (1.7 s) that starts every game.
    ::testing::AssertionResult leaveGameThroughItsMenu(const std::string& window)
    {
        std::this_thread::sleep_for(2500ms * testTimeScale());
        const std::string resumed = "Resuming MenuState...";
        const size_t resumedBefore = occurrences(readFile(game / "OgreLogfile.log"), resumed);
        if (!pressKeys(window, {"Escape"}))
            return ::testing::AssertionFailure() << "Escape could not be pressed";
        if (occurrences(readFile(game / "OgreLogfile.log"), resumed) != resumedBefore)
            return ::testing::AssertionFailure() << "Escape left the game instead of opening its menu";
        if (!clickAt(window, 0.19, 0.57)) // Exit to Menu
            return ::testing::AssertionFailure() << "Exit to Menu could not be clicked";
        if (!logged(resumed, 30s, resumedBefore + 1))
            return ::testing::AssertionFailure() << "Exit to Menu did not bring the menu back\n"
                                                 << readFile(game / "OgreLogfile.log");
        return ::testing::AssertionSuccess();
    }

    // From the menu: New Game, the campaign's first map, and its fade-in waited out.
    ::testing::AssertionResult startNewCampaign(const std::string& window)
    {
        if (!clickNewGame(window) || !logged("Game started: Data/MainGame/00-palmWorld.xml", 60s))
            return ::testing::AssertionFailure() << "the campaign did not start\n" << readFile(game / "OgreLogfile.log");
        waitOutTheFadeIn();
        return ::testing::AssertionSuccess();
    }

    // New Game through its opening cutscene, to a few seconds after it, when the first dialog is open.
    ::testing::AssertionResult startNewCampaignPastItsCutscene(const std::string& window)
    {
        if (!clickNewGame(window) || !logged("Game started: Data/MainGame/00-palmWorld.xml", 60s) ||
            !logged("CutscenePlayer: playing palmArrival", 30s) || !logged("CutscenePlayer: cutscene over", 90s))
            return ::testing::AssertionFailure() << "the campaign's opening did not play\n"
                                                 << readFile(game / "OgreLogfile.log");
        std::this_thread::sleep_for(5s * testTimeScale());
        return ::testing::AssertionSuccess();
    }

    // With the in-game menu open: Exit to Menu, then the menu left; true once the game ended by itself, cleanly.
    ::testing::AssertionResult exitToMenuAndQuit(const std::string& window, ChildProcess& process,
                                                 const fs::path& output)
    {
        if (!clickAt(window, 0.19, 0.57)) // Exit to Menu
            return ::testing::AssertionFailure() << "Exit to Menu could not be clicked";
        if (!logged("Resuming MenuState...", 30s))
            return ::testing::AssertionFailure() << "Exit to Menu did not bring the menu back\n"
                                                 << readFile(game / "OgreLogfile.log");
        if (!leaveFromMenu(window))
            return ::testing::AssertionFailure() << "the menu could not be left";
        if (const int status = process.waitForExit(60s); status != 0)
            return ::testing::AssertionFailure() << "the game ended with " << status << "\n" << readFile(output);
        return ::testing::AssertionSuccess();
    }

    // A game fades in from black after a short hold: screenshots until one shows more than a few colours and
    // no longer the screen it was started from (a slow first frame leaves the menu's last picture up for a
    // while), empty when none did in time.
    fs::path screenshotOnceFadedIn(const std::string& window, const fs::path& startedFrom)
    {
        fs::path shot;
        waitFor([&] {
            if (!shot.empty())
                fs::remove(shot);
            shot = screenshotAfter(window, {"Print"}, game);
            return !shot.empty() && distinctColours(shot) > 50u && differingShare(startedFrom, shot) > 0.5;
        }, 30s);
        return shot;
    }

    fs::path game;

private:
    int mDisplayLock = -1;
    bool menuBackgrounds = true;
    bool missions = false;
};

// Window tests that save and load through a running game's in-game menu.
class InGameMenuTest : public GameWindowTest
{
protected:
    // Where the program writes and reads its saves: the game folder's "Save", beside the executable.
    static fs::path saveFile(const std::string& name)
    {
        return fs::path(kvtest::gameDir()) / "Save" / (name + ".sav1");
    }

    // The part of a save from "<tag>" up to "</tag>", as written; empty when the save holds none.
    static std::string savePart(const std::string& save, const std::string& tag)
    {
        const size_t begin = save.find("<" + tag + ">");
        const size_t end = save.find("</" + tag + ">");
        if (begin == std::string::npos || end == std::string::npos)
            return {};
        return save.substr(begin, end - begin);
    }

    // From a running game: Escape opens its menu (pausing the game), Save Game its panel; the name typed
    // into the panel's name box and Save write the file. The menu stays open.
    ::testing::AssertionResult saveThroughTheMenu(const std::string& window, const std::string& name)
    {
        if (!pressKeys(window, {"Escape"}) || !clickAt(window, 0.19, 0.345)) // Save Game
            return ::testing::AssertionFailure() << "the Save panel could not be opened";
        if (!clickAt(window, 0.62, 0.72) || // the name box
            std::system(("xdotool type --delay 150 " + name).c_str()) != 0)
            return ::testing::AssertionFailure() << "the name could not be typed";
        std::this_thread::sleep_for(500ms * testTimeScale());
        if (!clickAt(window, 0.50, 0.8075)) // Save
            return ::testing::AssertionFailure() << "Save could not be clicked";
        if (!logged(name + ".sav1", 30s) || !fs::exists(saveFile(name)))
            return ::testing::AssertionFailure() << "no save named " << name << "\n"
                                                 << readFile(game / "OgreLogfile.log");
        return ::testing::AssertionSuccess();
    }

    // With the in-game menu open: Load Game, the newest save (the list's first row), Load; true once the
    // game logged that it loaded the named save. The keys then wait out the fade-in.
    ::testing::AssertionResult loadNewestThroughTheMenu(const std::string& window, const std::string& name)
    {
        const std::string loaded = "GameState: loaded " + saveFile(name).string();
        const size_t loadedBefore = occurrences(readFile(game / "OgreLogfile.log"), loaded);
        if (!clickAt(window, 0.19, 0.42) ||     // Load Game
            !clickAt(window, 0.62, 0.23, 18) || // the list's first row
            !clickAt(window, 0.50, 0.8075))     // Load
            return ::testing::AssertionFailure() << "the Load panel could not be used";
        if (!logged(loaded, 60s, loadedBefore + 1))
            return ::testing::AssertionFailure() << "the save " << name << " was not loaded\n"
                                                 << readFile(game / "OgreLogfile.log");
        return ::testing::AssertionSuccess();
    }
};
