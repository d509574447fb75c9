// The game's life cycle through the headless fixture: entering each kind of game, the loading screen, the
// frame, the defeat countdown and games that cannot start.
#include <OgreLog.h>
#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "MissionOpenings.h"
#include "missions/MissionManager.h"
#include "world/WorldManager.h"
#include "support/LogLines.h"

namespace {

using gametest::GameFixture;

using kvtest::LogLines;

// The smallest battle these tests need: one fighter of the player's faction, so the game has a
// ship to hand over. Further map keys can be put in front of it.
const char* const PlainBattle = R"(<ship_Object><name attr1="Raider"/><objectID attr1="kvFighter"/>
<faction attr1="player"/><position x="0" y="0" z="0"/></ship_Object>)";

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class GameFrameTest : public GameFixture
{
};

TEST_F(GameFrameTest, NewGameShowsTheLoadingBarInOrderAndRunsTheFirstMap)
{
    setLaunch(LAUNCH_NEW_GAME);
    enterGame();
    // Compared as a whole, so a missing, repeated or misplaced step fails. Compared with the
    // tutorial's list further down, a new game has no 0.4 step.
    EXPECT_EQ(loadingSteps(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.5f, 0.6f, 0.8f, 0.9f, 1.0f}));
    ASSERT_NE(game->getWorldManager(), nullptr);
    EXPECT_NE(game->getWorldManager()->findGateByName("PalmGate"), nullptr) << "the first campaign map";
    EXPECT_NE(game->getPlayerController(), nullptr);
    EXPECT_NE(game->getTactical(), nullptr);
    EXPECT_NE(game->getShipSwitch(), nullptr);
    EXPECT_NE(game->getCutscenePlayer(), nullptr);
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);

    // The fade from black holds the world; then it runs (once the campaign's opening is skipped).
    finishFadeIn();
    gametest::playPastMissionOpenings(*game);
    const float clock = game->getWorldManager()->getClock();
    runFrames(10);
    // Ten frames of the default 20 milliseconds make 0.2 seconds; the tolerance covers float
    // rounding in the clock.
    EXPECT_NEAR(game->getWorldManager()->getClock(), clock + 0.2f, 1e-3f);
    EXPECT_TRUE(gameRunning());
    exitGame();
    // The game object itself lives until TearDown, so its getters can still be asked after it has
    // left.
    EXPECT_EQ(game->getWorldManager(), nullptr);
    EXPECT_EQ(game->getPlayerController(), nullptr);
    EXPECT_EQ(game->getScreenFader(), nullptr);
    EXPECT_EQ(stack.top(), menu.get());
}

// Each game reads its map keys afresh: a battle that does not forbid the tactical map allows it, whatever
// the battle before it said.
TEST_F(GameFrameTest, BattleMapWithoutNoTacticalAllowsItAfterOneThatForbadeIt)
{
    // Both files are written first, and one GameState then plays both battles, so a setting left
    // over from the first would show in the second.
    const std::string forbidding =
        writeCustomBattle("kvFrameForbidding", std::string(R"(<bNoTactical attr1="1"/><bNoShipChange attr1="1"/>)") + PlainBattle);
    const std::string plain = writeCustomBattle("kvFramePlain", PlainBattle);

    setLaunch(LAUNCH_CUSTOM_BATTLE, forbidding);
    enterGame();
    EXPECT_FALSE(game->isTacticalAllowed());
    EXPECT_FALSE(game->isShipChangeAllowed());
    exitGame();

    setLaunch(LAUNCH_CUSTOM_BATTLE, plain);
    enterGame();
    EXPECT_TRUE(gameRunning());
    EXPECT_TRUE(game->isTacticalAllowed());
    EXPECT_TRUE(game->isShipChangeAllowed());
    EXPECT_NE(game->getWorldManager()->findShipByName("Raider"), nullptr);
}

TEST_F(GameFrameTest, MapTutorialOrSaveThatCannotBeReadReturnsToTheMenuWithAMessage)
{
    // This file exists but its closing tag does not match the opening one, so the parser fails;
    // the other cases name files that are not there.
    const std::string broken = writeCustomBattle("kvFrameBroken", R"(<ship_Object><name attr1="x"/></planet_Object>)");
    struct Case
    {
        LaunchMode mode;
        std::string world;
        std::string named; // in the message and the log
    };
    // The custom battle's row uses the name returned above, process id included. The saved game
    // has no world of its own; its name comes from the save name passed below.
    for (const Case& c : {Case{LAUNCH_INSTANT_ACTION, "noSuchBattle", "Data/InstantAction/noSuchBattle.xml"},
                          Case{LAUNCH_CUSTOM_BATTLE, broken, "Save/CustomBattle/" + broken + ".xml"},
                          Case{LAUNCH_TUTORIAL, "noSuchTutorial", "Data/Tutorials/noSuchTutorial.xml"},
                          Case{LAUNCH_LOAD_GAME, "", "noSuchSave"}})
    {
        SCOPED_TRACE(c.named);
        // A new collector for each case, so a line logged for an earlier case cannot satisfy the
        // check.
        LogLines log;
        // The same objective and save names go in with every mode, so the first three cases also
        // show that the message names the world file and not one of these.
        setLaunch(c.mode, c.world, "noObjectives", "noSuchSave");
        enterGame();
        EXPECT_NE(menuMessage().find(c.named), std::string::npos) << menuMessage();
        EXPECT_TRUE(log.has(c.named)) << log.text;
        // Entering fails without popping the game: it only asks to quit, and the next update takes
        // it off the stack.
        EXPECT_TRUE(game->isQuitRequested());
        // The next frame leaves the game; the menu is back.
        runFrames(1);
        EXPECT_FALSE(gameRunning());
        EXPECT_EQ(stack.top(), menu.get());
        EXPECT_EQ(game->getWorldManager(), nullptr);
    }
    // One pop for each of the four cases; a game that left twice would make the count higher.
    EXPECT_EQ(stack.pops, 4);
}

TEST_F(GameFrameTest, MapChangeToAWorldWithoutAPlayerShipReturnsToTheMenu)
{
    const std::string start = writeCustomBattle("kvFrameStart", PlainBattle);
    // Well-formed and readable, but without any ship, so the change fails for lack of a player
    // ship and not in the parser.
    const std::string empty = writeCustomBattle("kvFrameEmpty", R"(<shipModeBackground attr1="Space/Blue_Space"/>)");
    setLaunch(LAUNCH_CUSTOM_BATTLE, start);
    enterGame();
    finishFadeIn();
    game->requestMapChange(empty, false, false);
    // Two single frames are needed: the first carries out the requested change and reports the
    // failure, the second leaves the game.
    runFrames(1);
    EXPECT_NE(menuMessage().find("no ship for the player"), std::string::npos) << menuMessage();
    runFrames(1);
    EXPECT_FALSE(gameRunning());
    EXPECT_EQ(stack.top(), menu.get());
}

// After a defeat the game ends itself three minutes later, counting paused frames too.
TEST_F(GameFrameTest, DefeatReturnsToTheMenuAfterThreeMinutesOfPlayFramesPausedOrNot)
{
    // Both rounds use the same game object, so the second also shows that the countdown and the
    // game-over state start afresh with a new game.
    for (bool paused : {false, true})
    {
        SCOPED_TRACE(paused ? "paused" : "running");
        setLaunch(LAUNCH_NEW_GAME);
        enterGame();
        finishFadeIn();
        gametest::playPastMissionOpenings(*game);
        if (paused)
            game->pauseGame();
        game->onDefeat(nullptr);
        EXPECT_TRUE(game->isGameOver());
        EXPECT_FLOAT_EQ(game->getQuitCountdown(), 180.0f);
        game->onDefeat(nullptr);
        // 3580 frames of 50 milliseconds leave about one second of the 180. The limit of 1.5 below
        // leaves room for rounding errors summed over so many frames.
        runSeconds(179.0);
        EXPECT_TRUE(gameRunning()) << "a second defeat report does not restart or shorten the count";
        EXPECT_LT(game->getQuitCountdown(), 1.5f);
        // Two more seconds take the count past zero; runSeconds stops early once the game has
        // gone.
        runSeconds(2.0);
        EXPECT_FALSE(gameRunning());
        EXPECT_EQ(stack.top(), menu.get());
        EXPECT_EQ(menuMessage(), "") << "a lost game is no refusal";
    }
}

TEST_F(GameFrameTest, TutorialReadsItsWorldAndTakesItsMissionsFromTheObjectiveFileOnly)
{
    setLaunch(LAUNCH_TUTORIAL, "01-flightBasics", "01-flightBasicsMissions");
    enterGame();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    // The tutorial's list has one step more than the new game's, 0.4 between 0.3 and 0.5.
    EXPECT_EQ(loadingSteps(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.8f, 0.9f, 1.0f}));
    EXPECT_FALSE(game->getWorldManager()->getShips().empty());
    ASSERT_NE(game->getMissionManager(), nullptr);
    EXPECT_TRUE(game->getMissionManager()->isTutorial());
    EXPECT_EQ(game->getMissionManager()->getMissionsFile(), "01-flightBasicsMissions");
    EXPECT_EQ(game->getObjectiveFile(), "") << "the tutorial world's own keys are not read";
}

} // namespace
