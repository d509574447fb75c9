// Switching between the game's screens, Escape and the pause, in a running headless game.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/ScreenFader.h"
#include "missions/CutscenePlayer.h"
#include "platform/Sound.h"
#include "ships/Ship.h"
#include "support/HeadlessEngine.h"
#include "game/ShipSwitch.h"
#include "tactical/Tactical.h"
#include "world/WorldManager.h"

namespace {

using gametest::GameFixture;

// Every test of this fixture starts with enterBattle, so mode, pause flag and fade begin from the
// same known state. The tests then call the game's mode functions directly and read back the mode,
// the pause flag and the root window.
class GameModesTest : public GameFixture
{
protected:
    // A battle map in ship mode once the fade from black has ended.
    void enterBattle()
    {
        // The launch choice is set before enterGame, which starts the game with it.
        setLaunch(LAUNCH_INSTANT_ACTION, "01-kelvarSkirmish");
        enterGame();
        ASSERT_TRUE(gameRunning());
        // Three seconds of frames let the opening fade finish. Tests that check isPaused or isBusy
        // would otherwise meet that fade instead of the one they cause.
        runSeconds(3.0);
        ASSERT_NE(game->getScreenFader(), nullptr);
        ASSERT_FALSE(game->getScreenFader()->isBusy());
        ASSERT_EQ(game->getMode(), GAME_MODE_SHIP);
    }
    CEGUI::Window* sheet() const
    {
        // The root window is compared by pointer with the roots held in framework, which tells
        // which screen is showing.
        return framework.guiSystem->getDefaultGUIContext().getRootWindow();
    }
};

TEST_F(GameModesTest, PauseKeyPauseEndsWhenTheMenuOrTheMissionScreenCloses)
{
    // An ASSERT inside enterBattle only returns from enterBattle; this wrapper makes the test stop
    // too, before it uses a game that did not start.
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    // Member function pointers let one loop body drive both screens, although they close through
    // different calls.
    struct Screen
    {
        const char* name;
        void (GameState::*open)();
        void (GameState::*close)();
        int openMode;
    };
    for (const Screen& screen : {Screen{"in-game menu", &GameState::openInGameMenu, &GameState::onEscape,
                                        GAME_MODE_IN_GAME_MENU},
                                 Screen{"mission screen", &GameState::openMissionScreen,
                                        &GameState::closeMissionScreen, GAME_MODE_MISSION_SCREEN}})
    {
        SCOPED_TRACE(screen.name);
        // The pause comes first, as from the pause key, so closing the screen must also lift a
        // pause that the screen did not start. The second pass relies on the first one leaving
        // ship mode unpaused.
        game->pauseGame();
        (game.get()->*screen.open)();
        EXPECT_EQ(game->getMode(), screen.openMode);
        EXPECT_EQ(game->getPreviousMode(), GAME_MODE_SHIP);
        EXPECT_TRUE(game->isPaused());
        (game.get()->*screen.close)();
        EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
        EXPECT_FALSE(game->isPaused());
        EXPECT_FALSE(game->isInGameMenuOpen());
    }
    // The world runs again.
    const float clock = game->getWorldManager()->getClock();
    runFrames(5);
    EXPECT_GT(game->getWorldManager()->getClock(), clock);
}

TEST_F(GameModesTest, EscapeOnTheTacticalMainScreenOpensTheMenuAndEscapeComesBack)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    game->enterTacticalMode();
    ASSERT_EQ(game->getMode(), GAME_MODE_TACTICAL);
    EXPECT_TRUE(game->getTactical()->isInTacticalMode());
    // Escape opens the menu from tactical mode, and the second Escape returns to tactical mode
    // rather than to the ship: the menu goes back to the mode it was opened from.
    game->onEscape();
    EXPECT_EQ(game->getMode(), GAME_MODE_IN_GAME_MENU);
    EXPECT_TRUE(game->isInGameMenuOpen());
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(sheet(), framework.inGameMenuRoot);
    game->onEscape();
    EXPECT_EQ(game->getMode(), GAME_MODE_TACTICAL);
    EXPECT_FALSE(game->isPaused());
    game->enterShipMode();
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    EXPECT_FALSE(game->getTactical()->isInTacticalMode());
}

TEST_F(GameModesTest, MissionDialogStopsTheWorldWithoutPausing)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    game->openMissionDialog();
    EXPECT_EQ(game->getMode(), GAME_MODE_MISSION_DIALOG);
    EXPECT_EQ(game->getPreviousMode(), GAME_MODE_SHIP);
    EXPECT_FALSE(game->isPaused());
    const float clock = game->getWorldManager()->getClock();
    runFrames(5);
    // Exact equality is meant here: a clock that no frame advances keeps the same float value. The
    // pause flag is still false, so the mode alone holds the world.
    EXPECT_EQ(game->getWorldManager()->getClock(), clock);
    // Escape without missions still closes the dialog.
    game->onEscape();
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    runFrames(5);
    EXPECT_GT(game->getWorldManager()->getClock(), clock);
}

TEST_F(GameModesTest, AfterADefeatOnlyTheShipSwitchStillOpensAndShipModeShowsTheDefeat)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    Ship* ship = game->getWorldManager()->getPlayerShip(false);
    ASSERT_NE(ship, nullptr);
    game->onDefeat(ship);
    ASSERT_TRUE(game->isGameOver());
    // After a defeat this call is refused without an error, and the mode stays as it was.
    game->enterTacticalMode();
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    game->toggleShipSwitch();
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP_SWITCH);
    game->onEscape();
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    // Leaving the ship switch also leaves one mouse release to be ignored, and ship mode now shows
    // the defeat window as its root.
    EXPECT_TRUE(game->willSwallowNextMouseRelease());
    EXPECT_EQ(sheet(), framework.defeatRoot);
}

TEST_F(GameModesTest, MapForbiddingShipChangesKeepsTheShipSwitchShut)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    const std::string maps = scratchFolder();
    // The two maps differ only in this flag, so the switch opening on the second map proves that
    // the flag kept it shut on the first, and that loading a map reads it anew.
    writeScratchFile("locked.xml", "<bNoShipChange attr1=\"1\"/>\n");
    writeScratchFile("open.xml", "<bNoShipChange attr1=\"0\"/>\n");
    game->loadMap(maps, "locked");
    game->toggleShipSwitch();
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
    game->loadMap(maps, "open");
    game->toggleShipSwitch();
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP_SWITCH);
}

TEST_F(GameModesTest, FadeOutPausesUntilTheFadeInBringsTheGameBack)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    ScreenFader* fader = game->getScreenFader();
    fader->requestFade(SCREEN_FADE_OUT, true);
    // The pause is in force as soon as the request returns, before any frame runs.
    EXPECT_TRUE(game->isPaused());
    runSeconds(2.0);
    EXPECT_TRUE(game->isPaused());
    // The end of the fade-out does not lift the pause; it takes this fade-in, for which three
    // seconds are enough.
    fader->requestFade(SCREEN_FADE_IN, true);
    runSeconds(3.0);
    EXPECT_FALSE(fader->isBusy());
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
}

// A shot's fade-out neither pauses the game nor stops the cutscene, and the fade-in of a later shot ends
// inside the cutscene: the game goes back to its ship only when the last shot is over.
TEST_F(GameModesTest, FadesOfACutsceneEndInsideTheCutscene)
{
    ASSERT_NO_FATAL_FAILURE(enterBattle());
    // The shots last 2, 4 and 1 seconds, 7 in all, and the fades add their own time to that.
    writeScratchFile("Cutscenes/fades.xml",
                     "<sceneFragment><duration attr1=\"2\"/><screenEffect attr1=\"\"/></sceneFragment>"
                     "<sceneFragment><duration attr1=\"4\"/><screenEffect attr1=\"fade_in\"/></sceneFragment>"
                     "<sceneFragment><duration attr1=\"1\"/></sceneFragment>");
    CutscenePlayer* player = game->getCutscenePlayer();
    ASSERT_NE(player, nullptr);
    // The player looks up "fades" in this folder, so the folder is set before playCutscenes.
    player->setCutsceneDirectory(scratchFolder() + "/Cutscenes");
    game->playCutscenes({"fades"});
    ASSERT_EQ(game->getMode(), GAME_MODE_CUTSCENE);
    ScreenFader* fader = game->getScreenFader();

    runFrames(2);
    EXPECT_TRUE(fader->isBusy());
    EXPECT_FALSE(game->isPaused()) << "the shot's own fade-out does not pause the game";
    EXPECT_FALSE(player->isPaused());
    // With the fade-out taking the first second, shot one runs to 3 s and the fade-in to 5 s. At
    // about 5.5 s the second shot is therefore half a second in, with no fade left.
    runSeconds(5.5);
    EXPECT_FALSE(fader->isBusy()) << "the fade-in of the second shot is over";
    EXPECT_EQ(game->getMode(), GAME_MODE_CUTSCENE);
    EXPECT_FALSE(game->isPaused());
    EXPECT_NE(player->getCurrentFragment(), nullptr);
    // Blocking fades hold the cutscene's frames too: 1 s of fade-out and 2 s of fade-in.
    runSeconds(5.0);
    // The last shot ends at about 10 s (7 s of shots and 3 s of fades), and some 10.5 s have run
    // by now.
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
}

// The sound pause needs a device; a bare game state is enough for it.
TEST(GameModeSounds, DialogAndPauseStopTheSoundsThatCloseAndUnpauseResume)
{
    // Declared before the GameState, the sound manager is destroyed after it.
    SoundManager sounds;
    if (!sounds.init() || !sounds.hasDevice())
        GTEST_SKIP() << "no sound device";
    Sound* engine = sounds.createSound("modesEngine", kvtest::gameDir() + "/Generated/Sounds/kvEngineLoop.ogg",
                                       false, true);
    ASSERT_NE(engine, nullptr);
    engine->play();
    // The sound must really be playing first, or the later isPaused checks would say nothing about
    // the dialog.
    ASSERT_TRUE(engine->isPlaying());

    GameState game;
    game.openMissionDialog();
    EXPECT_TRUE(engine->isPaused());
    EXPECT_FALSE(game.isPaused());
    game.closeMissionDialog();
    EXPECT_TRUE(engine->isPlaying());

    game.pauseGame();
    EXPECT_TRUE(engine->isPaused());
    game.unpauseGame();
    EXPECT_TRUE(engine->isPlaying());
    sounds.destroySound(engine);
}

} // namespace
