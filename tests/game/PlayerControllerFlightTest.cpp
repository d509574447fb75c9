// Flight input of the player controller: pointer steering, the throttle, the mouse options and the
// ship-loss delay.
#include <rapidxml/rapidxml.hpp>

#include <OgreMath.h>

#include "PlayerControllerFixture.h"
#include "app/OgreFramework.h"
#include "game/ShipCam.h"
#include "weapons/Turret.h"
#include "common/StringId.h"
#include "game/ShipHud.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"

using namespace playertest;
using Ogre::Vector3;

namespace {

// The yaw rate a turn command asked for, read back through the flight model: with the ship already
// turning right at its full rate, the request is the difference to the asked rate.
float askedYawRight(Ship* ship)
{
    const float full = Ogre::Math::DegreesToRadians(ship->getMaxYawRate());
    return full - ship->getTurnRequest().y / ship->getFrameTime();
}

// A joystick the framework reports; the controller reads its axes through the game state's handler.
class StandingStick : public OIS::JoyStick
{
public:
    StandingStick() : OIS::JoyStick("test", false, 0, nullptr) {}
    void setBuffered(bool) override {}
    void capture() override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}
};

// The positive rate a turn command asked for on one axis, read back as for the yaw above: the ship already
// turns that way at the given rate, faster than asked.
float askedPositive(Ship* ship, int axis, float turningDegrees)
{
    const float turning = Ogre::Math::DegreesToRadians(turningDegrees);
    return ship->getTurnRequest()[axis] / ship->getFrameTime() + turning;
}

} // namespace

class PlayerFlightTest : public PlayerControllerFixture
{
};

TEST_F(PlayerFlightTest, PointerSteersOnlyOutsideTheEightPercentDeadZone)
{
    Ship* own = spawn("Own", "kvFighter", "player", Vector3::ZERO);
    PlayerController& player = makeController(true);
    ASSERT_EQ(player.getShip(), own);
    player.setStartMouseMode();
    ASSERT_EQ(player.getMouseMode(), SHIP_MOUSE_MANEUVER);

    const float half = player.getWindowWidth() / 2.0f;
    const int centreY = player.getWindowHeight() / 2;
    struct Case
    {
        float share;
        bool yaws;
    };
    for (const Case& c : {Case{0.07f, false}, Case{0.09f, true}})
    {
        SCOPED_TRACE(c.share);
        own->setFrameTime(1.0f / 60.0f);
        own->applyTurning(); // clears the last request
        own->setAngularVelocity(0.0f, -Ogre::Math::DegreesToRadians(own->getMaxYawRate()), 0.0f);
        const int x = static_cast<int>(half + c.share * half);
        player.mouseMoved(x, centreY, 0, 0, 0);
        player.update(1.0f / 60.0f);
        if (c.yaws)
            EXPECT_NEAR(askedYawRight(own) / Ogre::Math::DegreesToRadians(own->getMaxYawRate()),
                        (x - half) / half, 1e-3f);
        else
            EXPECT_EQ(own->getTurnRequest().y, 0.0f);
    }
}

TEST_F(PlayerFlightTest, ThrottleChangesSixtyUnitsASecondAtAnyFrameRate)
{
    Ship* own = spawn("Own", "kvFighter", "player", Vector3::ZERO);
    PlayerController& player = makeController(true);
    keys.hold(OIS::KC_EQUALS);
    for (int framesPerSecond : {30, 60, 144})
    {
        SCOPED_TRACE(framesPerSecond);
        own->setTargetForwardSpeed(0.0f);
        for (int i = 0; i < framesPerSecond; ++i)
        {
            player.update(1.0f / framesPerSecond);
            player.pollHeldKeys(keys);
        }
        EXPECT_NEAR(own->getTargetForwardSpeed(), -60.0f, 0.01f) << "one second held, forward is negative";
    }
    keys.releaseAll();
    keys.hold(OIS::KC_MINUS);
    player.pollHeldKeys(keys);
    EXPECT_NEAR(own->getTargetForwardSpeed(), -60.0f + 60.0f / 144.0f, 0.01f);
}

TEST_F(PlayerFlightTest, ShipConfigSetsEveryOption)
{
    spawn("Own", "kvFighter", "player", Vector3::ZERO);
    PlayerController& player = makeController(true);
    // Every element away from its default, so a misspelt name shows.
    char text[] = "<shipConfig>"
                  "<offWhenEnter attr1=\"0\"/><turretCrewOnWhenEnter attr1=\"0\"/>"
                  "<turretCrewOffWhenLeave attr1=\"0\"/><turretManualOnWhenEnter attr1=\"0\"/>"
                  "<2dGrid attr1=\"0\"/><momentumBrackets attr1=\"0\"/>"
                  "<mouseFlipVertical attr1=\"1\"/><bFlipMouseRot attr1=\"1\"/>"
                  "<mouseSpeedPercent attr1=\"0.5\"/><joystickFlipVertical attr1=\"1\"/>"
                  "<bUnifyWithTac attr1=\"0\"/></shipConfig>";
    rapidxml::xml_document<char> document;
    document.parse<0>(text);
    player.readShipConfig(document.first_node());
    EXPECT_FALSE(player.offWhenEnter);
    EXPECT_FALSE(player.turretCrewOnWhenEnter);
    EXPECT_FALSE(player.turretCrewOffWhenLeave);
    EXPECT_FALSE(player.turretManualOnWhenEnter);
    EXPECT_FALSE(player.getGridOption());
    EXPECT_FALSE(player.getMomentumBracketsOption());
    EXPECT_TRUE(player.getMouseFlipVertical());
    EXPECT_TRUE(player.getFlipMouseRotation());
    EXPECT_FLOAT_EQ(player.getMouseSpeedPercent(), 0.5f);
    EXPECT_FLOAT_EQ(player.getMouseSpeedFactor(), 2.5f);
    EXPECT_TRUE(player.getJoystickFlipVertical());
    EXPECT_FALSE(player.isUnifiedWithTactical());

    // Missing elements give the defaults; a speed outside the slider's range is held to it.
    char sparse[] = "<shipConfig><mouseSpeedPercent attr1=\"-4\"/></shipConfig>";
    rapidxml::xml_document<char> sparseDocument;
    sparseDocument.parse<0>(sparse);
    player.readShipConfig(sparseDocument.first_node());
    EXPECT_TRUE(player.offWhenEnter);
    EXPECT_TRUE(player.getGridOption());
    EXPECT_FALSE(player.getMouseFlipVertical());
    EXPECT_TRUE(player.isUnifiedWithTactical());
    EXPECT_FLOAT_EQ(player.getMouseSpeedFactor(), 1.0f);
}

TEST_F(PlayerFlightTest, NoInputReachesAnyShipDuringTheLossDelay)
{
    Ship* lost = spawn("Lost", "kvFighter", "player", Vector3::ZERO);
    Ship* spare = spawn("Spare", "kvFighter", "player", Vector3(500, 0, 0));
    PlayerController& player = makeController(true);
    ASSERT_EQ(player.getShip(), lost);

    EXPECT_FALSE(player.checkDefeat(lost)) << "another ship remains";
    EXPECT_EQ(player.getShip(), nullptr);
    EXPECT_FALSE(player.areControlsEnabled());

    keys.hold(OIS::KC_EQUALS);
    const float before = spare->getTargetForwardSpeed();
    for (int i = 0; i < 11; ++i) // 1.83 s: still inside the 2 s delay
    {
        player.keyPressed(keys);
        player.mouseMoved(0, 0, 40, 40, 0);
        player.mousePressed(2);
        player.joystickButtonPressed(0);
        frame(1.0f / 6.0f);
    }
    EXPECT_EQ(player.getShip(), nullptr);
    EXPECT_FLOAT_EQ(spare->getTargetForwardSpeed(), before);
    EXPECT_FALSE(player.isDefeated());

    frame(0.25f);
    EXPECT_EQ(player.getShip(), spare) << "the next switchable ship is taken once the delay is over";
    EXPECT_TRUE(player.areControlsEnabled());
    EXPECT_EQ(world->getMessage(1), "Ship changed...");
    frame(0.5f);
    EXPECT_LT(spare->getTargetForwardSpeed(), before) << "the held key now reaches the new ship";
}

TEST_F(PlayerFlightTest, AWorldWithoutAPlayerShipLeavesTheControllerShiplessButWhole)
{
    spawn("Raider", "kvFighter", "pirates", Vector3(0, 0, -300));
    PlayerController& player = makeController(false);
    ASSERT_EQ(player.getShip(), nullptr);

    // Every key alone, with Shift and with Ctrl, the mouse, the joystick and the screen changes.
    for (int code = 1; code < 256; ++code)
        for (int modifier = 0; modifier < 3; ++modifier)
        {
            keys.releaseAll();
            keys.setShift(modifier == 1);
            keys.setCtrl(modifier == 2);
            keys.hold(static_cast<OIS::KeyCode>(code));
            player.keyPressed(keys);
            player.pollHeldKeys(keys);
        }
    for (int button = 1; button <= 3; ++button)
    {
        player.mousePressed(button);
        player.mouseReleased(button);
        player.joystickButtonPressed(button - 1);
        player.joystickButtonReleased(button - 1);
    }
    player.mouseMoved(100, 100, 5, 5, 1);
    player.saveModes();
    player.leaveForShipSwitch();
    player.enterShipMode();
    player.restorePlayerShipControl();
    player.toggleCrewControl();
    player.cancelCurrentOrder();
    player.update(1.0f / 60.0f);
    EXPECT_EQ(player.getShip(), nullptr);
    EXPECT_FALSE(player.isDefeated());
}

TEST_F(PlayerFlightTest, JoystickSteersTheShipOrTheMannedTurret)
{
    OgreFramework framework; // a bare one: it only reports the joystick
    StandingStick stick;
    framework.joystick = &stick;
    Ship* hauler = spawn("Hauler", "kvTransport", "player", Vector3::ZERO);
    PlayerController& player = makeController(true);
    ASSERT_TRUE(player.isJoystickPresent());
    player.setStartMouseMode();
    ASSERT_EQ(player.getMouseMode(), SHIP_MOUSE_GUI) << "with a joystick the pointer stays free";

    // Full pitch asks 1 rad/s; the roll axis needs 2000 more than the others' dead zone.
    hauler->setTurnRates(90.0f, 180.0f, 90.0f); // room above 1 rad/s to read the asked rate back
    hauler->setFrameTime(1.0f / 60.0f);
    hauler->applyTurning();
    hauler->setAngularVelocity(Ogre::Math::DegreesToRadians(180.0f), 0.0f, 0.0f);
    player.joystickAxisMoved(0, 28767.0f);
    player.joystickAxisMoved(2, 4000.0f);
    player.update(1.0f / 60.0f);
    EXPECT_NEAR(askedPositive(hauler, 0, 180.0f), 1.0f, 1e-3f);
    EXPECT_EQ(hauler->getTurnRequest().z, 0.0f) << "4000 is inside the roll dead zone";

    // A manned turret is in manual mode; the stick aims it and the turret camera follows its sight,
    // until the mouse takes the aim back.
    player.enterTurretView();
    ASSERT_NE(player.getTurret(), nullptr);
    ASSERT_EQ(player.getTurret()->getMode(), TURRET_MODE_MANUAL);
    player.joystickAxisMoved(2, 0.0f);
    player.update(1.0f / 60.0f);
    EXPECT_TRUE(player.getShipCam()->isTurretSight());
    player.mouseMoved(10, 10, 4, 0, 0);
    EXPECT_FALSE(player.getShipCam()->isTurretSight());
    player.joystickAxisMoved(0, 100.0f); // at rest: the mouse keeps the aim
    player.update(1.0f / 60.0f);
    EXPECT_FALSE(player.getShipCam()->isTurretSight());
    framework.joystick = nullptr;
}

// The fade-in that starts a game ends by entering ship mode, which restores the saved mouse mode: the start
// mode must survive it, or the right button would not fire until the player pressed Ctrl.
TEST_F(PlayerFlightTest, TheStartMouseModeOutlastsTheEntryIntoShipMode)
{
    spawn("Own", "kvFighter", "player", Vector3::ZERO);
    PlayerController& player = makeController(true);
    player.setStartMouseMode();
    player.enterShipMode();
    EXPECT_EQ(player.getMouseMode(), SHIP_MOUSE_MANEUVER);
}
