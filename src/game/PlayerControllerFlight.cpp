// Flight input of the player controller: keys, held keys, mouse and joystick, the mouse modes and the
// fire triggers.
#include "game/PlayerController.h"

#include <OISKeyboard.h>

#include "common/Log.h"
#include "game/GameState.h"
#include "game/ShipCam.h"
#include "game/ShipHud.h"
#include "ships/Ship.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

namespace {

// Camera modes the flight controls tell apart.
constexpr int kCameraOrbit = 2;
constexpr int kCameraShip = 3;
constexpr int kCameraTurret = 4;
constexpr int kCameraCommand = 5;
constexpr int kCameraShipDeath = 10;

// The joystick's roll axis needs a firmer push than the others before it rolls the ship.
constexpr float kRollDeadZoneExtra = 2000.0f;

// "%g" keeps at most six significant digits and drops trailing zeros: 250.0 becomes "250", 1234567
// becomes "1.23457e+06".
std::string sixDigits(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

// --- Key presses ---------------------------------------------------------------------------------------

void PlayerController::keyPressed(const OIS::Keyboard& keyboard)
{
    // With Shift down only the Shift set is read, so Shift+G toggles the gravity drive without
    // also running the plain G target key.
    if (keyboard.isModifierDown(OIS::Keyboard::Shift))
    {
        handleShiftKeys(keyboard);
        return;
    }
    handleSingleKeys(keyboard);
    // Read after the single keys, because F1 to F5 change the view: the rest of the press goes by
    // the mode they left behind.
    const int aimMode = hud->getAimMode();
    // A nonzero aim mode keeps the press away from the camera and flight keys. Mode 2 passes it to
    // the HUD's command keys.
    if (aimMode != 0)
    {
        if (aimMode == 2)
            hud->handleCommandKeys(keyboard);
        return;
    }
    handleCameraKeys(keyboard);
    // The camera keys above work even with the controls off or the crew flying; flying the ship
    // needs both tests to pass.
    if (!controlsEnabled || !crewOff())
        return;
    handleFlightKeys(keyboard, true);
}

void PlayerController::handleShiftKeys(const OIS::Keyboard& keyboard)
{
    if (!controlsEnabled)
        return;
    // These are independent tests of the keyboard's state, so one call can run several actions
    // when several keys are down.
    if (keyboard.isKeyDown(OIS::KC_H))
        toggleHud();
    if (keyboard.isKeyDown(OIS::KC_BACK))
        setGravityDriveSpeed();
    if (keyboard.isKeyDown(OIS::KC_G))
        toggleGravityDrive();
    if (keyboard.isKeyDown(OIS::KC_L))
        launchAllFighters();
    // The same key depends on the aim mode: Shift+T takes the target's target in mode 0 but cycles
    // the HUD's issue target in mode 2, and Shift+A toggles tracking in modes 1 and 2 only.
    switch (hud->getAimMode())
    {
    case 0:
        if (keyboard.isKeyDown(OIS::KC_T))
            targetTargetsTarget();
        break;
    case 1:
        if (keyboard.isKeyDown(OIS::KC_A))
            hud->toggleTrackTarget();
        break;
    case 2:
        if (keyboard.isKeyDown(OIS::KC_T))
            hud->cycleIssueTarget();
        if (keyboard.isKeyDown(OIS::KC_A))
            hud->toggleTrackTarget();
        break;
    default:
        break;
    }
}

// Runs before keyPressed looks at the aim mode, so these keys work in every aim mode, and also
// while the crew flies.
void PlayerController::handleSingleKeys(const OIS::Keyboard& keyboard)
{
    if (!controlsEnabled)
        return;
    if (keyboard.isKeyDown(OIS::KC_G))
        targetNextGravityHop();
    if (keyboard.isKeyDown(OIS::KC_L))
        launchFighters();
    if (keyboard.isKeyDown(OIS::KC_R))
        targetNearestAttacker();
    if (keyboard.isKeyDown(OIS::KC_T))
        targetNearestHostile();
    if (keyboard.isKeyDown(OIS::KC_M))
        targetNearestMissile();
    if (keyboard.isKeyDown(OIS::KC_RBRACKET))
        targetNextObject();
    if (keyboard.isKeyDown(OIS::KC_LBRACKET))
        targetPreviousObject();
    if (keyboard.isModifierDown(OIS::Keyboard::Ctrl))
        toggleMouseMode();
    // The game state can forbid ship changes; having no game state counts as forbidden too.
    if (gameState && gameState->isShipChangeAllowed())
    {
        if (keyboard.isKeyDown(OIS::KC_V))
            switchToNextShip();
        if (keyboard.isKeyDown(OIS::KC_B))
            switchToPreviousShip();
    }
    if (keyboard.isKeyDown(OIS::KC_F1))
        enterCockpitView();
    if (keyboard.isKeyDown(OIS::KC_F2))
        enterChaseView();
    if (keyboard.isKeyDown(OIS::KC_F3))
        enterOrbitalView();
    if (keyboard.isKeyDown(OIS::KC_F4))
        enterTurretView();
    if (keyboard.isKeyDown(OIS::KC_F5))
        enterCommandView();
    if (keyboard.isKeyDown(OIS::KC_BACKSLASH))
        stopEngines();
}

// Called for the press itself and again from pollHeldKeys while a key stays down. It needs no ship
// control, only an aim mode that leaves the keys to the camera.
void PlayerController::handleCameraKeys(const OIS::Keyboard& keyboard)
{
    if (keyboard.isKeyDown(OIS::KC_RIGHT))
        shipCam->beginYawRight();
    if (keyboard.isKeyDown(OIS::KC_LEFT))
        shipCam->beginYawLeft();
    if (keyboard.isKeyDown(OIS::KC_UP))
        shipCam->beginPitchUp();
    if (keyboard.isKeyDown(OIS::KC_DOWN))
        shipCam->beginPitchDown();
}

// The thrust, turn and throttle keys; the two one-shot keys only on a press.
void PlayerController::handleFlightKeys(const OIS::Keyboard& keyboard, bool pressed)
{
    if (keyboard.isKeyDown(OIS::KC_MINUS))
        throttleDown();
    if (keyboard.isKeyDown(OIS::KC_EQUALS))
        throttleUp();
    if (keyboard.isKeyDown(OIS::KC_TAB))
        ship->engageAfterburner();
    if (keyboard.isKeyDown(OIS::KC_W))
        ship->thrustForward(true);
    if (keyboard.isKeyDown(OIS::KC_S))
        ship->thrustBackward(true);
    if (keyboard.isKeyDown(OIS::KC_Q))
        ship->thrustUp(true);
    if (keyboard.isKeyDown(OIS::KC_E))
        ship->thrustDown(true);
    if (keyboard.isKeyDown(OIS::KC_A))
        ship->thrustLeft(true);
    if (keyboard.isKeyDown(OIS::KC_D))
        ship->thrustRight(true);
    if (keyboard.isKeyDown(OIS::KC_Z))
        ship->rollLeft(1.0f);
    if (keyboard.isKeyDown(OIS::KC_C))
        ship->rollRight(1.0f);
    // The held-key poll stops here. Without this, holding F would flip smart thrust and post a
    // message on each poll.
    if (!pressed)
        return;
    if (keyboard.isKeyDown(OIS::KC_BACK))
        setFullThrottle();
    if (keyboard.isKeyDown(OIS::KC_F))
        toggleSmartThrust();
}

// Shift is not looked at here, so held thrust keys keep working while it is down. Aim mode 1 has
// no held keys, mode 2 gives them to the HUD and leaves only X to the ship, and the others steer
// camera and ship.
void PlayerController::pollHeldKeys(const OIS::Keyboard& keyboard)
{
    switch (hud->getAimMode())
    {
    case 1:
        return;
    case 2:
        hud->handleCommandHeldKeys(keyboard);
        if (controlsEnabled)
            setSecondaryFire(keyboard.isKeyDown(OIS::KC_X));
        return;
    default:
        handleCameraKeys(keyboard);
        if (!controlsEnabled || !crewOff())
            return;
        handleFlightKeys(keyboard, false);
        // Sent with the key's state both ways, so letting go of X releases the trigger on the next
        // poll without a key-release event.
        setSecondaryFire(keyboard.isKeyDown(OIS::KC_X));
        return;
    }
}

// --- Flight steps ---------------------------------------------------------------------------------------

// Forward is negative. The rate is per second so that holding the key a second changes the speed by the
// same amount at any frame rate (one unit a frame at 60 frames a second).
void PlayerController::throttleUp()
{
    // At a frame time of 1/60 s the step is 1, so a target of -100 becomes -101, which is faster
    // ahead. dt has to hold the current frame's time.
    ship->setTargetForwardSpeed(ship->getTargetForwardSpeed() - kThrottleRate * dt);
}

void PlayerController::throttleDown()
{
    // Zero is not a stop here: at 60 fps a target of -0.5 is followed by 0.5, which is backward.
    ship->setTargetForwardSpeed(ship->getTargetForwardSpeed() + kThrottleRate * dt);
}

void PlayerController::setFullThrottle()
{
    ship->setFullSpeed();
    message("Speed set to " + sixDigits(ship->getMaxSpeed()));
}

void PlayerController::stopEngines()
{
    // Backslash gets here without a crewOff() test, so it also acts on a ship the crew flies. The
    // ship itself must therefore be checked.
    if (!ship)
        return;
    ship->setTargetSpeed(0.0f);
    message("Main engines set to 0");
}

void PlayerController::setGravityDriveSpeed()
{
    if (!crewOff())
        return;
    ship->throttleToTravelSpeed();
    message("Speed set to gravity drive engage speed");
}

void PlayerController::toggleGravityDrive()
{
    // crewOff() has to come before the call on ship, since it is false when no ship is held.
    if (!controlsEnabled || !crewOff() || !ship->hasGravityDrive())
        return;
    if (ship->isGravityJumping())
        ship->stopGravityDrive();
    else
        ship->engageGravityDrive();
}

void PlayerController::toggleSmartThrust()
{
    if (!controlsEnabled || !crewOff())
        return;
    hud->toggleSmartThrust();
    // The switch goes through the HUD but the text asks the ship, so this must follow the toggle
    // to report the new state.
    message(ship->isFlightAssist() ? "Smart thrust ON..." : "Smart thrust OFF...");
}

// --- Fire triggers -------------------------------------------------------------------------------------

void PlayerController::setPrimaryFire(bool on)
{
    if (!controlsEnabled)
        return;
    // One holder gets the trigger: the manned turret first, then the turret group, and the ship's
    // guns only when the player flies. A release goes to whoever holds it at that moment, so
    // release before changing turret or handing the ship over.
    if (turret)
        turret->setTrigger(on);
    else if (!turretGroup.empty())
        for (Turret* member : turretGroup)
            member->setTrigger(on);
    else if (crewOff())
        ship->setPrimaryTrigger(on);
}

void PlayerController::setSecondaryFire(bool on)
{
    if (controlsEnabled && crewOff())
        ship->setSecondaryTrigger(on);
}

// --- Mouse modes ---------------------------------------------------------------------------------------

void PlayerController::setGuiMouseMode()
{
    // Already in GUI mode, so neither the camera nor the trigger is touched.
    if (getMouseMode() == SHIP_MOUSE_GUI)
        return;
    message("Mouse mode set to GUI...");
    const int cameraMode = shipCam->getMode();
    // The orbit, turret, command and ship death cameras stay as they are; the others, such as the
    // ship camera, are reoriented and refreshed.
    if (cameraMode != kCameraOrbit && cameraMode != kCameraTurret && cameraMode != kCameraCommand &&
        cameraMode != kCameraShipDeath)
    {
        shipCam->inheritOrientation();
        shipCam->refresh();
    }
    hud->setFreeCursor();
    // In GUI mode the release of the right button no longer reaches the trigger, so fire begun in
    // another mode would go on without this.
    setPrimaryFire(false);
}

void PlayerController::setLookMouseMode()
{
    // LOOK is not offered with the orbit camera; the request ends in GUI mode instead.
    if (shipCam->getMode() == kCameraOrbit)
    {
        setGuiMouseMode();
        return;
    }
    // LOOK ignores the right button's release as well, so the trigger is let go before the switch.
    setPrimaryFire(false);
    hud->setLookCursor();
    message("Mouse mode set to LOOK...");
    shipCam->inheritOrientation();
}

// Picks the steering mode that fits, whatever its name says: TURRET for aim mode 1, TURRET ORBIT
// for 2, otherwise LOOK when the crew flies and MANEUVER when the player does.
void PlayerController::setManeuverMouseMode()
{
    switch (hud->getAimMode())
    {
    case 1:
        setTurretMouseMode();
        break;
    case 2:
        setTurretOrbitMouseMode();
        break;
    default:
        if (crewFlying())
            setLookMouseMode();
        else
        {
            hud->setManeuverCursor();
            message("Mouse mode set to MANEUVER...");
        }
        break;
    }
    // MANEUVER steers by the pointer's distance from the centre, so a pointer left at the side
    // would turn the ship at once.
    recentrePointer();
}

// Does not test the camera itself; toggleMouseMode and mousePressed call it only with the orbit
// camera.
void PlayerController::setRotateMouseMode()
{
    message("Mouse mode set to ROTATE...");
    hud->setRotateCursor();
}

void PlayerController::setTurretMouseMode()
{
    message("Mouse mode set to TURRET...");
    hud->setTurretCursor();
    shipCam->setTurretSight(false);
}

void PlayerController::setTurretOrbitMouseMode()
{
    message("Mouse mode set to TURRET ORBIT...");
    hud->setTurretOrbitCursor();
}

void PlayerController::recentrePointer()
{
    // Cut to whole pixels: a half width of 512.5 gives 512, an offset of about -0.001, well inside
    // the dead zone.
    pointerX = static_cast<int>(halfWidth);
    pointerY = static_cast<int>(halfHeight);
    hud->centreMouse();
}

void PlayerController::toggleMouseMode()
{
    if (!controlsEnabled)
        return;
    switch (getMouseMode())
    {
    case SHIP_MOUSE_GUI:
        if (shipCam->getMode() == kCameraOrbit)
            setRotateMouseMode();
        else
            setManeuverMouseMode();
        break;
    case SHIP_MOUSE_LOOK:
    case SHIP_MOUSE_ROTATE:
    case SHIP_MOUSE_TURRET:
    case SHIP_MOUSE_TURRET_ORBIT:
        setGuiMouseMode();
        break;
    case SHIP_MOUSE_MANEUVER:
        // setManeuverMouseMode does not choose MANEUVER while the crew flies, so this is met, for
        // example, when the crew took over after the mode was set.
        if (crewFlying() && !turret)
            setLookMouseMode();
        else
            setGuiMouseMode();
        break;
    default:
        break;
    }
    recentrePointer();
}

void PlayerController::matchMouseModeToView()
{
    if (!controlsEnabled)
        return;
    switch (shipCam->getMode())
    {
    case kCameraOrbit:
        setGuiMouseMode();
        break;
    case kCameraShip:
        // With a joystick the mouse stays a GUI pointer, because updateJoystickSteering does not
        // steer the ship in MANEUVER mode.
        if (crewFlying() || joystickPresent)
            setGuiMouseMode();
        else
            setManeuverMouseMode();
        break;
    case kCameraTurret:
    case kCameraCommand:
        // Chooses by the HUD's aim mode, not by the camera, so the aim mode must already match the
        // new view.
        setManeuverMouseMode();
        break;
    default:
        break;
    }
}

// --- Mouse ---------------------------------------------------------------------------------------------

void PlayerController::mouseMoved(int x, int y, int relX, int relY, int wheel)
{
    pointerX = x;
    pointerY = y;
    // The cast drops the fraction: at a factor of 0.4 a motion of 2 gives 0 and a motion of 3
    // gives 1.
    const int rx = static_cast<int>(relX * mouseSpeedFactor);
    const int ry = static_cast<int>(relY * mouseSpeedFactor);
    const int rz = static_cast<int>(wheel * mouseSpeedFactor);
    switch (getMouseMode())
    {
    case SHIP_MOUSE_GUI:
        // Only the wheel reaches the camera here; the motion itself belongs to the pointer.
        shipCam->mouseInput(0, 0, rz, 0, 0);
        hud->wakeCursor();
        break;
    case SHIP_MOUSE_LOOK:
        hud->wakeCursor();
        break;
    case SHIP_MOUSE_ROTATE:
        shipCam->mouseInput(rx * rotationSign, ry, rz, x, y);
        hud->hideCursorNow();
        break;
    case SHIP_MOUSE_TURRET:
    case SHIP_MOUSE_TURRET_ORBIT:
        // The mouse takes the aim back from a joystick that steered the manned turret.
        if (joystickPresent && (rx != 0 || ry != 0))
            shipCam->setTurretSight(false);
        shipCam->mouseInput(rx, ry * verticalSign, rz, 0, 0);
        // Aiming uses relative motion alone, so the pointer is held at the centre instead of
        // wandering across the screen.
        recentrePointer();
        break;
    // MANEUVER ends here: the position stored above is all it needs, and updatePointerSteering
    // turns it into steering.
    default:
        break;
    }
}

void PlayerController::mousePressed(int button)
{
    if (!controlsEnabled)
        return;
    switch (getMouseMode())
    {
    case SHIP_MOUSE_GUI:
        // Starts a drag: ROTATE lasts while the right button is down, and mouseReleased goes back
        // to GUI mode.
        if (button == 2 && shipCam->getMode() == kCameraOrbit)
            setRotateMouseMode();
        break;
    case SHIP_MOUSE_MANEUVER:
    case SHIP_MOUSE_TURRET:
    case SHIP_MOUSE_TURRET_ORBIT:
        if (button == 2)
            setPrimaryFire(true);
        break;
    default:
        break;
    }
}

void PlayerController::mouseReleased(int button)
{
    if (!controlsEnabled)
        return;
    switch (getMouseMode())
    {
    case SHIP_MOUSE_GUI:
        // A click on a GUI element belongs to that element and must not also change the target.
        if (button == 1 && !hud->isMouseOverGui())
            issueTargetUnderPointer();
        break;
    case SHIP_MOUSE_LOOK:
        if (button == 1)
            issueTargetUnderPointer();
        break;
    case SHIP_MOUSE_ROTATE:
        if (button == 2 && shipCam->getMode() == kCameraOrbit)
            setGuiMouseMode();
        break;
    case SHIP_MOUSE_MANEUVER:
    case SHIP_MOUSE_TURRET:
    case SHIP_MOUSE_TURRET_ORBIT:
        if (button == 1)
        {
            // In the command view a waiting command step takes the click as its confirmation, so
            // the target is left alone.
            if (hud->getAimMode() == 2 && hud->isCommandPending())
                hud->confirmCommand();
            else
                issueTargetUnderPointer();
        }
        else if (button == 2)
            setPrimaryFire(false);
        break;
    default:
        break;
    }
}

void PlayerController::updatePointerSteering()
{
    if (!crewOff() || getMouseMode() != SHIP_MOUSE_MANEUVER || shipCam->getMode() != kCameraShip)
        return;
    // Offsets from the centre as shares of the half-window: with a half width of 800, x = 1200
    // gives 0.5 and x = 400 gives -0.5. Screen y grows downward, so a negative sy means pitch up.
    const float sx = (pointerX - halfWidth) / halfWidth;
    const float sy = (pointerY - halfHeight) / halfHeight;
    // Placed before the dead zone tests, so the marker follows the pointer even where the ship
    // does not turn.
    hud->placeManeuverMarker(sx, sy);
    // Past the dead zone the whole offset is passed on, so steering starts at about 0.08 and not
    // at 0. With a half height of 500 the zone reaches 40 pixels from the centre.
    if (sy < -kPointerDeadZone)
        ship->pitchUpFraction(-sy);
    else if (sy > kPointerDeadZone)
        ship->pitchDownFraction(sy);
    if (sx > kPointerDeadZone)
        ship->yawRightFraction(sx);
    else if (sx < -kPointerDeadZone)
        ship->yawLeftFraction(-sx);
}

// --- Joystick ----------------------------------------------------------------------------------------------

void PlayerController::joystickAxisMoved(int axis, float value)
{
    // Only stores the raw value; sign, dead zone and range are applied when the steering reads it.
    switch (axis)
    {
    case 0:
        joystickPitchAxis = value;
        break;
    case 1:
        joystickYawAxis = value;
        break;
    case 2:
        joystickRollAxis = value;
        break;
    default:
        break;
    }
}

// Unlike the mouse buttons these work in any mouse mode; setPrimaryFire makes its own test of the
// controls.
void PlayerController::joystickButtonPressed(int button)
{
    if (button == 0)
        setPrimaryFire(true);
    else if (button == 1)
        issueTargetAtCentre();
}

void PlayerController::joystickButtonReleased(int button)
{
    if (button == 0)
        setPrimaryFire(false);
}

void PlayerController::updateJoystickSteering()
{
    if (!joystickPresent)
        return;
    // Comes before the mouse mode and crew tests, so the stick can aim a manned turret while the
    // crew flies the ship.
    if (turret)
    {
        steerTurretByJoystick();
        return;
    }
    // In MANEUVER mode the pointer steers, and a second source would work against it.
    if (getMouseMode() == SHIP_MOUSE_MANEUVER || !crewOff())
        return;
    const float d = joystickDeadZone;
    const float r = joystickRange;
    const float p = joystickSign * joystickPitchAxis;
    if (p > d)
        ship->pitchUp(p / r);
    else if (p < -d)
        ship->pitchDown(p / -r);
    // Values are in device units: with a range of 32000, 8000 yaws right by 0.25, and -8000
    // divided by -32000 yaws left by 0.25, so the fraction passed is positive either way.
    const float y = joystickYawAxis;
    if (y > d)
        ship->yawRightFraction(y / r);
    else if (y < -d)
        ship->yawLeftFraction(y / -r);
    const float v = joystickRollAxis;
    // With a dead zone of 3000, for example, roll starts only beyond 5000 to either side.
    if (v > d + kRollDeadZoneExtra)
        ship->rollRightFraction(v / r);
    else if (v < -(d + kRollDeadZoneExtra))
        ship->rollLeftFraction(v / -r);
}

// A manned turret is in manual mode, so the stick steers it whenever it is pushed past the dead zone;
// the turret camera then follows the turret's own sight. A stick at rest leaves the aiming to the mouse,
// and moving the mouse hands the sight back to the camera.
void PlayerController::steerTurretByJoystick()
{
    if (turret->getMode() != TURRET_MODE_MANUAL)
        return;
    const float d = joystickDeadZone;
    const float r = joystickRange;
    const float p = joystickSign * joystickPitchAxis;
    const float y = joystickYawAxis;
    // Must come before the sight is switched, or a resting stick would take the aim from the mouse
    // again and again.
    if (std::abs(p) <= d && std::abs(y) <= d)
        return;
    shipCam->setTurretSight(true);
    if (p > d)
        turret->pitchUp(p / r);
    else if (p < -d)
        turret->pitchDown(p / r);
    // One signed call serves both directions, with the stick's sign reversed: 8000 of 32000 gives
    // -0.25.
    if (std::abs(y) > d)
        turret->yaw(-y / r);
}
