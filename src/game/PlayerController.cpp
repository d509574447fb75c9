/*
 * Ties the player's ship, its camera and the HUD together and runs them once per frame. The
 * constructor takes world and scene from the game state, builds the camera and then the HUD that
 * uses it, and sets default options that readShipConfig can replace later. update first deals with
 * defeat and the countdown after a lost ship, and goes on to steering, picking, HUD and camera
 * only while the controls are enabled. Grid, bracket, marker and cursor state live in the HUD, so
 * those calls are passed on to it.
 */
#include "game/PlayerController.h"

#include <algorithm>

#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>
#include <OgreSceneQuery.h>
#include <rapidxml/rapidxml.hpp>

#include "app/OgreFramework.h"
#include "common/Log.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "game/GameState.h"
#include "game/ShipCam.h"
#include "game/ShipHud.h"
#include "ships/Ship.h"
#include "world/WorldManager.h"

namespace {

// Without a render window (headless runs) the pointer maths still needs a screen to divide by.
constexpr int kFallbackWindowWidth = 1024;
constexpr int kFallbackWindowHeight = 768;

// Full axis deflection; initJoystick takes a tenth of it, 2876.7, as the dead zone.
constexpr float kJoystickRange = 28767.0f;
constexpr float kMessageSeconds = 5.0f;

// A missing element keeps the default; a present one reads like every option file's flag.
bool readFlag(const XmlNode* root, const char* name, bool fallback)
{
    const XmlNode* element = root->first_node(name);
    return element ? readBool(element) : fallback;
}

} // namespace

// Works without a game state, world, scene or ship: each lookup falls back to null, and the
// faction to the world's value or -1.
PlayerController::PlayerController(GameState* owner, bool newGame)
{
    turretGroup.clear();
    dt = 0.0f;
    // Any negative value means that no ship-loss countdown is running; 0 would make the first
    // update treat the ship as lost.
    shipLossDelay = -0.1f;
    gameState = owner;
    world = gameState ? gameState->getWorldManager() : nullptr;
    turretRoleFilter = 4;
    sceneManager = world ? world->getSceneManager() : nullptr;

    if (sceneManager)
    {
        boxQuery = sceneManager->createPlaneBoundedVolumeQuery(Ogre::PlaneBoundedVolumeList());
        // Both queries are made once and kept for reuse, limited to objects flagged as pickable.
        boxQuery->setQueryMask(PickableQueryFlag);
        rayQuery = sceneManager->createRayQuery(Ogre::Ray());
        // Hits come sorted nearest first, and at most 10 are kept.
        rayQuery->setSortByDistance(true, 10);
        rayQuery->setQueryMask(PickableQueryFlag);
    }

    // Callers refuse a world without a player ship unless a new game makes one; should one still get
    // here, the controller stays shipless rather than taking a faction from nothing.
    ship = world ? world->getPlayerShip(newGame) : nullptr;
    if (ship)
    {
        playerFaction = ship->getFactionID();
        ship->setPlayerShip(true);
        if (newGame)
            ship->setAIActive(false);
    }
    else
    {
        playerFaction = world ? world->getPlayerFactionID() : -1;
        logMessage("PlayerController: the world holds no player ship; flight controls wait for one");
    }
    turret = nullptr;

    // The camera has to exist before the HUD, which receives it along with this controller. Both
    // are owned here and deleted in the destructor.
    shipCam = new ShipCam(sceneManager, ship, "ShipCamera");
    hud = new ShipHud(sceneManager, world, this, shipCam, ship);

    OgreFramework* framework = OgreFramework::getSingletonPtr();
    Ogre::RenderWindow* window = framework ? framework->renderWindow : nullptr;
    windowWidth = window ? static_cast<int>(window->getWidth()) : kFallbackWindowWidth;
    windowHeight = window ? static_cast<int>(window->getHeight()) : kFallbackWindowHeight;
    // Dividing by 2.0f keeps the half pixel of an odd window size.
    halfWidth = windowWidth / 2.0f;
    halfHeight = windowHeight / 2.0f;

    offWhenEnter = true;
    turretCrewOnWhenEnter = true;
    turretCrewOffWhenLeave = true;
    turretManualOnWhenEnter = true;
    // The setters are used instead of plain assignments because they also fill in the signs and
    // the speed factor derived from each option.
    setMouseFlipVertical(false);
    setFlipMouseRotation(false);
    // Must be set before setMouseSpeed, which multiplies by it.
    mouseSpeedSpan = 3.0f;
    setMouseSpeed(0.0f);
    setUnifyWithTactical(true);
    setJoystickFlipVertical(false);

    setGuiMouseMode();
    initJoystick();
    controlsEnabled = true;
    defeated = false;
    recentrePointer();
}

PlayerController::~PlayerController()
{
    // The scene manager created the queries, so it has to destroy them. The test matches the
    // constructor's: without a scene there are none.
    if (sceneManager)
    {
        sceneManager->destroyQuery(boxQuery);
        sceneManager->destroyQuery(rayQuery);
    }
    delete shipCam;
    shipCam = nullptr;
    // The HUD hands its markers back to the camera's scene; nothing of it reads the camera any more.
    delete hud;
    hud = nullptr;
    turretGroup.clear();
}

// Clears the values first, so without a joystick the range, dead zone and axes are all 0 and
// joystickPresent is false.
void PlayerController::initJoystick()
{
    joystickPresent = false;
    joystickDeadZone = 0.0f;
    joystickRange = 0.0f;
    joystickYawAxis = 0.0f;
    joystickPitchAxis = 0.0f;
    joystickRollAxis = 0.0f;
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (framework && framework->joystick)
    {
        joystickRange = kJoystickRange;
        joystickDeadZone = kJoystickRange * 0.1f;
        joystickPresent = true;
    }
}

void PlayerController::message(const std::string& text) const
{
    if (world)
        world->showMessage(text, kMessageSeconds);
}

// Not the plain opposite of crewOff: without a ship both return false, so a caller that needs a
// ship can rely on either one being true.
bool PlayerController::crewFlying() const
{
    return ship && ship->isAIActive();
}

bool PlayerController::crewOff() const
{
    return ship && !ship->isAIActive();
}

// --- The frame ---------------------------------------------------------------------------------------

void PlayerController::update(float frameSeconds)
{
    dt = frameSeconds;
    if (defeated)
        return;
    // Runs before the controlsEnabled test because the countdown has to go on while the controls
    // are off, and its end is what can switch them back on.
    if (updateShipLoss())
        return;
    if (!controlsEnabled)
        return;
    updateJoystickSteering();
    updatePointerSteering();
    updateHoverPick();
    hud->update(dt);
    shipCam->update(dt);
    // Checked after the HUD and camera have had their frame, so the death view starts from an
    // up-to-date picture.
    if (ship && ship->isDead())
        startDeathView();
}

// Returns true while the countdown runs and in the frame it ends, which makes update skip the
// rest. From 0.05 with frames of 0.03 the delay goes to 0.02 and waits, then to -0.01 and settles
// the outcome; being negative, it stays idle afterwards.
bool PlayerController::updateShipLoss()
{
    if (shipLossDelay < 0.0f)
        return false;
    shipLossDelay -= dt;
    if (shipLossDelay >= 0.0f)
        return true;
    // The order matters: a ship that is already set is kept, and only without one is another
    // looked for. Defeat comes last, after the case of a ship that left through a gate.
    if (ship || switchToNextShip())
        controlsEnabled = true;
    else if (lostThroughGate)
        logMessage("PlayerController: the player's last ship left through a gate; waiting for the next map");
    else if (gameState && gameState->getPlayerController() == this)
        // Through the game, so that its countdown back to the menu starts with the screen.
        gameState->onDefeat(nullptr);
    else
        showDefeatScreen(nullptr);
    return true;
}

void PlayerController::setStartMouseMode()
{
    // Depends on joystickPresent, which the constructor has filled in through initJoystick.
    if (joystickPresent)
        setGuiMouseMode();
    else
        setManeuverMouseMode();
    // The fade-in that starts the game ends by restoring the saved mode: it must be this one.
    savedMouseMode = getMouseMode();
}

// --- Options --------------------------------------------------------------------------------------------

void PlayerController::readShipConfig(rapidxml::xml_node<char>* root)
{
    // Without a root element the current settings stay. With one, a missing element sets the
    // default given here, not the value in force before.
    if (!root)
        return;
    offWhenEnter = readFlag(root, "offWhenEnter", true);
    turretCrewOnWhenEnter = readFlag(root, "turretCrewOnWhenEnter", true);
    turretCrewOffWhenLeave = readFlag(root, "turretCrewOffWhenLeave", true);
    turretManualOnWhenEnter = readFlag(root, "turretManualOnWhenEnter", true);
    hud->setGridOption(readFlag(root, "2dGrid", true));
    hud->setMomentumBracketsOption(readFlag(root, "momentumBrackets", true));
    setMouseFlipVertical(readFlag(root, "mouseFlipVertical", false));
    setFlipMouseRotation(readFlag(root, "bFlipMouseRot", false));
    // A missing element leaves 0, the slowest setting, which still gives a working factor of 1.
    float percent = 0.0f;
    if (const XmlNode* element = root->first_node("mouseSpeedPercent"))
        percent = readReal(element);
    // The options slider runs from 0 to 1; anything else would stop or reverse the mouse.
    if (!(percent >= 0.0f && percent <= 1.0f))
    {
        logMessage("shipConfig.xml: mouseSpeedPercent " + std::to_string(percent) +
                   " is outside 0..1; using " + (percent > 1.0f ? "1" : "0"));
        percent = percent > 1.0f ? 1.0f : 0.0f;
    }
    setMouseSpeed(percent);
    setJoystickFlipVertical(readFlag(root, "joystickFlipVertical", false));
    setUnifyWithTactical(readFlag(root, "bUnifyWithTac", true));
}

void PlayerController::setMouseFlipVertical(bool flip)
{
    // Flag and sign change together. Writing the flag directly would leave the old sign in use;
    // the rotation and joystick options follow the same rule.
    mouseFlipVertical = flip;
    verticalSign = flip ? -1 : 1;
}

void PlayerController::setFlipMouseRotation(bool flip)
{
    bFlipMouseRot = flip;
    rotationSign = flip ? -1 : 1;
}

void PlayerController::setMouseSpeed(float percent)
{
    mouseSpeedPercent = percent;
    // Maps 0..1 to a multiplier from 1 to 1 + mouseSpeedSpan: with a span of 3, 0 gives 1, 0.5
    // gives 2.5 and 1 gives 4. The range is not checked here, so callers have to pass a value
    // within 0..1.
    mouseSpeedFactor = percent * mouseSpeedSpan + 1.0f;
}

void PlayerController::setJoystickFlipVertical(bool flip)
{
    joystickFlipVertical = flip;
    joystickSign = flip ? -1 : 1;
}

void PlayerController::setUnifyWithTactical(bool unify)
{
    bUnifyWithTac = unify;
}

void PlayerController::setGridOption(bool on)
{
    // The HUD holds the one copy of this option and the getter reads it back from there, so the
    // two cannot drift apart.
    hud->setGridOption(on);
}

bool PlayerController::getGridOption() const
{
    return hud->getGridOption();
}

void PlayerController::setMomentumBracketsOption(bool on)
{
    hud->setMomentumBracketsOption(on);
}

bool PlayerController::getMomentumBracketsOption() const
{
    return hud->getMomentumBracketsOption();
}

// --- HUD pass-through --------------------------------------------------------------------------------

void PlayerController::setCommandShip(CommandShip* commandShip)
{
    hud->setCommandShip(commandShip);
}

void PlayerController::addRadarContact(PhysicalObject* object)
{
    hud->addRadarContact(object);
}

void PlayerController::addMissileContact(PhysicalObject* missile)
{
    hud->addMissileContact(missile);
}

void PlayerController::addObjectiveTarget(PhysicalObject* object)
{
    hud->addObjectiveTarget(object);
}

int PlayerController::addPositionMarker(const Ogre::Vector3& position)
{
    // Keep the returned id: removePositionMarker needs it to find the marker again.
    return hud->addPositionMarker(position);
}

void PlayerController::removePositionMarker(int id)
{
    hud->removePositionMarker(id);
}

void PlayerController::toggleHud()
{
    // The toggle is ignored while the controls are off, for instance after a lost ship. hideHud
    // and showHud work regardless.
    if (controlsEnabled)
        hud->toggle();
}

void PlayerController::hideHud()
{
    hud->hide();
}

void PlayerController::showHud()
{
    hud->show();
}

void PlayerController::attachSoundListener()
{
    shipCam->attachListener();
}

int PlayerController::getMouseMode() const
{
    // The HUD's cursor mode is the mouse mode, so this reflects a mode switch as soon as the HUD
    // has it; setStartMouseMode reads it back that way.
    return hud->getCursorMode();
}
