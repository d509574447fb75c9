// The README's tables of flying keys and mouse buttons, checked against the controller: every row is
// pressed on a fresh carrier and must do what the row says, and the README lists exactly these rows.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <OgreCamera.h>
#include <OgreSceneManager.h>

#include "PlayerControllerFixture.h"
#include "common/StringId.h"
#include "game/ShipCam.h"
#include "game/ShipHud.h"
#include "ships/Afterburner.h"
#include "ships/GravityDrive.h"
#include "ships/Ship.h"
#include "support/HeadlessEngine.h"
#include "weapons/Hangar.h"
#include "world/Gate.h"
#include "weapons/Missile.h"
#include "world/MissilePool.h"
#include "world/WorldManager.h"

namespace fs = std::filesystem;
using namespace playertest;
using Ogre::Vector3;

namespace {

// Reads a ShipCam member that outside code may not name. The member pointer is formed through the
// derived class, but its type belongs to ShipCam, so it can be applied to any camera. No
// CameraInput object is ever created.
struct CameraInput : ShipCam
{
    static int wheel(const ShipCam& camera) { return camera.*(&CameraInput::mouseWheel); }
};

// The rows of the README's section on flying: key (or mouse) cell, when, action.
std::vector<std::string> readmeRows()
{
    // The game folder links its data from the source tree, where the README lives.
    const fs::path source = fs::canonical(fs::path(kvtest::gameDir()) / "Data").parent_path().parent_path();
    // If the file cannot be opened, the loop reads nothing and the row list stays empty, which
    // makes the comparison with the bindings fail.
    std::ifstream file(source / "README.md");
    std::vector<std::string> rows;
    bool inSection = false;
    for (std::string line; std::getline(file, line);)
    {
        // Any level-two heading switches the flag, so the section ends at the next one, while a
        // "### " heading does not match. Rows must start with a pipe and a space; a separator line
        // starting "|-" is therefore passed over, and the two header rows are excluded by their
        // first cell.
        if (line.rfind("## ", 0) == 0)
            inSection = line == "## Flying: keys and mouse";
        else if (inSection && line.rfind("| ", 0) == 0 && line.rfind("| Key |", 0) != 0 &&
                 line.rfind("| Mouse |", 0) != 0)
            rows.push_back(line);
    }
    return rows;
}

class KeyProbe;

// One README row and the check that proves it. The row text must equal the README line character
// for character, because the last test compares the two. The record is the ship the player flies;
// a row overrides it when the carrier does not suit the check.
struct Binding
{
    const char* row;
    std::function<void(KeyProbe&)> check;
    const char* record = "kvCarrier";
};

// Runs one binding per test on a newly built world. The using declarations make two protected
// fixture members public, since the checks are free lambdas and not members of the class.
class KeyProbe : public PlayerControllerFixture, public ::testing::WithParamInterface<Binding>
{
public:
    using PlayerControllerFixture::controller;
    using PlayerControllerFixture::world;

    void SetUp() override
    {
        PlayerControllerFixture::SetUp();
        own = spawn("Own", GetParam().record, "player", Vector3::ZERO);
        wing = spawn("Wing", "kvFighter", "player", Vector3(300, 0, 0));
        raider = spawn("Raider", "kvFighter", "pirates", Vector3(0, -150, -400));
        // Makes the raider an attacker of the player's ship, which the `R` row relies on; the `T`
        // row clears it again.
        raider->setTarget(own);
        makeController(true);
        controller->setStartMouseMode();
        own->setFrameTime(1.0f / 60.0f);
        // The first update gives the controller a frame length of 1/60 s, from which a later poll
        // takes its throttle step.
        controller->update(1.0f / 60.0f);
        // No frame is rendered here, so the node transforms are brought up to date by hand before
        // a check looks for objects on the screen.
        scene->getRootSceneNode()->_update(true, false);
    }

    // Sends one key event and leaves the keyboard empty. The modifiers are set after releaseAll,
    // which would clear them; an empty code list with ctrl set stands for pressing Ctrl alone.
    void press(std::initializer_list<OIS::KeyCode> codes, bool shift = false, bool ctrl = false)
    {
        keys.releaseAll();
        keys.setShift(shift);
        keys.setCtrl(ctrl);
        for (OIS::KeyCode code : codes)
            keys.hold(code);
        controller->keyPressed(keys);
        keys.releaseAll();
    }
    // Polls once, the equivalent of one frame with the key down. The key stays in the set until
    // the next press or hold, but has no effect without another poll.
    void hold(OIS::KeyCode code)
    {
        keys.releaseAll();
        keys.hold(code);
        controller->pollHeldKeys(keys);
    }
    std::string message() const { return world->getMessage(1); }
    // Moves the pointer onto a world point. The projected coordinates run from -1 to 1, with y
    // pointing up, while window pixels count down from the top. A projected (0.5, 0.5) thus lands
    // at 0.75 of the width and 0.25 of the height.
    void pointAt(const Vector3& point)
    {
        Ogre::Camera* camera = controller->getShipCam()->getCamera();
        const Vector3 screen = camera->getProjectionMatrix() * (camera->getViewMatrix() * point);
        controller->mouseMoved(static_cast<int>((screen.x + 1.0f) / 2.0f * controller->getWindowWidth()),
                               static_cast<int>((1.0f - screen.y) / 2.0f * controller->getWindowHeight()), 0, 0, 0);
    }
    // Two gates in line ahead, both gravity hops: the nearer is the next hop on the way to the farther.
    Gate* farGate()
    {
        Gate* nearer = nullptr;
        // The order matters: the first gate made is the one returned, so 5000 must come before
        // 10000. Negative z is ahead of the ship.
        for (float distance : {5000.0f, 10000.0f})
        {
            const std::string name = "Hop" + std::to_string(static_cast<int>(distance));
            Gate* gate = world->spawnGate(name, name, hashString("player"), Vector3(0, 0, -distance),
                                          Ogre::Quaternion::IDENTITY, hashString("gate"));
            gate->setGravityHop(true);
            if (!nearer)
                nearer = gate;
        }
        return nearer;
    }

    Ship* own = nullptr;
    Ship* wing = nullptr;
    Ship* raider = nullptr;
};

const Binding kBindings[] = {
    {"| `W` `S` | held, crew off | thrust forward, backward |",
     [](KeyProbe& p) {
         // Forward is negative z. The opposite key must turn the sign round on its own poll, with
         // nothing reset in between; the next two rows work the same way on y and x.
         p.hold(OIS::KC_W);
         EXPECT_LT(p.own->getThrustRequest().z, 0.0f);
         p.hold(OIS::KC_S);
         EXPECT_GT(p.own->getThrustRequest().z, 0.0f);
     }},
    {"| `Q` `E` | held, crew off | thrust up, down |",
     [](KeyProbe& p) {
         p.hold(OIS::KC_Q);
         EXPECT_GT(p.own->getThrustRequest().y, 0.0f);
         p.hold(OIS::KC_E);
         EXPECT_LT(p.own->getThrustRequest().y, 0.0f);
     }},
    {"| `A` `D` | held, crew off | thrust left, right |",
     [](KeyProbe& p) {
         p.hold(OIS::KC_A);
         EXPECT_LT(p.own->getThrustRequest().x, 0.0f);
         p.hold(OIS::KC_D);
         EXPECT_GT(p.own->getThrustRequest().x, 0.0f);
     }},
    {"| `Z` `C` | held, crew off | roll left, right |",
     [](KeyProbe& p) {
         p.hold(OIS::KC_Z);
         // The z axis points backward, so a positive turn about it is counter-clockwise as seen by
         // the pilot, a roll to the left.
         EXPECT_GT(p.own->getTurnRequest().z, 0.0f);
         p.hold(OIS::KC_C);
         EXPECT_LT(p.own->getTurnRequest().z, 0.0f);
     }},
    {"| `-` `=` | held, crew off | throttle down, up (60 units a second) |",
     [](KeyProbe& p) {
         p.hold(OIS::KC_EQUALS);
         // 60 units a second over 1/60 s is 1 unit per poll. From 0 one `=` gives -1, then two
         // polls of `-` give 0 and 1, so the throttle passes through zero into reverse.
         EXPECT_FLOAT_EQ(p.own->getTargetForwardSpeed(), -1.0f) << "one frame at 60 a second";
         p.hold(OIS::KC_MINUS);
         p.hold(OIS::KC_MINUS);
         EXPECT_FLOAT_EQ(p.own->getTargetForwardSpeed(), 1.0f);
     }},
    {"| `Tab` | held, crew off | afterburner |",
     [](KeyProbe& p) {
         // A failed ASSERT only leaves the lambda, which is enough here because the test body does
         // nothing after it.
         ASSERT_NE(p.own->getAfterburner(), nullptr);
         p.hold(OIS::KC_TAB);
         EXPECT_TRUE(p.own->getAfterburner()->isActive());
     },
     "kvFighter"},
    {"| `X` | held, crew off | secondary weapons fire |",
     [](KeyProbe& p) {
         p.hold(OIS::KC_X);
         EXPECT_TRUE(p.own->isSecondaryFire());
         // Polls with no bound key down: firing has to stop on the first poll that no longer finds
         // `X` held.
         p.hold(OIS::KC_UNASSIGNED);
         EXPECT_FALSE(p.own->isSecondaryFire());
     }},
    {"| `Backspace` | crew off | full throttle |",
     [](KeyProbe& p) {
         p.press({OIS::KC_BACK});
         EXPECT_FLOAT_EQ(p.own->getTargetForwardSpeed(), -p.own->getMaxSpeed());
         // Only the start of the message is compared, as the rest depends on the ship's speed.
         EXPECT_EQ(p.message().rfind("Speed set to ", 0), 0u);
     }},
    {"| `F` | crew off | smart thrust (flight assist) on or off |",
     [](KeyProbe& p) {
         const bool before = p.own->isFlightAssist();
         p.press({OIS::KC_F});
         EXPECT_NE(p.own->isFlightAssist(), before);
         EXPECT_EQ(p.message(), before ? "Smart thrust OFF..." : "Smart thrust ON...");
     }},
    {"| `\\` | | main engines to 0 |",
     [](KeyProbe& p) {
         // Starts from a speed other than 0, so that the key has something to change.
         p.own->setTargetSpeed(50.0f);
         p.press({OIS::KC_BACKSLASH});
         EXPECT_EQ(p.own->getTargetForwardSpeed(), 0.0f);
         EXPECT_EQ(p.message(), "Main engines set to 0");
     }},
    {"| arrow keys | held | turn the camera |",
     [](KeyProbe& p) {
         for (OIS::KeyCode arrow : {OIS::KC_LEFT, OIS::KC_RIGHT, OIS::KC_UP, OIS::KC_DOWN})
         {
             p.hold(arrow);
             EXPECT_NE(p.controller->getShipCam()->getRates(), Vector3::ZERO) << arrow;
             // Clears the rates, or the next arrow would pass on the motion left by the one
             // before.
             p.controller->getShipCam()->stopMotion();
         }
     }},
    {"| `Ctrl` | | next mouse mode (GUI, MANEUVER, LOOK; ROTATE in the orbital view) |",
     [](KeyProbe& p) {
         ASSERT_EQ(p.controller->getMouseMode(), SHIP_MOUSE_MANEUVER);
         p.press({}, false, true);
         EXPECT_EQ(p.controller->getMouseMode(), SHIP_MOUSE_GUI);
         p.press({}, false, true);
         EXPECT_EQ(p.controller->getMouseMode(), SHIP_MOUSE_MANEUVER);
     }},
    {"| `F1` `F2` `F3` `F4` `F5` | | cockpit, chase, orbital, turret (again: next turret), command view (again: "
     "next turret group) |",
     [](KeyProbe& p) {
         const std::pair<OIS::KeyCode, const char*> views[] = {{OIS::KC_F2, "CHASE"},
                                                               {OIS::KC_F3, "ORBITAL"},
                                                               {OIS::KC_F1, "COCKPIT"},
                                                               {OIS::KC_F4, "TURRET"},
                                                               {OIS::KC_F5, "COMMAND"}};
         for (const auto& [key, name] : views)
         {
             p.press({key});
             EXPECT_EQ(p.message(), std::string("Camera mode set to ") + name + "...");
         }
         // The loop ended in the command view, so this press only enters the turret view and the
         // one after it counts as "again".
         p.press({OIS::KC_F4});
         Turret* first = p.controller->getTurret();
         p.press({OIS::KC_F4});
         EXPECT_NE(p.controller->getTurret(), first) << "again: the next turret";
     }},
    {"| `R` | | target the nearest ship attacking you |",
     [](KeyProbe& p) {
         p.press({OIS::KC_R});
         EXPECT_EQ(p.own->getTarget(), p.raider);
         EXPECT_EQ(p.message(), "Target is now: Raider");
     }},
    {"| `T` | | target the nearest hostile ship |",
     [](KeyProbe& p) {
         // With nobody attacking, the raider can only be found because it is hostile.
         p.raider->setTarget(nullptr);
         p.press({OIS::KC_T});
         EXPECT_EQ(p.own->getTarget(), p.raider);
     }},
    {"| `M` | | target the nearest missile coming at you |",
     [](KeyProbe& p) {
         MissileFiring firing;
         firing.launcher = p.raider;
         firing.target = p.own;
         Missile* missile = p.world->launchMissile(hashString("kvMissile"), firing);
         ASSERT_NE(missile, nullptr);
         p.press({OIS::KC_M});
         EXPECT_EQ(p.own->getTarget(), static_cast<PhysicalObject*>(missile));
     }},
    {"| `]` `[` | | next, previous object as target |",
     [](KeyProbe& p) {
         // The expected order comes from the world's own list, so the check covers the stepping
         // and not the sorting. With no target set, `]` starts at entry 0, then goes to 1, and `[`
         // returns to 0.
         const WorldManager::ObjectList list = p.world->collectObjects(p.own, false);
         ASSERT_GE(list.size(), 2u);
         p.press({OIS::KC_RBRACKET});
         EXPECT_EQ(p.own->getTarget(), list[0]);
         p.press({OIS::KC_RBRACKET});
         EXPECT_EQ(p.own->getTarget(), list[1]);
         p.press({OIS::KC_LBRACKET});
         EXPECT_EQ(p.own->getTarget(), list[0]);
     }},
    {"| `G` | crew off | next gravity-drive hop as target |",
     [](KeyProbe& p) {
         Gate* gate = p.farGate();
         p.press({OIS::KC_G});
         // The gate at 5000 is expected, not the one at 10000, since the route to the farther one
         // passes it.
         EXPECT_EQ(p.own->getTarget(), gate);
     }},
    {"| `L` | | launch fighters |",
     [](KeyProbe& p) {
         ASSERT_TRUE(p.own->hasHangar());
         p.press({OIS::KC_L});
         // Only the request is read, so no frame has to run and no fighter has to leave.
         EXPECT_TRUE(p.own->getHangar()->isLaunchRequested());
     }},
    {"| `V` `B` | maps that allow it | next, previous ship of your fleet |",
     [](KeyProbe& p) {
         p.press({OIS::KC_V});
         EXPECT_EQ(p.controller->getShip(), p.wing);
         p.press({OIS::KC_B});
         EXPECT_EQ(p.controller->getShip(), p.own);
     }},
    {"| `Shift`+`H` | | hide or show the HUD |",
     [](KeyProbe& p) {
         // The HUD starts hidden; the game shows it on entering ship mode.
         p.controller->enterShipMode();
         ASSERT_TRUE(p.controller->getHud()->isActive());
         p.press({OIS::KC_H});
         EXPECT_TRUE(p.controller->getHud()->isActive()) << "H alone";
         p.press({OIS::KC_H}, true);
         EXPECT_FALSE(p.controller->getHud()->isActive());
         p.press({OIS::KC_H}, true);
         EXPECT_TRUE(p.controller->getHud()->isActive());
     }},
    {"| `Shift`+`Backspace` | crew off | throttle to the gravity drive's engage speed |",
     [](KeyProbe& p) {
         p.press({OIS::KC_BACK}, true);
         EXPECT_EQ(p.message(), "Speed set to gravity drive engage speed");
     }},
    {"| `Shift`+`G` | crew off | gravity drive on toward the target, or off |",
     [](KeyProbe& p) {
         // The drive needs a target to head for, so the gate is set before the key is pressed.
         p.own->setTarget(p.farGate());
         p.press({OIS::KC_G}, true);
         EXPECT_TRUE(p.own->getGravityDrive()->isActive());
         p.own->getGravityDrive()->stop();
     }},
    {"| `Shift`+`L` | | launch all fighters |",
     [](KeyProbe& p) {
         p.press({OIS::KC_L}, true);
         EXPECT_TRUE(p.own->getHangar()->isLaunchAllRequested());
     }},
    {"| `Shift`+`T` | | target your target's target (command view: next issue-target mode) |",
     [](KeyProbe& p) {
         p.raider->setTarget(p.wing);
         // The chain starts at the HUD's target: the raider is selected there, and its own target,
         // the wing ship, must become the player's.
         p.controller->getHud()->setTarget(p.raider);
         p.press({OIS::KC_T}, true);
         EXPECT_EQ(p.own->getTarget(), p.wing);
         p.press({OIS::KC_F5});
         const int mode = p.controller->getHud()->getIssueTargetMode();
         p.press({OIS::KC_T}, true);
         EXPECT_NE(p.controller->getHud()->getIssueTargetMode(), mode);
     }},
    {"| `Shift`+`A` | turret and command views | turret tracks its target, on or off |",
     [](KeyProbe& p) {
         p.press({OIS::KC_F4});
         const bool before = p.controller->getHud()->isTrackingTarget();
         p.press({OIS::KC_A}, true);
         EXPECT_NE(p.controller->getHud()->isTrackingTarget(), before);
     }},
    {"| pointer | MANEUVER mode | steer: the offset from the screen centre turns the ship (nothing within 8 % of "
     "the centre) |",
     [](KeyProbe& p) {
         // Three quarters of the width is halfway from the centre to the right edge, an offset of
         // 50 %, well outside the dead zone. The turn is requested in the update that follows.
         p.controller->mouseMoved(p.controller->getWindowWidth() * 3 / 4, p.controller->getWindowHeight() / 2, 0, 0, 0);
         p.controller->update(1.0f / 60.0f);
         EXPECT_LT(p.own->getTurnRequest().y, 0.0f) << "yaws right";
     }},
    {"| left button | on release | target what is under the pointer (command view: confirm the command) |",
     [](KeyProbe& p) {
         p.pointAt(p.raider->getPosition());
         p.controller->mouseReleased(1);
         EXPECT_EQ(p.own->getTarget(), p.raider);
     }},
    {"| right button | MANEUVER, TURRET and TURRET ORBIT modes | primary weapons fire while down |",
     [](KeyProbe& p) {
         p.controller->mousePressed(2);
         EXPECT_TRUE(p.own->isPrimaryFire());
         p.controller->mouseReleased(2);
         EXPECT_FALSE(p.own->isPrimaryFire());
     }},
    {"| right button | GUI mode, orbital view | rotate the camera while down |",
     [](KeyProbe& p) {
         p.press({OIS::KC_F3});
         // The orbital view has to be in GUI mode first, because the release must bring back the
         // mode that was active before the button went down.
         ASSERT_EQ(p.controller->getMouseMode(), SHIP_MOUSE_GUI);
         p.controller->mousePressed(2);
         EXPECT_EQ(p.controller->getMouseMode(), SHIP_MOUSE_ROTATE);
         p.controller->mouseReleased(2);
         EXPECT_EQ(p.controller->getMouseMode(), SHIP_MOUSE_GUI);
     }},
    {"| wheel | | zoom the camera |",
     [](KeyProbe& p) {
         p.press({}, false, true); // GUI: the wheel alone reaches the camera
         p.controller->mouseMoved(10, 10, 0, 0, 120);
         // Read before any update, while the camera still holds the wheel value just passed in.
         EXPECT_EQ(CameraInput::wheel(*p.controller->getShipCam()), 120);
     }},
};

// Builds a test name from the letters and digits of the first cell, as GoogleTest accepts no
// punctuation there. The index keeps names unique: the two right button rows become 28_rightbutton
// and 29_rightbutton, and the backslash row, which has no usable character, becomes 9_symbol.
std::string rowName(const ::testing::TestParamInfo<Binding>& info)
{
    std::string name;
    for (const char* c = info.param.row + 2; *c && *c != '|'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return std::to_string(info.index) + "_" + (name.empty() ? "symbol" : name);
}

} // namespace

TEST_P(KeyProbe, DoesWhatTheReadmeSays)
{
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Readme, KeyProbe, ::testing::ValuesIn(kBindings), rowName);

// Works in both directions: a README row without a check fails, and so does a check without a
// README row. Sorting makes the order irrelevant, but duplicates still count, since whole vectors
// are compared.
TEST(PlayerControllerKeysTest, ReadmeListsExactlyTheCheckedRows)
{
    std::vector<std::string> checked;
    for (const Binding& binding : kBindings)
        checked.push_back(binding.row);
    std::vector<std::string> documented = readmeRows();
    std::sort(checked.begin(), checked.end());
    std::sort(documented.begin(), documented.end());
    EXPECT_EQ(documented, checked);
}
