// Runs posetool on the display in $DISPLAY and drives it as a designer would with xdotool: accept the
// engine's configuration dialog, add a shipped mesh as the main model, orbit a locator cube and delete it,
// back the camera away with the keys, record a hardpoint, save from the menu, take a screenshot and leave.
#include "support/WindowTestSupport.h"
#include "support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// The first window whose title is exactly the given one; empty while there is none.
std::string findWindow(const std::string& title)
{
    const std::string ids = commandOutput("xdotool search --name '^" + title + "$' 2>/dev/null");
    return ids.substr(0, ids.find('\n'));
}

// Keeps a designer's own output.txt out of the test's way and puts it back afterwards.
class OutputFileGuard
{
public:
    explicit OutputFileGuard(fs::path file) : mFile(std::move(file)), mBackup(mFile.string() + ".before-test")
    {
        if (fs::exists(mFile))
            fs::rename(mFile, mBackup);
    }
    ~OutputFileGuard()
    {
        std::error_code ignored;
        if (fs::exists(mBackup))
            fs::rename(mBackup, mFile, ignored);
        else
            fs::remove(mFile, ignored);
    }

private:
    fs::path mFile;
    fs::path mBackup;
};

std::set<fs::path> screenshotsIn(const fs::path& directory)
{
    std::set<fs::path> found;
    for (const auto& entry : fs::directory_iterator(directory))
        if (std::regex_match(entry.path().filename().string(), std::regex("screenshot_[0-9]+\\.png")))
            found.insert(entry.path());
    return found;
}

struct Size
{
    int width = 0;
    int height = 0;
};

Size windowSize(const std::string& window)
{
    Size size;
    std::istringstream shell(commandOutput("xdotool getwindowgeometry --shell " + window));
    for (std::string line; std::getline(shell, line);)
    {
        if (line.rfind("WIDTH=", 0) == 0)
            size.width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0)
            size.height = std::stoi(line.substr(7));
    }
    return size;
}

bool clickAt(const std::string& window, int x, int y)
{
    const bool ok = run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                        std::to_string(y) + " && sleep 0.4 && xdotool click 1");
    std::this_thread::sleep_for(700ms);
    return ok;
}

bool pressKey(const std::string& key)
{
    const bool ok = run("xdotool key " + key);
    std::this_thread::sleep_for(300ms);
    return ok;
}

} // namespace

TEST(PosetoolWindow, RecordsAHardpointOfAShippedMeshAndSavesIt)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const fs::path dir = kvtest::gameDir();
    ASSERT_TRUE(fs::exists(dir / "posetool"));
    OutputFileGuard guard(dir / "output.txt");
    const std::set<fs::path> screenshotsBefore = screenshotsIn(dir);
    const fs::path log = fs::temp_directory_path() / ("posetool_window_test_" + std::to_string(getpid()) + ".log");
    ChildProcess posetool(dir / "posetool", dir, log);

    // OGRE's configuration dialog: Accept is the second button of its bottom row.
    std::string dialog;
    ASSERT_TRUE(waitFor([&] { return !(dialog = findWindow("Rendering Settings")).empty(); }, 90s))
        << readFile(log);
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(clickAt(dialog, 434, 352));

    std::string window;
    ASSERT_TRUE(waitFor([&] { return !(window = findWindow("Model Position")).empty(); }, 90s)) << readFile(log);
    ASSERT_TRUE(waitFor([&] { return readFile(log).find("Entering GameState...") != std::string::npos; }, 60s));
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(run("xdotool windowfocus --sync " + window));
    const Size size = windowSize(window);
    ASSERT_GT(size.width, 400);

    // "Main model" adds the mesh the list shows first.
    ASSERT_TRUE(clickAt(window, size.width - 195, 99));
    EXPECT_TRUE(waitFor([&] { return readFile(log).find("Mesh: Loading") != std::string::npos; }, 20s));

    // Keys and buttons that act on a selection do nothing while there is none.
    for (const char* key : {"Delete", "f", "y", "u", "t"})
        ASSERT_TRUE(pressKey(key));
    // A locator cube starts straight ahead at (0, 0, -50): a click selects it, F orbits it (the camera
    // hangs from it, 11 units out toward the origin), and deleting it brings the camera back under the
    // scene where it was, facing the origin.
    ASSERT_TRUE(clickAt(window, size.width - 195, 131));
    ASSERT_TRUE(clickAt(window, size.width / 2, size.height / 2));
    ASSERT_TRUE(pressKey("f"));
    ASSERT_TRUE(pressKey("Delete"));

    // Ten times the speed, then back away from the origin, along -Z.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(pressKey("equal"));
    ASSERT_TRUE(run("xdotool keydown s && sleep 2 && xdotool keyup s"));
    std::this_thread::sleep_for(500ms);

    // The hardpoint menu: open it, take its first name.
    ASSERT_TRUE(clickAt(window, size.width - 133, 400));
    ASSERT_TRUE(clickAt(window, size.width - 214, 440));

    ASSERT_TRUE(pressKey("Escape"));
    ASSERT_TRUE(clickAt(window, size.width / 2, size.height / 2 + 1)); // Save
    const std::string output = readFile(dir / "output.txt");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(output, match,
                                 std::regex("cockpit\n x=\"(-?[0-9.]+)\" y=\"(-?[0-9.]+)\" z=\"(-?[0-9.]+)\"/>\n")))
        << output << readFile(log);
    // Straight back from the origin; a hair below zero reads -0.
    EXPECT_EQ(std::stof(match[1].str()), 0.0f) << match[1];
    EXPECT_EQ(std::stof(match[2].str()), 0.0f) << match[2];
    EXPECT_LT(std::stof(match[3].str()), -45.0f) << "the S key should have backed the camera away";

    ASSERT_TRUE(pressKey("Print"));
    EXPECT_TRUE(waitFor([&] { return screenshotsIn(dir).size() > screenshotsBefore.size(); }, 10s));
    for (const fs::path& shot : screenshotsIn(dir))
        if (!screenshotsBefore.count(shot))
            fs::rename(shot, fs::temp_directory_path() / ("posetool_" + shot.filename().string()));

    ASSERT_TRUE(clickAt(window, size.width / 2, size.height / 2 + 45)); // Exit
    EXPECT_EQ(posetool.waitForExit(30s), 0) << readFile(log);
    const std::string text = readFile(log);
    const size_t leaving = text.find("Leaving GameState...");
    ASSERT_NE(leaving, std::string::npos);
    EXPECT_NE(text.find("Main loop quit", leaving), std::string::npos);
    fs::remove(log);
}
