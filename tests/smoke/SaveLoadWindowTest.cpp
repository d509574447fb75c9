// A game saved and loaded through the in-game menu's own panels in the real program: the loaded world,
// saved once more, holds what the first save held.
#include "GameWindowFixture.h"

#include <regex>
#include <set>

namespace {

using SaveLoadWindowTest = InGameMenuTest;

// What a save says the world holds: each top-level object (the kind, its name and its definition or side),
// and where the objects that never move stand. A loaded world runs for a moment before its menu can be
// opened again (the fade-in holds the keys), so what moves or counts down may differ between two saves of it,
// but not this. Shots, missiles and debris live for seconds, and the campaign's first fight is under way by
// then, so they are left out.
std::vector<std::string> worldContents(const std::string& save)
{
    static const std::set<std::string> stillKinds = {"sun", "planet", "asteroidBase", "station", "gate"};
    static const std::set<std::string> fleetingKinds = {"projectile", "missile", "debris"};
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
            if (!fleetingKinds.count(kind))
                contents.push_back("<" + kind + ">");
        }
        else if (fleetingKinds.count(kind))
            continue;
        else if (std::regex_search(line, identity) || (stillKinds.count(kind) && std::regex_search(line, position)))
            contents.push_back(kind + line);
    }
    return contents;
}

TEST_F(SaveLoadWindowTest, AGameSavedFromItsMenuLoadsBackToTheSameWorld)
{
    const std::string first = "kvsaveload1", second = "kvsaveload2";
    RemovedAtEnd removed{{saveFile(first), saveFile(second)}};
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

    // The menu stays open after saving: the save just written is the newest.
    ASSERT_TRUE(loadNewestThroughTheMenu(window, first));

    // Saved again once the loaded world has faded in and the keys are taken again.
    waitOutTheFadeIn();
    ASSERT_TRUE(saveThroughTheMenu(window, second));
    const std::string log = readFile(game / "OgreLogfile.log");
    EXPECT_EQ(log.find("Leaving GameState..."), std::string::npos) << "the load left the game\n" << log;
    const std::vector<std::string> contents = worldContents(saved);
    EXPECT_GT(contents.size(), 20u) << saved;
    EXPECT_EQ(contents, worldContents(readFile(saveFile(second))));

    // The loaded game is a game like any other: its menu (still open) leads back to the main menu.
    ASSERT_TRUE(exitToMenuAndQuit(window, *process, output));
}

} // namespace
