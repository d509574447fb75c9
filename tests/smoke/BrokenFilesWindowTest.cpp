// Broken saves and custom battles in the real program: loaded from the main menu and from a running
// battle's in-game menu, each is refused with a message that names it, or loads with its faults mended;
// the program never ends and the running battle is never lost.
#include "GameWindowFixture.h"

#include <string>
#include <vector>

namespace {

using BrokenFilesWindowTest = InGameMenuTest;

enum class Outcome
{
    Refused, // the game says why, naming the file, and stays where it was
    Loaded,  // the file loads (its faults mended)
    Either,  // either of the two
};

struct BrokenFile
{
    std::string tag;
    std::string text;
    Outcome outcome;
};

// A file of the game folder that lists first wherever the game lists its folder (newest first): its time
// lies minutes ahead, so files other tests write meanwhile list after it. Taken out again at the end.
class NewestFile
{
public:
    NewestFile(const fs::path& path, const std::string& text, int order) : mPath(path)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::minutes(10) +
                                      std::chrono::seconds(order));
    }
    ~NewestFile() { fs::remove(mPath); }

private:
    fs::path mPath;
};

std::string repeated(const std::string& text, size_t times)
{
    std::string result;
    result.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

const char* const SAVE_HEAD = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<version attr1=\"8888\"/>\n"
                              "<startType attr1=\"4\"/>\n<missionTimer attr1=\"5\"/>\n";

// The player's fighter in a save, with the given position, orientation, velocity and health lines.
std::string savedShip(const std::string& values)
{
    return "<ship>\n     <name attr1=\"kvBroken\"/>\n     <faction attr1=\"player\"/>\n"
           "     <shipID attr1=\"kvFighter\"/>\n     <bPlayerShip attr1=\"1\"/>\n" + values + "</ship>\n";
}

// The rows that need numbers and nesting depth bounded by the XML readers come last: where those bounds are
// missing the program dies on them, and the rows before still show what they show.
std::vector<BrokenFile> brokenSaves()
{
    return {
        // Bytes that are no UTF-8 right where the parser stops: its message, shown to the player, quotes them.
        {"garbage", std::string(SAVE_HEAD) + "<ship attr1=\xFF\xC3(\xE2\x82\x01\x7F\xF5garbage>\n", Outcome::Refused},
        {"headeronly", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", Outcome::Refused},
        {"empty", "", Outcome::Refused},
        {"noplayership",
         std::string(SAVE_HEAD) + "<ship>\n     <name attr1=\"kvRaider\"/>\n     <faction attr1=\"syndicate\"/>\n"
                                  "     <shipID attr1=\"kvFighter\"/>\n</ship>\n",
         Outcome::Refused},
        {"zeroorientation",
         std::string(SAVE_HEAD) + savedShip("     <position x=\"0\" y=\"0\" z=\"-400\"/>\n"
                                            "     <orientation w=\"0\" x=\"0\" y=\"0\" z=\"0\"/>\n"),
         Outcome::Loaded},
        {"hugenumbers",
         std::string(SAVE_HEAD) + savedShip("     <position x=\"1e39\" y=\"-1e39\" z=\"3e38\"/>\n"
                                            "     <orientation w=\"1e39\" x=\"0\" y=\"-1e39\" z=\"0\"/>\n"
                                            "     <linearVelocity x=\"1e39\" y=\"0\" z=\"-1e39\"/>\n"
                                            "     <health attr1=\"1e39\"/>\n"),
         Outcome::Either},
        {"deep", std::string(SAVE_HEAD) + repeated("<a>", 200000) + repeated("</a>", 200000), Outcome::Either},
    };
}

std::vector<BrokenFile> brokenBattles()
{
    const std::string fighter = "<ship_Object><name attr1=\"kvBroken\"/><objectID attr1=\"kvFighter\"/>"
                                "<faction attr1=\"player\"/>";
    return {
        {"garbage", "<ship_Object attr1=\xFF\xC3(\xE2\x82\x01\x7F\xF5>", Outcome::Refused},
        {"empty", "", Outcome::Loaded},
        {"unknownids",
         fighter + "<position x=\"0\" y=\"0\" z=\"0\"/></ship_Object>\n<ship_Object><name attr1=\"kvStranger\"/>"
                   "<objectID attr1=\"kvNoSuchShip\"/><position x=\"0\" y=\"0\" z=\"-900\"/></ship_Object>\n",
         Outcome::Loaded},
        {"zeroorientation",
         fighter + "<position x=\"0\" y=\"0\" z=\"0\"/><orientation w=\"0\" x=\"0\" y=\"0\" z=\"0\"/></ship_Object>\n",
         Outcome::Loaded},
        {"hugenumbers",
         fighter + "<position x=\"1e39\" y=\"-1e39\" z=\"3e38\"/><orientation w=\"1e39\" x=\"0\" y=\"0\" z=\"0\"/>"
                   "<linearVelocity x=\"1e39\" y=\"0\" z=\"0\"/><healthAsPercent attr1=\"1e39\"/></ship_Object>\n",
         Outcome::Either},
        {"deep", repeated("<a>", 200000) + repeated("</a>", 200000), Outcome::Either},
    };
}

const char* const LEFT_GAME = "Leaving GameState...";
const char* const MENU_BACK = "Resuming MenuState...";

class BrokenFilesTest : public BrokenFilesWindowTest
{
protected:
    std::string log() { return readFile(game / "OgreLogfile.log"); }
    size_t count(const std::string& line) { return occurrences(log(), line); }
    // The program's exit status is taken once; it is still running while none has come.
    bool stillRunning()
    {
        if (exitStatus == -1)
            exitStatus = process->waitForExit(std::chrono::seconds(1));
        return exitStatus == -1;
    }

    std::vector<size_t> counts(const std::vector<std::string>& lines)
    {
        std::vector<size_t> counted;
        for (const std::string& line : lines)
            counted.push_back(count(line));
        return counted;
    }

    // Waits until one of the lines has come more often than `before` counted; the one that came, "" when none did.
    std::string firstToCome(const std::vector<std::string>& lines, const std::vector<size_t>& before,
                            std::chrono::seconds timeout = 90s)
    {
        std::string came;
        waitFor([&] {
            const std::string text = log();
            for (size_t i = 0; i < lines.size(); ++i)
                if (occurrences(text, lines[i]) > before[i])
                    came = lines[i];
            return !came.empty() || !stillRunning();
        }, timeout);
        return came;
    }

    void checkOutcome(const BrokenFile& row, bool loaded)
    {
        if (row.outcome == Outcome::Refused)
        {
            EXPECT_FALSE(loaded) << "the file should have been refused\n" << log();
        }
        if (row.outcome == Outcome::Loaded)
        {
            EXPECT_TRUE(loaded) << "the file should have loaded\n" << log();
        }
    }

    std::unique_ptr<GameProcess> process;
    int exitStatus = -1;
};

TEST_F(BrokenFilesTest, BrokenSavesFromTheMainMenuAreRefusedOrMendedAndTheMenuGoesOn)
{
    const fs::path output = game / "output.txt";
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    int order = 0;
    for (const BrokenFile& row : brokenSaves())
    {
        SCOPED_TRACE(row.tag);
        const std::string name = "kvBrokenMenu_" + row.tag;
        const NewestFile file(saveFile(name), row.text, order++);
        const std::string path = saveFile(name).string();
        const std::vector<std::string> outcomes = {"Game started:", MENU_BACK};
        const std::vector<size_t> before = counts(outcomes);
        ASSERT_TRUE(clickMainButton(window, 2));            // Load
        ASSERT_TRUE(clickInPanel(window, 0.3, 0.1, 20));   // the newest save
        ASSERT_TRUE(clickInPanel(window, 0.25, 0.925));    // Load
        const std::string came = firstToCome(outcomes, before);
        ASSERT_TRUE(stillRunning()) << readFile(output) << log();
        ASSERT_FALSE(came.empty()) << "neither a game nor the menu came back\n" << log();
        const bool loaded = came == "Game started:";
        checkOutcome(row, loaded);
        if (loaded)
        {
            EXPECT_TRUE(logged("GameState: loading " + path)) << log();
            ASSERT_TRUE(leaveGameThroughItsMenu(window));
        }
        else
        {
            EXPECT_TRUE(logged("GameState: The save game " + path)) << "the refusal names the save\n" << log();
        }
    }
    ASSERT_TRUE(leaveFromMenu(window));
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);
}

TEST_F(BrokenFilesTest, BrokenSavesLoadedFromARunningBattleNeverLoseIt)
{
    const fs::path output = game / "output.txt";
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    ASSERT_TRUE(clickNewGame(window));
    ASSERT_TRUE(logged("Game started: Data/MainGame/00-palmWorld.xml", 60s)) << readFile(output);
    std::this_thread::sleep_for(4s * testTimeScale()); // past the fade-in, with the battle under way
    ASSERT_TRUE(pressKeys(window, {"Escape"}));         // the in-game menu
    int order = 0;
    for (const BrokenFile& row : brokenSaves())
    {
        SCOPED_TRACE(row.tag);
        const std::string name = "kvBrokenGame_" + row.tag;
        const NewestFile file(saveFile(name), row.text, order++);
        const std::string path = saveFile(name).string();
        const std::string loadedLine = "GameState: loaded " + path;
        const std::string refusedLine = "GameState: The save game " + path;
        const std::vector<std::string> outcomes = {loadedLine, refusedLine, LEFT_GAME};
        const std::vector<size_t> before = counts(outcomes);
        ASSERT_TRUE(clickAt(window, 0.19, 0.42));      // Load Game
        ASSERT_TRUE(clickAt(window, 0.62, 0.23, 18));  // the newest save
        ASSERT_TRUE(clickAt(window, 0.50, 0.8075));    // Load
        const std::string came = firstToCome(outcomes, before);
        ASSERT_TRUE(stillRunning()) << readFile(output) << log();
        ASSERT_EQ(count(LEFT_GAME), 0u) << "the running battle was lost\n" << log();
        ASSERT_FALSE(came.empty()) << "the load said nothing\n" << log();
        const bool loaded = came == loadedLine;
        checkOutcome(row, loaded);
        if (loaded)
        {
            // The loaded game runs; its menu opens again for the next row.
            waitOutTheFadeIn();
            ASSERT_TRUE(pressKeys(window, {"Escape"}));
        }
        else
        {
            EXPECT_EQ(count(loadedLine), 0u) << "a refused save is never said to be loaded\n" << log();
        }
    }
    EXPECT_EQ(count(LEFT_GAME), 0u) << log();
    ASSERT_TRUE(clickAt(window, 0.19, 0.57)); // Exit to Menu
    ASSERT_TRUE(logged(MENU_BACK, 30s)) << log();
    ASSERT_TRUE(leaveFromMenu(window));
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);
}

TEST_F(BrokenFilesTest, BrokenCustomBattlesAreRefusedOrStartWithTheirFaultsNamed)
{
    const fs::path output = game / "output.txt";
    const std::string window = startToMenu(process, output);
    ASSERT_FALSE(window.empty()) << "the game showed no menu\n" << readFile(output);
    int order = 0;
    for (const BrokenFile& row : brokenBattles())
    {
        SCOPED_TRACE(row.tag);
        const std::string name = "kvBrokenBattle_" + row.tag;
        const std::string mapFile = "Save/CustomBattle/" + name + ".xml";
        const NewestFile file(fs::path(kvtest::gameDir()) / mapFile, row.text, order++);
        const size_t namedBefore = count(mapFile);
        const std::vector<std::string> outcomes = {"Game started: " + mapFile, MENU_BACK};
        const std::vector<size_t> before = counts(outcomes);
        ASSERT_TRUE(clickMainButton(window, 3));           // Instant Action
        ASSERT_TRUE(clickInPanel(window, 0.3, 0.55, 20));  // the newest custom battle
        ASSERT_TRUE(clickInPanel(window, 0.18, 0.925));    // Start Battle
        const std::string came = firstToCome(outcomes, before);
        ASSERT_TRUE(stillRunning()) << readFile(output) << log();
        ASSERT_FALSE(came.empty()) << "neither a battle nor the menu came back\n" << log();
        const bool loaded = came != MENU_BACK;
        checkOutcome(row, loaded);
        // Refused or started, the log says what was wrong with the file, naming it.
        const std::string text = log();
        const bool said = occurrences(text, "WARNING: " + mapFile + ":") > 0 ||
                          occurrences(text, "GameState: The map file " + mapFile) > 0;
        EXPECT_TRUE(said) << text;
        EXPECT_GT(count(mapFile), namedBefore);
        if (loaded)
        {
            ASSERT_TRUE(leaveGameThroughItsMenu(window));
        }
    }
    ASSERT_TRUE(leaveFromMenu(window));
    EXPECT_EQ(process->waitForExit(60s), 0) << readFile(output);
}

} // namespace
