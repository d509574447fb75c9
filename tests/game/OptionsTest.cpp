// The running game's options through the headless game: the files a first game creates, Apply and the files
// read back by the next game, the speed preview, Default, and options that cannot be kept.
#include <fstream>

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/InGameMenuTestSupport.h"
#include "game/PlayerController.h"
#include "game/ShipSwitch.h"
#include "tactical/Tactical.h"
#include "world/WorldManager.h"

using namespace kvtest;

namespace {

const char* const OptionFiles[] = {"shipConfig.xml", "tacticalConfig.xml", "general.xml"};

// What the options put into the game, to compare before and after.
struct LiveOptions
{
    bool offWhenEnter, turretCrewOn, turretCrewOff, turretManual, grid, brackets, flipVertical, flipRotation;
    float mouseSpeed;
    bool joystickFlip, unify, tacticalFlip;
    float tacticalSpeed;
    bool autoPause;

    bool operator==(const LiveOptions& o) const
    {
        return offWhenEnter == o.offWhenEnter && turretCrewOn == o.turretCrewOn && turretCrewOff == o.turretCrewOff &&
               turretManual == o.turretManual && grid == o.grid && brackets == o.brackets &&
               flipVertical == o.flipVertical && flipRotation == o.flipRotation && mouseSpeed == o.mouseSpeed &&
               joystickFlip == o.joystickFlip && unify == o.unify && tacticalFlip == o.tacticalFlip &&
               tacticalSpeed == o.tacticalSpeed && autoPause == o.autoPause;
    }
};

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
        GameStateMenuTestAccess::setConfigFolder(*game, config);
        setLaunch(LAUNCH_NEW_GAME);
        enterGame();
        ASSERT_NE(game->getPlayerController(), nullptr);
        ASSERT_NE(game->getTactical(), nullptr);
        ASSERT_NE(game->getShipSwitch(), nullptr);
        framework.guiSystem->getDefaultGUIContext().setRootWindow(framework.inGameMenuRoot);
    }

    LiveOptions live() const
    {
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
    EXPECT_NE(ship.find("<2dGrid attr1=\"0\"/>"), std::string::npos) << ship;
    EXPECT_NE(ship.find("<joystickFlipVertical attr1=\"1\"/>"), std::string::npos) << ship;
    EXPECT_LT(ship.find("offWhenEnter"), ship.find("bUnifyWithTac")) << "the keys in the file's order";

    exitGame();
    enterNewGame();
    EXPECT_EQ(live(), applied) << "read back by the next game";
}

TEST_F(OptionsTest, LoadingTheFilesAgainReappliesThemToAFreshController)
{
    enterNewGame();
    std::ofstream(config + "/shipConfig.xml") << "<joystickFlipVertical attr1=\"1\"/><mouseSpeedPercent attr1=\"0.5\"/>";
    std::ofstream(config + "/general.xml") << "<autoPauseWhenShipSwitch attr1=\"0\"/>";
    game->getPlayerController()->setJoystickFlipVertical(false);
    game->loadConfigFiles(); // as a map change or an in-game load does
    game->loadConfigFiles();
    EXPECT_TRUE(game->getPlayerController()->getJoystickFlipVertical());
    EXPECT_FLOAT_EQ(game->getPlayerController()->getMouseSpeedFactor(), 2.5f);
    EXPECT_FALSE(game->getShipSwitch()->getAutoPause());
}

TEST_F(OptionsTest, SpeedSliderOnlyPreviewsUntilApply)
{
    enterNewGame();
    game->getPlayerController()->setMouseSpeed(0.2f);
    clickButton("InGameMenu/btnOptions");
    EXPECT_EQ(windowText(ShipTab + "Mouse/txtMouseSpeed"), "Mouse Speed: 1.6");
    moveSlider(ShipTab + "Mouse/sldrMouseSpeed", 0.9f);
    EXPECT_EQ(windowText(ShipTab + "Mouse/txtMouseSpeed"), "Mouse Speed: 3.7");
    EXPECT_FLOAT_EQ(game->getPlayerController()->getMouseSpeedPercent(), 0.2f);
    clickButton("InGameMenu/Options/btnClose");
    EXPECT_FLOAT_EQ(game->getPlayerController()->getMouseSpeedPercent(), 0.2f);
    EXPECT_FLOAT_EQ(game->getPlayerController()->getMouseSpeedFactor(), 1.6f);
}

TEST_F(OptionsTest, DefaultThenCloseChangesOnlyTheFieldOfView)
{
    enterNewGame();
    PlayerController& player = *game->getPlayerController();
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
    EXPECT_FLOAT_EQ(sliderAt(ShipTab + "Mouse/sldrMouseSpeed"), 0.0f);
    EXPECT_TRUE(isCheckboxSelected(ShipTab + "General/chk2DGrid"));
    clickButton("InGameMenu/Options/btnClose");

    EXPECT_EQ(live(), before);
    EXPECT_FLOAT_EQ(framework.getFov(), 120.0f);
    EXPECT_EQ(readOption("shipConfig.xml"), shipFile) << "nothing written without Apply";
}

TEST_F(OptionsTest, OptionsThatCannotBeKeptAreToldOnScreenAndInTheLog)
{
    enterNewGame();
    const std::string blocked = scratchFolder() + "/NotAFolder";
    std::ofstream(blocked) << "x";
    GameStateMenuTestAccess::setConfigFolder(*game, blocked);
    clickButton("InGameMenu/btnOptions");
    setCheckboxSelected(ShipTab + "Joystick/chkFlipVert", true);
    LogText log;
    clickButton("InGameMenu/Options/btnApply");
    EXPECT_TRUE(game->getPlayerController()->getJoystickFlipVertical()) << "applied for this game all the same";
    EXPECT_NE(game->getWorldManager()->getMessage(1).find("could not be saved"), std::string::npos)
        << game->getWorldManager()->getMessage(1);
    EXPECT_TRUE(log.has("shipConfig.xml")) << log.text();
}

} // namespace
