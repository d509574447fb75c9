// The running game's keys, mouse and joystick through the headless game: which binding a key press reaches
// in each mode, the developer keys behind the statistics overlay, screenshots, the GUI pointer and the
// release that a closing click leaves behind.
#include <set>
#include <string>

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreLog.h>
#include <OgreLogManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "support/FakeKeyboard.h"
#include "common/GuiFunctions.h"
#include "common/TacticalKeys.h"
#include "game/PlayerController.h"
#include "game/ScreenFader.h"
#include "game/ShipSwitch.h"
#include "tactical/MoveTacticalObject.h"
#include "tactical/ShipTacticalObject.h"
#include "tactical/Tactical.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

using kvtest::FakeKeyboard;

// Collects the text of each message sent to the log while it is registered, whatever its level.
// Nothing clears it, so has() searches everything since SetUp, by plain substring.
struct LogCollector : Ogre::LogListener
{
    std::string text;
    // The last parameter would let a listener suppress the message; it is left alone, so the
    // normal log still gets its line.
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override
    {
        text += message + "\n";
    }
    bool has(const std::string& part) const { return text.find(part) != std::string::npos; }
};

// Feeds the game's event handlers directly, without input devices. The fake keyboard answers which
// keys and modifiers are down, and the collector shows actions that leave a trace only in the log.
class GameInputTest : public gametest::GameFixture
{
protected:
    void SetUp() override
    {
        // The fixture is built first and the listener added after it, so messages from setting up
        // the test are not in the collected text.
        GameFixture::SetUp();
        Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&log);
    }
    void TearDown() override
    {
        // OGRE's log outlives this object and keeps a bare pointer to the listener, so it has to
        // be removed before the test object is destroyed. Messages from leaving the game are
        // therefore not collected.
        Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&log);
        GameFixture::TearDown();
    }

    // Brings a new campaign game to the point where the player flies the ship. The fade has to be
    // over first, since keys pressed during it are dropped.
    void startGame()
    {
        setLaunch(LAUNCH_NEW_GAME);
        enterGame();
        finishFadeIn();
        ASSERT_TRUE(gameRunning());
        ASSERT_EQ(game->getMode(), GAME_MODE_SHIP);
    }

    // A press as the device reports it: the key is down while its event is handled, and stays down when held.
    void press(OIS::KeyCode key, bool keepHeld = false)
    {
        keys.hold(key);
        // The character is 0, so this press can trigger a binding but types no letter; the test of
        // the save-name box sends its own events for that.
        game->keyPressed(OIS::KeyEvent(&keys, key, 0));
        if (!keepHeld)
            keys.letGo(key);
    }

    void release(OIS::MouseButtonID button)
    {
        // A default state is enough, because the release tests depend only on which button is
        // passed.
        OIS::MouseState state;
        game->mouseReleased(OIS::MouseEvent(nullptr, state), button);
    }

    Ogre::PolygonMode polygonMode() const { return game->camera->getPolygonMode(); }

    // Held keys and modifiers last from one press to the next within a test, so setModifiers
    // counts until it is called again.
    FakeKeyboard keys;
    LogCollector log;
};

// --- The tactical map's modifier blocks ------------------------------------------------------------------

TEST(TacticalKeyTable, OnlyTheFirstHeldModifierBlockAnswers)
{
    using C = TacticalKeyCommand;
    // One key with its modifiers and the action expected for it. The value is a number that goes
    // with the command: a group, a nav point, or a negative number for a function key; otherwise
    // 0.
    struct Row
    {
        OIS::KeyCode key;
        bool shift, ctrl, alt;
        C command;
        int value;
    };
    // Shift is asked first, then Ctrl, then Alt, and plain keys last. H with all three held is
    // still Shift's command, and 9 with Ctrl and Alt assigns group 9 instead of focusing a nav
    // point. A block without the key answers None, as Shift with 0 does. The digit 0 stands for
    // group 0 but for nav point 10, and F1 to F4 answer -1 to -4, so they cannot be confused with
    // groups 0 to 9.
    const Row rows[] = {
        {OIS::KC_H, true, false, false, C::ToggleInterface, 0},
        {OIS::KC_H, true, true, true, C::ToggleInterface, 0},
        {OIS::KC_H, false, false, false, C::HoldPosition, 0},
        {OIS::KC_H, false, true, false, C::None, 0}, // Ctrl's block has no H and does not fall through
        {OIS::KC_A, true, false, false, C::RefreshCommandedShips, 0},
        {OIS::KC_A, false, false, false, C::None, 0}, // the camera's yaw, polled while held
        {OIS::KC_T, true, false, false, C::CancelWait, 0},
        {OIS::KC_T, false, false, false, C::Wait, 0},
        {OIS::KC_L, true, false, false, C::LaunchAllFighters, 0},
        {OIS::KC_L, false, false, false, C::LaunchFighter, 0},
        {OIS::KC_0, false, true, false, C::AssignGroup, 0},
        {OIS::KC_9, false, true, true, C::AssignGroup, 9},
        {OIS::KC_0, false, false, true, C::FocusNavPoint, 10},
        {OIS::KC_1, false, false, true, C::FocusNavPoint, 1},
        {OIS::KC_0, false, false, false, C::SelectGroup, 0},
        {OIS::KC_7, false, false, false, C::SelectGroup, 7},
        {OIS::KC_0, true, false, false, C::None, 0},
        {OIS::KC_F1, false, false, false, C::SelectGroup, -1},
        {OIS::KC_F4, false, false, false, C::SelectGroup, -4},
        {OIS::KC_DELETE, false, false, false, C::DeleteFocusedMarker, 0},
        {OIS::KC_DELETE, false, true, false, C::None, 0},
        {OIS::KC_F, false, false, false, C::FollowSelection, 0},
        {OIS::KC_I, false, false, false, C::Idle, 0},
        {OIS::KC_R, false, false, false, C::TurnOrder, 0},
        {OIS::KC_P, false, false, false, C::PatrolOrder, 0},
        {OIS::KC_M, false, false, false, C::MoveOrder, 0},
        {OIS::KC_N, false, false, false, C::CreateNavPoint, 0},
        {OIS::KC_RETURN, false, false, false, C::None, 0},
        {OIS::KC_NUMPAD0, false, false, false, C::None, 0},
    };
    for (const Row& row : rows)
    {
        const TacticalKeyAction action = tacticalKeyAction(row.key, row.shift, row.ctrl, row.alt);
        // The key and modifiers are printed because all rows share this one line, and a failure
        // would not otherwise say which row it was.
        EXPECT_EQ(action.command, row.command) << "key " << row.key << " shift " << row.shift << " ctrl "
                                               << row.ctrl << " alt " << row.alt;
        EXPECT_EQ(action.value, row.value) << "key " << row.key;
    }
}

// Follows the same table through the running game: the digit 0 and the key H each act differently
// as the held modifiers change.
TEST_F(GameInputTest, TacticalKeysReachTheMapThroughTheirModifierBlockOnly)
{
    startGame();
    press(OIS::KC_SPACE);
    ASSERT_EQ(game->getMode(), GAME_MODE_TACTICAL);
    Tactical* map = game->getTactical();
    ASSERT_NE(map, nullptr);

    // Fills the map with as many nav points as it has room for, so that the tenth exists for
    // Alt+0.
    for (int i = 0; i < Tactical::NAV_POINT_COUNT; ++i)
        press(OIS::KC_N);
    ASSERT_EQ(map->getNavPoints().size(), 10u);
    keys.setModifiers(OIS::Keyboard::Alt);
    press(OIS::KC_0);
    // Alt+0 means nav point 10, which is index 9 in the list.
    EXPECT_EQ(map->getFocused(), map->getNavPoints()[9]);

    // F1 focuses the ship the player flies; Ctrl+0 makes it group 0, and 0 focuses it again later.
    ASSERT_NE(map->getCurrentShipOverlay(), nullptr);
    keys.setModifiers(0);
    press(OIS::KC_F1);
    EXPECT_EQ(map->getFocused(), map->getCurrentShipOverlay());
    keys.setModifiers(OIS::Keyboard::Ctrl);
    press(OIS::KC_0);
    ASSERT_EQ(map->getGroup(0).size(), 1u);
    EXPECT_EQ(map->getGroup(0).front(), map->getCurrentShipOverlay());
    // Moves the focus to the first nav point in between. Without this the ship would still be
    // focused, and the plain 0 below would prove nothing.
    keys.setModifiers(OIS::Keyboard::Alt);
    press(OIS::KC_1);
    EXPECT_EQ(map->getFocused(), map->getNavPoints()[0]);
    keys.setModifiers(0);
    press(OIS::KC_0);
    EXPECT_EQ(map->getFocused(), map->getCurrentShipOverlay());

    // Shift+H hides the map's interface; H alone is the hold order and leaves it as it is.
    CEGUI::Window* face = findWindow("Tactical");
    ASSERT_NE(face, nullptr);
    // The modifiers were set to none above, so this is H alone.
    press(OIS::KC_H);
    EXPECT_TRUE(face->isVisible());
    keys.setModifiers(OIS::Keyboard::Shift);
    press(OIS::KC_H);
    EXPECT_FALSE(face->isVisible());
    // Shift is still held from the line above, so this is Shift+H again and brings the interface
    // back.
    press(OIS::KC_H);
    EXPECT_TRUE(face->isVisible());
}

// In the ship switch screen the Pause key still pauses and unpauses the game, and the screen's pause box
// shows which.
TEST_F(GameInputTest, PauseKeyWorksInTheShipSwitchScreenAndItsBoxShowsIt)
{
    startGame();
    ASSERT_NE(game->getShipSwitch(), nullptr);
    // Keeps the screen from pausing the game as it opens, so the first press of Pause below really
    // goes from running to paused.
    game->getShipSwitch()->setAutoPause(false);
    press(OIS::KC_RETURN);
    ASSERT_EQ(game->getMode(), GAME_MODE_SHIP_SWITCH);
    ASSERT_FALSE(game->isPaused());
    ASSERT_FALSE(isCheckboxSelected("ShipSwitch/frmButtons/chkPause"));

    press(OIS::KC_PAUSE);
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(isCheckboxSelected("ShipSwitch/frmButtons/chkPause"));
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP_SWITCH);
    // Read after the pause has begun; the same value then serves for both halves, unchanged after
    // five paused frames and passed after five running ones.
    const float clock = game->getWorldManager()->getClock();
    runFrames(5);
    EXPECT_FLOAT_EQ(game->getWorldManager()->getClock(), clock) << "the world stands still";

    press(OIS::KC_PAUSE);
    EXPECT_FALSE(game->isPaused());
    EXPECT_FALSE(isCheckboxSelected("ShipSwitch/frmButtons/chkPause"));
    runFrames(5);
    EXPECT_GT(game->getWorldManager()->getClock(), clock);
}

// The mended fault: a held key's binding does not fire again when another key is pressed.
TEST_F(GameInputTest, AHeldKeyDoesNotActAgainWhenAnotherKeyIsPressed)
{
    startGame();
    framework.screenshotTag = "inputheld";
    // PrintScreen stays held through the rest of the test, and F9 joins it below, so each later
    // press happens with both keys down.
    press(OIS::KC_SYSRQ, true);
    EXPECT_EQ(framework.screenshotCounter, 1);
    press(OIS::KC_F9, true);
    // If F9 acted again here it would hide the overlay, F10 would do nothing without it, and the
    // picture would stay solid. If PrintScreen acted again, the counter would be 2.
    press(OIS::KC_F10);
    EXPECT_EQ(framework.screenshotCounter, 1);
    EXPECT_EQ(polygonMode(), Ogre::PM_WIREFRAME); // F9 was not taken again: the overlay is still shown

    // The flight keys too: the player controller sees the pressed key alone.
    WorldManager* world = game->getWorldManager();
    press(OIS::KC_BACKSLASH, true);
    EXPECT_EQ(world->getMessage(1), "Main engines set to 0");
    // Empties the messages, so the engine message can be there afterwards only if the held
    // backslash acted a second time.
    world->clearMessages();
    press(OIS::KC_Y);
    EXPECT_NE(world->getMessage(1), "Main engines set to 0");
}

TEST_F(GameInputTest, ReturnOnTheTacticalMapOpensTheShipSwitchAndNothingElse)
{
    startGame();
    press(OIS::KC_SPACE);
    ASSERT_EQ(game->getMode(), GAME_MODE_TACTICAL);
    ASSERT_NE(game->getShipSwitch(), nullptr);
    // H and N are only marked as held, with no event of their own. Code that polled the keyboard
    // while handling Return would find them and give a hold order or create a nav point.
    keys.hold(OIS::KC_H);
    keys.hold(OIS::KC_N);
    press(OIS::KC_RETURN);
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP_SWITCH);
    // The mode left behind is kept, which tells a switch opened from the map from one opened in
    // flight.
    EXPECT_EQ(game->getPreviousMode(), GAME_MODE_TACTICAL);
    // A hold order would show in the log and N would leave a nav point, so these two checks cover
    // the two held keys.
    EXPECT_FALSE(log.has("hold position"));
    EXPECT_TRUE(game->getTactical()->getNavPoints().empty());
}

TEST_F(GameInputTest, TheClickThatClosedTheShipSwitchIsNotReleasedIntoTheFlight)
{
    startGame();
    ASSERT_NE(game->getShipSwitch(), nullptr);
    press(OIS::KC_RETURN);
    ASSERT_EQ(game->getMode(), GAME_MODE_SHIP_SWITCH);
    // Called directly, so no mouse event takes part: the game must expect the release of the
    // closing click by itself.
    game->closeShipSwitch(); // as the screen's close button does
    ASSERT_EQ(game->getMode(), GAME_MODE_SHIP);
    EXPECT_TRUE(game->willSwallowNextMouseRelease());
    // The first release is the one left from the closing click; it is swallowed and the flag is
    // cleared with it.
    release(OIS::MB_Left);
    EXPECT_FALSE(game->willSwallowNextMouseRelease());
    // A second release is an ordinary one and must not set the flag again.
    release(OIS::MB_Left);
    EXPECT_FALSE(game->willSwallowNextMouseRelease());
}

TEST_F(GameInputTest, HoldingOThenPressingAnotherKeyLeavesTheMissionScreenOpen)
{
    // Started as a tutorial because the mission screen is tested with missions present; the checks
    // below make sure that they were loaded.
    setLaunch(LAUNCH_TUTORIAL, "01-flightBasics", "01-flightBasicsMissions");
    enterGame();
    finishFadeIn();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    ASSERT_NE(game->getMissionManager(), nullptr);
    ASSERT_EQ(game->getMode(), GAME_MODE_SHIP);
    // O both opens and closes the mission screen. It stays held here, so if X or W made it act
    // again the screen would close.
    press(OIS::KC_O, true);
    ASSERT_EQ(game->getMode(), GAME_MODE_MISSION_SCREEN);
    press(OIS::KC_X);
    press(OIS::KC_W);
    EXPECT_EQ(game->getMode(), GAME_MODE_MISSION_SCREEN);
    // Only a new press after letting go counts as a second O, and that one closes the screen.
    keys.letGo(OIS::KC_O);
    press(OIS::KC_O);
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);
}

// Letters, capitals too, reach the save-name box; characters of paths and those file systems refuse type nothing
// there.
TEST_F(GameInputTest, TheMenuTypesLettersButNoPathCharacters)
{
    startGame();
    press(OIS::KC_ESCAPE);
    ASSERT_TRUE(game->isInGameMenuOpen());
    CEGUI::Window* save = framework.inGameMenuRoot->getChild("Save");
    CEGUI::Window* name = save->getChild("edtSaveFileName");
    save->show();
    name->setText("");
    // Typed characters go to the active window, so the edit box has to be shown and activated
    // before the first key.
    name->activate();

    struct Typed
    {
        OIS::KeyCode key;
        unsigned int text;
        bool shiftHeld;
    };
    // Key and character are given separately, as OIS delivers them: the same slash key comes once
    // as '/' and once with Shift as '?'. Both characters must be refused. The c at the end shows
    // that the box still takes letters after the refused ones.
    const Typed presses[] = {{OIS::KC_A, 'a', false},         {OIS::KC_B, 'B', true},
                             {OIS::KC_PERIOD, '.', false},    {OIS::KC_SLASH, '/', false},
                             {OIS::KC_BACKSLASH, '\\', false}, {OIS::KC_SEMICOLON, ':', true},
                             {OIS::KC_SLASH, '?', true},      {OIS::KC_C, 'c', false}};
    for (const Typed& typed : presses)
    {
        // Shift is held as a real key around the press, and let go again after each round, so it
        // cannot reach the next character.
        if (typed.shiftHeld)
            keys.hold(OIS::KC_LSHIFT);
        keys.hold(typed.key);
        game->keyPressed(OIS::KeyEvent(&keys, typed.key, typed.text));
        keys.letGo(typed.key);
        keys.letGo(OIS::KC_LSHIFT);
    }
    // Of the eight presses only a, B and c remain, in the order typed and with the capital kept.
    EXPECT_EQ(std::string(name->getText().c_str()), "aBc");
    // None of the keys, which have bindings elsewhere, may have left the menu while typing.
    EXPECT_EQ(game->getMode(), GAME_MODE_IN_GAME_MENU);
}

// --- Screenshots and developer keys ----------------------------------------------------------------------

// The mended fault: Escape during the fade from black opened the in-game menu, the fade's end then put the
// game back in ship mode under it, and the menu stayed drawn over a running ship without taking clicks.
TEST_F(GameInputTest, KeysWaitForTheFadeFromBlackToHandTheGameOver)
{
    // Enters without startGame, since that helper would wait until the fade is over.
    setLaunch(LAUNCH_NEW_GAME);
    enterGame();
    ASSERT_TRUE(game->getScreenFader()->holdsGame());
    // After the fade each of these would open a screen: the in-game menu, the tactical map or the
    // mission screen.
    for (OIS::KeyCode key : {OIS::KC_ESCAPE, OIS::KC_SPACE, OIS::KC_O})
        press(key);
    finishFadeIn();
    // The keys are dropped, not saved up: once the fade is over the game is in flight with no
    // screen open.
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);

    // The same key works now, so it was the fade that held it back and not a missing binding.
    press(OIS::KC_ESCAPE);
    EXPECT_EQ(game->getMode(), GAME_MODE_IN_GAME_MENU);
}

TEST_F(GameInputTest, TheFirstScreenshotOfARunCountsOne)
{
    startGame();
    // The tag becomes part of the file name, which lets the log lines below be told from those of
    // other tests.
    framework.screenshotTag = "inputfirst";
    ASSERT_EQ(framework.screenshotCounter, 0);
    press(OIS::KC_SYSRQ);
    EXPECT_EQ(framework.screenshotCounter, 1);
    // The counter goes up before the name is made, so the first picture carries 1 and not 0.
    EXPECT_TRUE(log.has("screenshot_inputfirst_1.png"));
    press(OIS::KC_SYSRQ);
    EXPECT_EQ(framework.screenshotCounter, 2);
    EXPECT_TRUE(log.has("screenshot_inputfirst_2.png"));
}

TEST_F(GameInputTest, F10CyclesSolidWireframePointsWhileTheOverlayIsShown)
{
    startGame();
    // F10 is a developer key and acts only while this overlay is shown.
    press(OIS::KC_F9);
    // The camera starts solid, so the first press gives wireframe, the second points, and the
    // third comes back to solid.
    const Ogre::PolygonMode expected[] = {Ogre::PM_WIREFRAME, Ogre::PM_POINTS, Ogre::PM_SOLID};
    for (Ogre::PolygonMode mode : expected)
    {
        press(OIS::KC_F10);
        EXPECT_EQ(polygonMode(), mode);
    }
}

TEST_F(GameInputTest, DeveloperKeysDoNothingWithoutTheOverlay)
{
    startGame();
    WorldManager* world = game->getWorldManager();
    ASSERT_FALSE(world->getShips().empty());
    Ogre::SceneNode* node = world->getShips().front()->getSceneNode();
    ASSERT_NE(node, nullptr);
    // Remembered and compared instead of assumed, so the test holds whether or not the boxes are
    // drawn at the start.
    const bool boxesShown = node->getShowBoundingBox();

    // Pressed with the overlay hidden, none of these may change the drawing mode, the boxes or the
    // game's mode.
    for (OIS::KeyCode key : {OIS::KC_J, OIS::KC_K, OIS::KC_F10, OIS::KC_F11, OIS::KC_F12})
        press(key);
    EXPECT_EQ(polygonMode(), Ogre::PM_SOLID);
    EXPECT_EQ(node->getShowBoundingBox(), boxesShown);
    EXPECT_EQ(game->getMode(), GAME_MODE_SHIP);

    // The counter-check: with the overlay shown, the same F11 does flip the boxes, so the checks
    // above could have failed.
    press(OIS::KC_F9);
    press(OIS::KC_F11);
    EXPECT_NE(node->getShowBoundingBox(), boxesShown);
}

// --- Mouse and joystick ----------------------------------------------------------------------------------

// Where the pointer is free it stands where the system's pointer is (the flight view recentres the GUI pointer,
// and moved by relative motion it then stopped short of the HUD panels at the screen's edge, or missed the map's
// buttons); where the game steers by the pointer it moves as far as the mouse did, once.
TEST_F(GameInputTest, ThePointerFollowsTheSystemPointerWhereverItIsFree)
{
    // One situation of the pointer. setUp is a plain function pointer, so its lambdas can capture
    // nothing and are given the game and the keyboard instead.
    struct Case
    {
        const char* name;
        void (*setUp)(GameState& game, FakeKeyboard& keys);
        bool followsSystem;
    };
    // Each setUp starts from flight. The GUI row of the map only opens it, so it tests the mouse
    // mode the map opens with.
    const Case cases[] = {
        {"in-game menu",
         [](GameState& game, FakeKeyboard& keys) { game.keyPressed(OIS::KeyEvent(&keys, OIS::KC_ESCAPE, 0)); },
         true},
        {"flight, GUI mouse mode",
         [](GameState& game, FakeKeyboard&) { game.getPlayerController()->setGuiMouseMode(); }, true},
        {"flight, maneuver mouse mode",
         [](GameState& game, FakeKeyboard&) { game.getPlayerController()->setManeuverMouseMode(); }, false},
        {"map, GUI mouse mode",
         [](GameState& game, FakeKeyboard& keys) { game.keyPressed(OIS::KeyEvent(&keys, OIS::KC_SPACE, 0)); }, true},
        {"map, camera mouse mode",
         [](GameState& game, FakeKeyboard& keys) {
             game.keyPressed(OIS::KeyEvent(&keys, OIS::KC_SPACE, 0));
             // The map is opened first; only then is its mouse mode changed.
             game.getTactical()->setCameraMouseMode();
         },
         false},
    };
    startGame();
    CEGUI::MouseCursor& pointer = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor();
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        test.setUp(*game, keys);
        // A known start, well away from the system position used below, so that the two ways of
        // moving cannot end at the same point.
        pointer.setPosition(CEGUI::Vector2f(640.0f, 512.0f));
        OIS::MouseState state;
        // The absolute and the relative values disagree on purpose. Following the system pointer
        // gives (3, 200); moving by the distance gives 640 - 12 = 628 and 512 + 7 = 519. A
        // distance applied twice would end at (616, 526), which matches neither.
        state.X.abs = 3;
        state.Y.abs = 200;
        state.X.rel = -12;
        state.Y.rel = 7;
        game->mouseMoved(OIS::MouseEvent(nullptr, state));
        const CEGUI::Vector2f expected = test.followsSystem ? CEGUI::Vector2f(3.0f, 200.0f)
                                                            : CEGUI::Vector2f(628.0f, 519.0f);
        EXPECT_FLOAT_EQ(pointer.getPosition().d_x, expected.d_x);
        EXPECT_FLOAT_EQ(pointer.getPosition().d_y, expected.d_y);
        // Goes back to flight for the next case: Space closes the map, Escape closes the menu, and
        // the flight cases have nothing to close.
        if (game->getMode() == GAME_MODE_TACTICAL)
            game->keyPressed(OIS::KeyEvent(&keys, OIS::KC_SPACE, 0));
        else if (game->getMode() != GAME_MODE_SHIP)
            game->keyPressed(OIS::KeyEvent(&keys, OIS::KC_ESCAPE, 0));
        ASSERT_EQ(game->getMode(), GAME_MODE_SHIP);
    }
}

TEST_F(GameInputTest, JoystickAxesBeyondTheThirdChangeNothing)
{
    startGame();
    PlayerController* player = game->getPlayerController();
    ASSERT_NE(player, nullptr);
    OIS::JoyStickState state;
    // Four axes, so index 3 is a valid entry of the state and the first one beyond the three the
    // game uses.
    state.mAxes.resize(4);
    state.mAxes[0].abs = 1000;
    state.mAxes[1].abs = 2000;
    state.mAxes[2].abs = 3000;
    state.mAxes[3].abs = 4000;
    const OIS::JoyStickEvent event(nullptr, state);

    // Sent first, while the stored axes are still zero. The event carries values for all four
    // axes, so the zeros below also show that the handler takes only the axis it is told about.
    game->axisMoved(event, 3);
    EXPECT_EQ(player->joystickPitchAxis, 0.0f);
    EXPECT_EQ(player->joystickYawAxis, 0.0f);
    EXPECT_EQ(player->joystickRollAxis, 0.0f);

    // Axis 0 is pitch, 1 is yaw and 2 is roll. The raw values arrive unscaled, and since each
    // differs, a swapped pair would show.
    for (int axis = 0; axis < 3; ++axis)
        game->axisMoved(event, axis);
    EXPECT_EQ(player->joystickPitchAxis, 1000.0f);
    EXPECT_EQ(player->joystickYawAxis, 2000.0f);
    EXPECT_EQ(player->joystickRollAxis, 3000.0f);
}

} // namespace
