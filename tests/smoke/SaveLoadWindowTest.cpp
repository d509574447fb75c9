// A game saved and loaded through the in-game menu's own panels in the real program: the loaded world,
// saved once more, holds what the first save held.
#include "GameWindowFixture.h"

#include <regex>
#include <set>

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

// What a save says the world holds: each top-level object (the kind, its name and its definition or side),
// and where the objects that never move stand. A loaded world runs for a moment before its menu can be
// opened again (the fade-in holds the keys), so what moves or counts down may differ between two saves of it,
// but not this.
std::vector<std::string> worldContents(const std::string& save)
{
    static const std::set<std::string> stillKinds = {"sun", "planet", "asteroidBase", "station", "gate"};
    static const std::regex element(R"(^<(\w+)>$)"), identity(R"(^     <(name|objectID|stationID|faction) )"),
        position(R"(^     <position )");
    std::vector<std::string> contents;
    std::istringstream in(save);
    std::string kind;
    for (std::string line; std::getline(in, line);)
    {
        std::smatch match;
        if (std::regex_match(line, match, element))
        {
            kind = match[1];
            contents.push_back("<" + kind + ">");
        }
        else if (std::regex_search(line, identity) || (stillKinds.count(kind) && std::regex_search(line, position)))
            contents.push_back(kind + line);
    }
    return contents;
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

    // Saved again once the loaded world has faded in and the keys are taken again.
    ASSERT_TRUE(logged("GameState: loaded ", 60s)) << readFile(game / "OgreLogfile.log");
    waitOutTheFadeIn();
    ASSERT_TRUE(saveThroughTheMenu(window, second));
    const std::string log = readFile(game / "OgreLogfile.log");
    EXPECT_EQ(log.find("Leaving GameState..."), std::string::npos) << "the load left the game\n" << log;
    const std::vector<std::string> contents = worldContents(saved);
    EXPECT_GT(contents.size(), 20u) << saved;
    EXPECT_EQ(contents, worldContents(readFile(saveFile(second))));

    // The loaded game is a game like any other: its menu (still open) leads back to the main menu.
    ASSERT_TRUE(clickAt(window, 0.19, 0.57)); // Exit to Menu
    ASSERT_TRUE(logged("Resuming MenuState...", 30s)) << readFile(game / "OgreLogfile.log");
    ASSERT_TRUE(leaveFromMenu(window));
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);
}

} // namespace
