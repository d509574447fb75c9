// Saves that a running game refuses: everything that can refuse one is found before the running game is
// touched, the refusal names the save, and what reaches the screen from a damaged file is printable.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <OgreLog.h>
#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include "GameFixture.h"
#include "common/DisplayText.h"
#include "common/GuiFunctions.h"
#include "common/SaveGameFiles.h"
#include "game/PlayerController.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"
#include "support/LogLines.h"

namespace fs = std::filesystem;

namespace {

using kvtest::LogLines;

// Writes small saves by hand and loads them over a running game or from the main menu, to see
// which are refused and what is said. HEAD opens most of the texts with an accepted version and a
// clock of 77 seconds, and ship() adds the ships that decide whether the player has one to fly. A
// refusal is judged by the old world being untouched and by the message; LogLines, made just
// before a load, shows how far the load went.
const char* const HEAD = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<version attr1=\"8888\"/>\n"
                         "<startType attr1=\"4\"/>\n<missionTimer attr1=\"77\"/>\n";

// A ship element of the shipped fighter (or the given kind), with only the values that choose the player's.
std::string ship(const std::string& name, const std::string& faction, const std::string& flags = "",
                 const std::string& kind = "kvFighter")
{
    std::string element = "<ship>\n";
    // An empty name leaves the whole element out, which is how the case of a nameless ship is
    // made.
    if (!name.empty())
        element += "     <name attr1=\"" + name + "\"/>\n";
    // The flags go in as ready XML lines, so the caller supplies their indentation and line ends.
    element += "     <position x=\"0\" y=\"0\" z=\"-400\"/>\n     <faction attr1=\"" + faction + "\"/>\n"
               "     <shipID attr1=\"" + kind + "\"/>\n" + flags + "</ship>\n";
    return element;
}

class SaveRefusalTest : public gametest::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Saves go to the game folder's "Save" shared by every test program: names of this process only.
        prefix = "kvrefusal" + std::to_string(::getpid()) + "_";
    }
    void TearDown() override
    {
        for (const std::string& name : written)
            fs::remove(saveGamePath(name));
        GameFixture::TearDown();
    }
    std::string writeSave(const std::string& tag, const std::string& text)
    {
        // Recorded before writing, so TearDown removes the file even if the test stops right
        // after.
        written.push_back(prefix + tag);
        fs::create_directories(saveGameFolder());
        // Binary mode writes the bytes unchanged, which the save with broken UTF-8 depends on.
        std::ofstream(saveGamePath(written.back()), std::ios::binary) << text;
        return written.back();
    }
    void startNewGame()
    {
        setLaunch(LAUNCH_NEW_GAME);
        enterGame();
        ASSERT_TRUE(gameRunning());
        runFrames(5);
    }
    WorldManager* world() const { return game->getWorldManager(); }

    std::string prefix;
    std::vector<std::string> written;
};

TEST_F(SaveRefusalTest, ASaveWithNoShipForThePlayerIsRefusedBeforeTheRunningGameIsTouched)
{
    startNewGame();
    struct Case
    {
        const char* what;
        std::string body;
    };
    // Each body lacks a usable ship for a different reason: none at all, the wrong faction, a kind
    // that does not exist, no name, or a flagged ship that stands in the transit list and so does
    // not count.
    const Case cases[] = {
        {"no ships", ""},
        {"only an enemy's ship", ship("Raider", "syndicate")},
        {"the player's ship of no known kind", ship("Mine", "player", "", "kvNoSuchShip")},
        {"the player's ship without a name", ship("", "player")},
        {"the player's ship only in gate transit",
         "<shipsInGateTransit>\n" + ship("Gone", "player", "     <bPlayerShip attr1=\"1\"/>\n") + "</shipsInGateTransit>\n"},
    };
    WorldManager* before = world();
    const size_t ships = before->getShips().size();
    const float clock = before->getClock();
    // Kept only to compare addresses: the same ship must still be flown after each refusal.
    const Ship* flown = game->getPlayerController()->getShip();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case's distance from the start of the array is its index, so the files are numbered
        // 0 to 4 and no case reuses another's.
        const std::string name = writeSave(std::to_string(&c - cases), HEAD + c.body);
        LogLines log;
        game->loadGame(name);
        EXPECT_EQ(world(), before);
        EXPECT_EQ(world()->getShips().size(), ships);
        EXPECT_EQ(world()->getClock(), clock);
        EXPECT_EQ(game->getPlayerController()->getShip(), flown);
        EXPECT_FALSE(game->isQuitRequested());
        const std::string told = world()->getMessage(1);
        EXPECT_NE(told.find(saveGamePath(name)), std::string::npos) << told;
        EXPECT_NE(told.find("no ship for the player"), std::string::npos) << told;
        // Neither the line for a finished load nor the one for its beginning may appear, so the
        // refusal must come before loading starts.
        EXPECT_FALSE(log.has("GameState: loaded")) << log.text;
        EXPECT_FALSE(log.has("GameState: loading")) << log.text;
    }
    runFrames(3);
    EXPECT_TRUE(gameRunning());
}

// The check refuses only what would leave the player without a ship: each way the game finds one passes.
TEST_F(SaveRefusalTest, EachWayTheGameFindsThePlayersShipPassesTheCheck)
{
    startNewGame();
    struct Case
    {
        const char* what;
        std::string body;
        const char* flown;
    };
    // Raider stands first in every body, so taking simply the first ship would fail. In the first
    // two cases both ships are of the same faction, which leaves the flag alone to decide.
    const Case cases[] = {
        {"flagged as the player's", ship("Raider", "syndicate") + ship("Flagged", "syndicate", "     <bPlayerShip attr1=\"1\"/>\n"), "Flagged"},
        {"the command ship", ship("Raider", "syndicate") + ship("Commander", "syndicate", "     <bCommandShip attr1=\"1\"/>\n"), "Commander"},
        {"of the player faction", ship("Raider", "syndicate") + ship("Ours", "player"), "Ours"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = writeSave(std::string("ok") + std::to_string(&c - cases), HEAD + c.body);
        LogLines log;
        // Each case loads over the game that the previous one left, so a ship still flown from
        // before would show up as the wrong name.
        game->loadGame(name);
        ASSERT_NE(game->getPlayerController(), nullptr);
        ASSERT_NE(game->getPlayerController()->getShip(), nullptr);
        EXPECT_EQ(game->getPlayerController()->getShip()->getName(), c.flown);
        // The 77 comes from HEAD and is read before any frame runs, so it must match exactly; it
        // also shows that this save's world is the one in place.
        EXPECT_EQ(world()->getClock(), 77.0f);
        EXPECT_TRUE(log.has("GameState: loaded " + saveGamePath(name))) << log.text;
        runFrames(2);
        EXPECT_TRUE(gameRunning());
    }
}

TEST_F(SaveRefusalTest, ADamagedSaveIsToldInPrintableTextNamingIt)
{
    startNewGame();
    WorldManager* before = world();
    // Bytes that are no UTF-8 right where the parser stops, so its message quotes them.
    const std::string name = writeSave("garbage", "<version attr1=\"8888\"/>\n<ship attr1=\xFF\xC3(\xE2\x82\x01>\n");
    game->loadGame(name);
    EXPECT_EQ(world(), before);
    const std::string told = world()->getMessage(1);
    EXPECT_NE(told.find(saveGamePath(name)), std::string::npos) << told;
    // The stored message keeps the bytes as they came. They are made printable only when the text
    // is handed to the screen, as the next check shows.
    EXPECT_NE(told.find("\xFF"), std::string::npos) << "the parser quotes the raw bytes: " << told;
    // What the HUD's message line and the notice take from it: the same text, made printable.
    EXPECT_EQ(std::string(guiText(told).c_str()), printableText(told));
    runFrames(2);
    EXPECT_TRUE(gameRunning());
}

// A save names the research file its game read; it is read again from the map folder, never from elsewhere.
TEST_F(SaveRefusalTest, AMalformedResearchFileRefusesTheSaveAndOneOutsideTheMapFoldersIsNotRead)
{
    startNewGame();
    const WorldManager* before = world();
    const fs::path broken = fs::path("Save/CustomBattle") / (prefix + "tree.xml");
    fs::create_directories(broken.parent_path());
    // The closing tag lacks its last bracket, so the file is found in an allowed folder but cannot
    // be parsed.
    std::ofstream(broken) << "<research><researchType attr1=\"ship_research\"/></research";
    auto researchPart = [](const std::string& path, const std::string& file) {
        return "<research>\n     <researchPath attr1=\"" + path + "\"/>\n     <researchFile attr1=\"" + file +
               "\"/>\n</research>\n";
    };
    const std::string refused =
        writeSave("research", HEAD + researchPart("Save\\CustomBattle", prefix + "tree") + ship("Ours", "player"));
    game->loadGame(refused);
    // Removed at once, because TearDown knows only the names of saves.
    fs::remove(broken);
    EXPECT_EQ(world(), before) << "refused before the running game was touched";
    const std::string told = world()->getMessage(1);
    EXPECT_NE(told.find(prefix + "tree.xml"), std::string::npos) << told;

    // Three ways out of the map folders: another data folder named outright, a step up from an
    // allowed folder, and an absolute path.
    for (const auto& [path, file] : std::vector<std::pair<std::string, std::string>>{
             {"Data/Ships", "kvCruiser"}, {"Data/MainGame", "../Ships/kvCruiser"}, {"/tmp", "x"}})
    {
        SCOPED_TRACE(path + " " + file);
        LogLines log;
        // The same tag is used each time, so every round overwrites the last file; its repeated
        // entry in the list does no harm at removal.
        game->loadGame(writeSave("outside", HEAD + researchPart(path, file) + ship("Ours", "player")));
        // Unlike the malformed file, an outside path does not refuse the save: the game loads and
        // goes on without research.
        EXPECT_EQ(game->getResearchManager(), nullptr);
        EXPECT_TRUE(log.has("outside the game's map folders")) << log.text;
        EXPECT_TRUE(gameRunning());
    }
}

TEST_F(SaveRefusalTest, AShiplessSaveRefusedFromTheMainMenuIsNamedThere)
{
    const std::string name = writeSave("menu", HEAD + ship("Raider", "syndicate"));
    setLaunch(LAUNCH_LOAD_GAME, "", "", name);
    enterGame();
    runFrames(2);
    EXPECT_FALSE(gameRunning());
    // From the main menu the reason is read from the menu's own message, and it must name the save
    // just as it does in a running game.
    EXPECT_NE(menuMessage().find(saveGamePath(name)), std::string::npos) << menuMessage();
    EXPECT_NE(menuMessage().find("no ship for the player"), std::string::npos) << menuMessage();
}

} // namespace
