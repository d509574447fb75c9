// The running game's options through the headless game: the files a first game creates, Apply and the files
// read back by the next game, the speed preview, Default, and options that cannot be kept.
#include <fstream>

#include <unistd.h>

#include <OgreCamera.h>

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "common/SaveGameFiles.h"
#include "game/InGameMenuTestSupport.h"
#include "game/OmniCam.h"
#include "game/PlayerController.h"
#include "game/ShipCam.h"
#include "game/ShipSwitch.h"
#include "tactical/Tactical.h"
#include "world/WorldManager.h"

using namespace kvtest;

namespace {

// Starts headless games with their option files in a scratch folder and compares three places an
// option can be: the menu's controls, the files, and the live objects that use it. The fixture's
// live() collects the values from the player controller, the tactical map and the ship switch
// screen into one LiveOptions, so a whole set can be compared at once. Tests change one place and
// check which others follow: Apply carries the controls into the live objects and the files, while
// loading carries the files into the live objects. Each test has to call enterNewGame before it
// touches any of them.
const char* const OptionFiles[] = {"shipConfig.xml", "tacticalConfig.xml", "general.xml"};

// What the options put into the game, to compare before and after.
struct LiveOptions
{
    // The order of the fields matters: live() and the tests fill them by position, and two swapped
    // flags would still compile.
    bool offWhenEnter, turretCrewOn, turretCrewOff, turretManual, grid, brackets, flipVertical, flipRotation;
    float mouseSpeed;
    bool joystickFlip, unify, tacticalFlip;
    float tacticalSpeed;
    bool autoPause;

    // A new field has to be added here as well, or a difference in it goes unnoticed. The speeds
    // are compared exactly, which works because short decimals such as 0.4 come back from the text
    // as the same float.
    bool operator==(const LiveOptions& o) const
    {
        return offWhenEnter == o.offWhenEnter && turretCrewOn == o.turretCrewOn && turretCrewOff == o.turretCrewOff &&
               turretManual == o.turretManual && grid == o.grid && brackets == o.brackets &&
               flipVertical == o.flipVertical && flipRotation == o.flipRotation && mouseSpeed == o.mouseSpeed &&
               joystickFlip == o.joystickFlip && unify == o.unify && tacticalFlip == o.tacticalFlip &&
               tacticalSpeed == o.tacticalSpeed && autoPause == o.autoPause;
    }
};

// GoogleTest prints both sides of a failed comparison with this; without it the message would show
// raw bytes.
std::ostream& operator<<(std::ostream& out, const LiveOptions& o)
{
    return out << "crew " << o.offWhenEnter << o.turretCrewOn << o.turretCrewOff << o.turretManual << " grid "
               << o.grid << " brackets " << o.brackets << " flip " << o.flipVertical << o.flipRotation << " speed "
               << o.mouseSpeed << " joystick " << o.joystickFlip << " unify " << o.unify << " tactical "
               << o.tacticalFlip << " " << o.tacticalSpeed << " pause " << o.autoPause;
}

class OptionsTest : public gametest::GameFixture
{
protected:
    // A game whose option files live in this test's folder.
    void enterNewGame()
    {
        config = scratchFolder() + "/Config";
        // The folder has to be set before enterGame, because entering the game creates and reads
        // the option files there.
        GameStateMenuTestAccess::setConfigFolder(*game, config);
        setLaunch(LAUNCH_NEW_GAME);
        enterGame();
        // ASSERT macros return from the current function, so this helper has to return void.
        ASSERT_NE(game->getPlayerController(), nullptr);
        ASSERT_NE(game->getTactical(), nullptr);
        ASSERT_NE(game->getShipSwitch(), nullptr);
        framework.guiSystem->getDefaultGUIContext().setRootWindow(framework.inGameMenuRoot);
    }

    LiveOptions live() const
    {
        // The objects are looked up again on every call because a map change or a load replaces
        // them, and a stored reference would point to the old ones.
        const PlayerController& p = *game->getPlayerController();
        const Tactical& t = *game->getTactical();
        return {p.offWhenEnter,
                p.turretCrewOnWhenEnter,
                p.turretCrewOffWhenLeave,
                p.turretManualOnWhenEnter,
                p.getGridOption(),
                p.getMomentumBracketsOption(),
                p.getMouseFlipVertical(),
                p.getFlipMouseRotation(),
                p.getMouseSpeedPercent(),
                p.getJoystickFlipVertical(),
                p.isUnifiedWithTactical(),
                t.getFlipMouseRotation(),
                t.getMouseSpeedPercent(),
                game->getShipSwitch()->getAutoPause()};
    }

    std::string readOption(const std::string& name) const
    {
        // A missing file reads as an empty string, just like an empty one, so a test that cares
        // about the difference has to check existence separately.
        std::ifstream in(config + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string config;
};

TEST_F(OptionsTest, FirstGameCreatesTheOptionFilesEmptyAndTakesTheirDefaults)
{
    enterNewGame();
    for (const char* name : OptionFiles)
    {
        EXPECT_TRUE(std::filesystem::exists(config + "/" + name)) << name;
        EXPECT_EQ(readOption(name), "") << name;
    }
    // The files are empty, so these values can only come from the game itself. The order is that
    // of the fields in LiveOptions.
    const LiveOptions defaults{true, true, true, true, true, true, false, false, 0.0f,
                               false, true, true, 0.0f, true};
    EXPECT_EQ(live(), defaults) << "ship mouse not inverted, tactical rotation inverted, ship switch pauses";
}

TEST_F(OptionsTest, ApplyWritesEveryOptionAndTheNextGameReadsThemBack)
{
    enterNewGame();
    clickButton("InGameMenu/btnOptions");
    // Every control away from its default.
    for (const char* box : {"General/chkCrewControlEnter", "General/chkTurretCrewControlEnter",
                            "General/chkTurretCrewControlLeave", "General/chkTurretManualControlEnter",
                            "General/chk2DGrid", "General/chkMomBrackets", "Mouse/chkUnify"})
        setCheckboxSelected(ShipTab + box, false);
    // Both tabs have a box for the single unify flag, so both are cleared. The tabs then get
    // different speeds (0.4 and 0.6) and opposite rotation flips, which shows up any mix-up
    // between ship and tactical values.
    setCheckboxSelected(TacticalTab + "Mouse/chkUnify", false);
    setCheckboxSelected(ShipTab + "Mouse/chkFlipVert", true);
    setCheckboxSelected(ShipTab + "Mouse/chkFlipRot", true);
    setCheckboxSelected(ShipTab + "Joystick/chkFlipVert", true);
    moveSlider(ShipTab + "Mouse/sldrMouseSpeed", 0.4f);
    setCheckboxSelected(TacticalTab + "Mouse/chkFlipRot", false);
    moveSlider(TacticalTab + "Mouse/sldrMouseSpeed", 0.6f);
    setCheckboxSelected("InGameMenu/Options/Other/chkAutoPauseOnShipSwitch", false);
    clickButton("InGameMenu/Options/btnApply");

    const LiveOptions applied{false, false, false, false, false, false, true, true, 0.4f,
                              true, false, false, 0.6f, false};
    EXPECT_EQ(live(), applied);
    EXPECT_TRUE(isShown("InGameMenu/Options")) << "the panel stays open";
    const std::string ship = readOption("shipConfig.xml");
    // Flags are stored as 0 and 1 in attr1.
    EXPECT_NE(ship.find("<2dGrid attr1=\"0\"/>"), std::string::npos) << ship;
    EXPECT_NE(ship.find("<joystickFlipVertical attr1=\"1\"/>"), std::string::npos) << ship;
    EXPECT_LT(ship.find("offWhenEnter"), ship.find("bUnifyWithTac")) << "the keys in the file's order";

    // The second game uses the same scratch folder but has new objects, so the applied values can
    // only reach them through the files.
    exitGame();
    enterNewGame();
    EXPECT_EQ(live(), applied) << "read back by the next game";
}

TEST_F(OptionsTest, LoadingTheFilesAgainReappliesThemToAFreshController)
{
    enterNewGame();
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the files are loaded.
    std::ofstream(config + "/shipConfig.xml") << "<joystickFlipVertical attr1=\"1\"/><mouseSpeedPercent attr1=\"0.5\"/>";
    std::ofstream(config + "/general.xml") << "<autoPauseWhenShipSwitch attr1=\"0\"/>";
    // Set against the file's value, so that the flag can be true afterwards only if the load put
    // it there.
    game->getPlayerController()->setJoystickFlipVertical(false);
    game->loadConfigFiles(); // as a map change or an in-game load does
    // A second load must end in the same state as one: reading sets the values and does not toggle
    // or add to them.
    game->loadConfigFiles();
    EXPECT_TRUE(game->getPlayerController()->getJoystickFlipVertical());
    // The factor is 1 + 3 x percent, so 0.5 gives 2.5.
    EXPECT_FLOAT_EQ(game->getPlayerController()->getMouseSpeedFactor(), 2.5f);
    EXPECT_FALSE(game->getShipSwitch()->getAutoPause());
}

// A map change and an in-game load each make a new controller, tactical map and ship switch screen at
// their defaults: the option files are read again for them. Each step finds other values in the files
// than the step before, so only a fresh reading can show them.
TEST_F(OptionsTest, AMapChangeAndAnInGameLoadReadTheOptionFilesAgain)
{
    enterNewGame();
    // Writes a full set of options in the files' own format, bypassing the menu, so the running
    // game keeps its old values until something reads the files.
    const auto writeOptions = [this](const LiveOptions& o) {
        const auto flag = [](bool value) { return value ? "1" : "0"; };
        std::ofstream(config + "/shipConfig.xml")
            << "<offWhenEnter attr1=\"" << flag(o.offWhenEnter) << "\"/>\n"
            << "<turretCrewOnWhenEnter attr1=\"" << flag(o.turretCrewOn) << "\"/>\n"
            << "<turretCrewOffWhenLeave attr1=\"" << flag(o.turretCrewOff) << "\"/>\n"
            << "<turretManualOnWhenEnter attr1=\"" << flag(o.turretManual) << "\"/>\n"
            << "<2dGrid attr1=\"" << flag(o.grid) << "\"/>\n"
            << "<momentumBrackets attr1=\"" << flag(o.brackets) << "\"/>\n"
            << "<mouseFlipVertical attr1=\"" << flag(o.flipVertical) << "\"/>\n"
            << "<bFlipMouseRot attr1=\"" << flag(o.flipRotation) << "\"/>\n"
            << "<mouseSpeedPercent attr1=\"" << o.mouseSpeed << "\"/>\n"
            << "<joystickFlipVertical attr1=\"" << flag(o.joystickFlip) << "\"/>\n"
            << "<bUnifyWithTac attr1=\"" << flag(o.unify) << "\"/>\n";
        std::ofstream(config + "/tacticalConfig.xml")
            << "<bFlipMouseRot attr1=\"" << flag(o.tacticalFlip) << "\"/>\n"
            << "<mouseSpeedPercent attr1=\"" << o.tacticalSpeed << "\"/>\n";
        std::ofstream(config + "/general.xml") << "<autoPauseWhenShipSwitch attr1=\"" << flag(o.autoPause) << "\"/>\n";
    };
    // Each set differs from the defaults and from the other in every value the step could carry over.
    const LiveOptions beforeMapChange{false, false, false, false, false, false, true, true, 0.4f,
                                      true, false, false, 0.6f, false};
    const LiveOptions beforeLoad{true, false, true, false, true, false, true, false, 0.8f,
                                 true, false, false, 0.3f, true};

    finishFadeIn();
    // The game is already running on its defaults here, so these values show up in live() only if
    // the map change reads the files.
    writeOptions(beforeMapChange);
    game->requestMapChange("00-palmWorld", false, false);
    // The request only marks the change as pending; running a frame carries it out.
    runFrames(1);
    finishFadeIn();
    ASSERT_TRUE(gameRunning()) << menuMessage();
    ASSERT_FALSE(game->isMapChangePending());
    EXPECT_EQ(live(), beforeMapChange) << "after the map change";

    // The process id keeps test processes running side by side from using the same save name.
    const std::string save = "kv" + std::to_string(::getpid()) + "_options";
    ASSERT_TRUE(game->saveGame(save));
    // Written after the save was made, so the values expected below cannot have come out of the
    // save itself.
    writeOptions(beforeLoad);
    game->openInGameMenu();
    clickButton("InGameMenu/btnLoad");
    auto* list = dynamic_cast<CEGUI::Listbox*>(menuWindow("InGameMenu/Load/lstLoadGames"));
    ASSERT_NE(list, nullptr);
    // A null start item makes the search begin at the top of the list.
    CEGUI::ListboxItem* item = list->findItemWithText(save, nullptr);
    ASSERT_NE(item, nullptr);
    list->setItemSelectState(item, true);
    clickButton("InGameMenu/Load/btnLoadOk");
    // Removed ahead of the assertion, which would leave the test on failure and the save on disk.
    std::filesystem::remove(saveGamePath(save));
    ASSERT_FALSE(game->isInGameMenuOpen()) << "the game was loaded";
    EXPECT_EQ(live(), beforeLoad) << "after the in-game load";
}

TEST_F(OptionsTest, SpeedSliderOnlyPreviewsUntilApply)
{
    enterNewGame();
    game->getPlayerController()->setMouseSpeed(0.2f);
    clickButton("InGameMenu/btnOptions");
    // The label shows the speed factor, not the slider position: 1 + 3 x 0.2 = 1.6, and after the
    // move 1 + 3 x 0.9 = 3.7.
    EXPECT_EQ(windowText(ShipTab + "Mouse/txtMouseSpeed"), "Mouse Speed: 1.6");
    moveSlider(ShipTab + "Mouse/sldrMouseSpeed", 0.9f);
    EXPECT_EQ(windowText(ShipTab + "Mouse/txtMouseSpeed"), "Mouse Speed: 3.7");
    // Moving the slider changes the label alone; the controller keeps 0.2, and closing the panel
    // drops the preview.
    EXPECT_FLOAT_EQ(game->getPlayerController()->getMouseSpeedPercent(), 0.2f);
    clickButton("InGameMenu/Options/btnClose");
    EXPECT_FLOAT_EQ(game->getPlayerController()->getMouseSpeedPercent(), 0.2f);
    EXPECT_FLOAT_EQ(game->getPlayerController()->getMouseSpeedFactor(), 1.6f);
}

TEST_F(OptionsTest, DefaultThenCloseChangesOnlyTheFieldOfView)
{
    enterNewGame();
    PlayerController& player = *game->getPlayerController();
    // These go straight into the live objects, away from their defaults and without touching the
    // files, so a Default that reached the game or wrote a file would be noticed.
    player.offWhenEnter = false;
    player.setGridOption(false);
    player.setMouseFlipVertical(true);
    player.setMouseSpeed(0.7f);
    player.setUnifyWithTactical(false);
    game->getTactical()->setMouseSpeedPercent(0.3f);
    game->getShipSwitch()->setAutoPause(false);
    framework.setFov(95.0f);
    const LiveOptions before = live();
    const std::string shipFile = readOption("shipConfig.xml");

    clickButton("InGameMenu/btnOptions");
    clickButton("InGameMenu/Options/btnDefault");
    EXPECT_FLOAT_EQ(framework.getFov(), 120.0f) << "the field of view applies at once";
    // Default does reset the controls: the slider falls from 0.7 to 0 and the grid box is ticked
    // again, though the game still has the grid off.
    EXPECT_FLOAT_EQ(sliderAt(ShipTab + "Mouse/sldrMouseSpeed"), 0.0f);
    EXPECT_TRUE(isCheckboxSelected(ShipTab + "General/chk2DGrid"));
    clickButton("InGameMenu/Options/btnClose");

    // Only the field of view went past the controls. The other values wait for Apply, and Close
    // throws them away.
    EXPECT_EQ(live(), before);
    EXPECT_FLOAT_EQ(framework.getFov(), 120.0f);
    EXPECT_EQ(readOption("shipConfig.xml"), shipFile) << "nothing written without Apply";
}

TEST_F(OptionsTest, OptionsThatCannotBeKeptAreToldOnScreenAndInTheLog)
{
    enterNewGame();
    // An ordinary file stands where the folder should be, so no file can be opened beneath it,
    // whatever rights the test runs with.
    const std::string blocked = scratchFolder() + "/NotAFolder";
    std::ofstream(blocked) << "x";
    // Switched only after the game has started, so the start itself works with a usable folder and
    // just the Apply below fails.
    GameStateMenuTestAccess::setConfigFolder(*game, blocked);
    clickButton("InGameMenu/btnOptions");
    setCheckboxSelected(ShipTab + "Joystick/chkFlipVert", true);
    // Created right before Apply, so the text it collects belongs to the failed save and not to
    // the start of the game.
    LogText log;
    clickButton("InGameMenu/Options/btnApply");
    EXPECT_TRUE(game->getPlayerController()->getJoystickFlipVertical()) << "applied for this game all the same";
    EXPECT_NE(game->getWorldManager()->getMessage(1).find("could not be saved"), std::string::npos)
        << game->getWorldManager()->getMessage(1);
    EXPECT_TRUE(log.has("shipConfig.xml")) << log.text;
}

TEST_F(OptionsTest, FieldOfViewReachesTheCamerasOnlyFromTheShipAndTacticalModes)
{
    enterNewGame();
    OmniCam* ship = game->getPlayerController()->getShipCam();
    Ogre::Camera* map = game->getTactical()->getCamera();
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(map, nullptr);
    struct Case
    {
        int mode;
        float fov;
        bool applied;
    };
    // Every case has its own angle, so a value left from the case before cannot pass for a new
    // one. The menu case comes last and must leave the cameras at what the tactical case set.
    const Case cases[] = {{GAME_MODE_SHIP, 90.0f, true},
                          {GAME_MODE_TACTICAL, 140.0f, true},
                          {GAME_MODE_IN_GAME_MENU, 60.0f, false}};
    for (const Case& c : cases)
    {
        const float shipBefore = ship->getFovY();
        // The mode is set directly, without opening a screen, so that the mode alone decides the
        // outcome.
        GameStateMenuTestAccess::setMode(*game, c.mode);
        framework.setFov(c.fov);
        game->applyFovToCameras();
        // Holds in the refused case too, since both cameras then keep the same earlier angle.
        EXPECT_NEAR(map->getFOVy().valueDegrees(), ship->getFovY(), 1e-3) << "mode " << c.mode;
        // The camera takes half the chosen angle divided by the aspect ratio: at a ratio of 1.5,
        // for example, 90 would give 30 degrees.
        if (c.applied)
            EXPECT_NEAR(ship->getFovY(), c.fov / 2.0f / framework.getAspectRatio(), 1e-3) << "mode " << c.mode;
        else
            EXPECT_FLOAT_EQ(ship->getFovY(), shipBefore) << "mode " << c.mode;
    }
}

} // namespace
