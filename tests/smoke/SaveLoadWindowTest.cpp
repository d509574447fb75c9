// A game saved and loaded through the in-game menu's own panels in the real program: the loaded world,
// saved once more, holds what the first save held.
#include "GameWindowFixture.h"

#include <cmath>
#include <regex>

namespace {

class SaveLoadWindowTest : public GameWindowTest
{
protected:
    // Where the program writes and reads its saves: the game folder's "Save", beside the executable.
    static fs::path saveFile(const std::string& name)
    {
        return fs::path(kvtest::gameDir()) / "Save" / (name + ".sav1");
    }

    // From a running game: Escape opens its menu (pausing the game), Save Game its panel; the name typed
    // into the panel's name box and Save write the file.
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
};

// The numbers of a line and the line with each number replaced by '#'.
std::pair<std::string, std::vector<double>> splitNumbers(const std::string& line)
{
    static const std::regex number(R"(-?\d+(\.\d+)?([eE][-+]?\d+)?)");
    std::vector<double> values;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it)
        values.push_back(std::stod(it->str()));
    return {std::regex_replace(line, number, "#"), values};
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Where two saves of one world differ, the clock aside: the same lines, numbers equal to the written
// precision. Empty when they match.
std::string differences(const std::string& first, const std::string& second)
{
    const std::vector<std::string> a = linesOf(first), b = linesOf(second);
    std::ostringstream report;
    if (a.size() != b.size())
        report << a.size() << " lines against " << b.size() << "\n";
    int reported = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()) && reported < 30; ++i)
    {
        if (a[i] == b[i] || a[i].find("<missionTimer ") != std::string::npos)
            continue;
        const auto [shapeA, numbersA] = splitNumbers(a[i]);
        const auto [shapeB, numbersB] = splitNumbers(b[i]);
        bool same = shapeA == shapeB && numbersA.size() == numbersB.size();
        for (size_t n = 0; same && n < numbersA.size(); ++n)
            same = std::abs(numbersA[n] - numbersB[n]) <= 1e-3 * std::max(1.0, std::abs(numbersA[n]));
        if (!same)
        {
            report << "line " << i + 1 << ":\n  " << a[i] << "\n  " << b[i] << "\n";
            ++reported;
        }
    }
    return report.str();
}

TEST_F(SaveLoadWindowTest, AGameSavedFromItsMenuLoadsBackToTheSameWorld)
{
    const std::string first = "kvsaveload1", second = "kvsaveload2";
    struct RemovedAtEnd
    {
        std::vector<fs::path> paths;
        ~RemovedAtEnd()
        {
            for (const fs::path& path : paths)
                fs::remove(path);
        }
    } removed{{saveFile(first), saveFile(second)}};
    for (const fs::path& path : removed.paths)
        fs::remove(path);

    const fs::path output = game / "output.txt";
    std::unique_ptr<GameProcess> process;
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    ASSERT_TRUE(clickNewGame(window));
    ASSERT_TRUE(logged("Game started: Data/MainGame/00-palmWorld.xml", 60s)) << readFile(output);
    std::this_thread::sleep_for(4s * testTimeScale()); // past the fade-in, with the world under way

    ASSERT_TRUE(saveThroughTheMenu(window, first));
    const std::string saved = readFile(saveFile(first));
    EXPECT_NE(saved.find("<ship"), std::string::npos) << saved;

    // The menu stays open after saving: Load Game, the newest save (the one just written), Load.
    ASSERT_TRUE(clickAt(window, 0.19, 0.42));      // Load Game
    ASSERT_TRUE(clickAt(window, 0.62, 0.23, 18));  // the list's first row
    ASSERT_TRUE(clickAt(window, 0.50, 0.8075));    // Load
    ASSERT_TRUE(logged("GameState: loading ", 30s)) << readFile(game / "OgreLogfile.log");
    EXPECT_TRUE(logged(first + ".sav1", 5s, 2)) << "another save was loaded\n" << readFile(game / "OgreLogfile.log");

    // Saved again at once: the loaded world fades in without moving, and the menu pauses it before it can.
    ASSERT_TRUE(saveThroughTheMenu(window, second));
    const std::string log = readFile(game / "OgreLogfile.log");
    EXPECT_EQ(log.find("Leaving GameState..."), std::string::npos) << "the load left the game\n" << log;
    EXPECT_EQ(differences(saved, readFile(saveFile(second))), "");

    // The loaded game is a game like any other: its menu (still open) leads back to the main menu.
    ASSERT_TRUE(clickAt(window, 0.19, 0.57)); // Exit to Menu
    ASSERT_TRUE(logged("Resuming MenuState...", 30s)) << readFile(game / "OgreLogfile.log");
    ASSERT_TRUE(leaveFromMenu(window));
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);
}

} // namespace
