// Views of ship mode, manning turrets, the crew, ship changes, the loss of the ship and the defeat screen,
// and the flight view around the game's other screens.
#include "game/PlayerController.h"

#include <CEGUI/CEGUI.h>

#include "app/OgreFramework.h"
#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "game/GameState.h"
#include "game/ShipCam.h"
#include "game/ShipHud.h"
#include "ships/Ship.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

namespace {

// Values compared with ShipCam::getMode().
constexpr int kCameraOrbit = 2;
constexpr int kCameraShip = 3;
constexpr int kCameraCommand = 5;
// Serves both as "no role filter" and as the value from which nextTurretGroup counts down through
// roles 3 to 0.
constexpr int kAllRoles = 4;

} // namespace

// --- Cockpit, chase and orbital views ------------------------------------------------------------------

void PlayerController::enterCockpitView()
{
    if (!controlsEnabled || !ship || shipCam->isCockpitView())
        return;
    // The turrets are given back before the new view is set, because leaving them also changes the
    // camera and the HUD and would otherwise act on the cockpit view just entered.
    leaveTurretViews();
    shipCam->enterCockpitView();
    hud->enterCockpitView();
    matchLeftoverTurretMouseMode();
    message("Camera mode set to COCKPIT...");
}

void PlayerController::enterChaseView()
{
    if (!controlsEnabled || !ship || shipCam->isChaseView())
        return;
    leaveTurretViews();
    shipCam->enterChaseView();
    hud->enterChaseView();
    matchLeftoverTurretMouseMode();
    message("Camera mode set to CHASE...");
}

void PlayerController::enterOrbitalView()
{
    if (!controlsEnabled || !ship || shipCam->isOrbitView())
        return;
    leaveTurretViews();
    shipCam->enterOrbitView(false);
    hud->enterOrbitView();
    // Sets the mouse mode outright, so no turret mode can be left behind and the leftover check of
    // the other two views is not needed.
    setGuiMouseMode();
    message("Camera mode set to ORBITAL...");
}

// Leaving the command view matches the mouse to it while the HUD still aims the turrets, which leaves the
// turret-orbit mode behind in the ship's own view; without turrets to aim it must follow the new view.
void PlayerController::matchLeftoverTurretMouseMode()
{
    const int mode = getMouseMode();
    if (mode == SHIP_MOUSE_TURRET || mode == SHIP_MOUSE_TURRET_ORBIT)
        matchMouseModeToView();
}

// --- Turrets ------------------------------------------------------------------------------------------------

void PlayerController::leaveTurretViews()
{
    const int aimMode = hud->getAimMode();
    if (aimMode == 1)
        leaveTurretView();
    else if (aimMode == 2)
        leaveCommandView();
    // Read after the turret views have been left, since that step may change the camera's mode.
    const int cameraMode = shipCam->getMode();
    if (cameraMode == kCameraOrbit || cameraMode == kCameraCommand)
        matchMouseModeToView();
}

void PlayerController::leaveTurretView()
{
    if (!turret)
        return;
    shipCam->leaveTurretViews();
    hud->resetTargetWindows();
    // Must come before releaseTurrets, which forgets the pointers; the other way round the turrets
    // would stay in manual mode.
    restoreTurretModes();
    releaseTurrets();
    if (turretCrewOffWhenLeave && ship)
        ship->setAIActive(false);
}

void PlayerController::leaveCommandView()
{
    if (turretGroup.empty())
        return;
    shipCam->leaveTurretViews();
    hud->resetTargetWindows();
    restoreTurretModes();
    releaseTurrets();
    // The next command view starts again with all turrets instead of going on through the roles.
    turretRoleFilter = kAllRoles;
}

void PlayerController::restoreTurretModes()
{
    if (turret)
        turret->setMode(TURRET_MODE_RETURN);
    for (Turret* member : turretGroup)
        member->setMode(TURRET_MODE_RETURN);
}

// Used when one turret or group is exchanged for another; leaving the turret views sets
// TURRET_MODE_RETURN instead.
void PlayerController::setTurretsAutomatic()
{
    if (turret)
        turret->setMode(TURRET_MODE_AUTOMATIC);
    for (Turret* member : turretGroup)
        member->setMode(TURRET_MODE_AUTOMATIC);
}

// Drops the references in the controller, the HUD and the camera but leaves the turrets' modes
// alone, so callers set those first.
void PlayerController::releaseTurrets()
{
    turret = nullptr;
    turretGroup.clear();
    hud->clearTurretSelection();
    shipCam->clearTurrets();
}

void PlayerController::enterTurretView()
{
    if (!controlsEnabled || !ship)
        return;
    if (!ship->hasTurretWithMesh())
    {
        message("This ship has no turret to man...");
        return;
    }
    // Kept because releaseTurrets clears the member. It is what lets a repeated call move on to
    // the next turret instead of starting over at the first.
    Turret* previous = turret;
    setTurretsAutomatic();
    releaseTurrets();
    const std::vector<Turret*> list = ship->getTurretsWithMesh();
    Turret* next = previous ? nextTurretAfter(list, previous) : list.front();
    if (turretCrewOnWhenEnter)
        ship->setAIActive(true);
    takeTurret(next);
    matchMouseModeToView();
    message("Camera mode set to TURRET...");
}

Turret* PlayerController::nextTurretAfter(const std::vector<Turret*>& list, Turret* current)
{
    if (list.empty())
        return nullptr;
    // A turret that is not in the list counts as the first. With turrets A, B and C, A leads to B
    // and C wraps to A.
    size_t position = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == current)
            position = i;
    return position + 1 == list.size() ? list.front() : list[position + 1];
}

void PlayerController::takeTurret(Turret* next)
{
    if (!next)
        return;
    turret = next;
    shipCam->enterTurretView(next);
    hud->enterTurretView(next);
    next->setMode(TURRET_MODE_MANUAL);
}

void PlayerController::enterCommandView()
{
    if (!controlsEnabled || !ship)
        return;
    if (hud->getAimMode() == 1)
        leaveTurretView();
    // Reaches the group held so far, which takeTurretGroup is about to forget, so its members do
    // not stay in manual mode.
    setTurretsAutomatic();
    takeTurretGroup(nextTurretGroup(ship->getTurretsWithMesh()), true);
    matchMouseModeToView();
    message("Camera mode set to COMMAND...");
}

// Each call continues from where turretRoleFilter stands. At 4 it returns all turrets and leaves
// 3; the next call tries role 3, then lower roles until one has turrets. Once the filter has
// fallen to -1, the call resets it to 4 and returns an empty group.
std::vector<Turret*> PlayerController::nextTurretGroup(const std::vector<Turret*>& list)
{
    if (list.empty())
        return {};
    while (turretRoleFilter >= 0)
    {
        std::vector<Turret*> group;
        for (Turret* candidate : list)
            if (turretRoleFilter == kAllRoles || candidate->getRole() == turretRoleFilter)
                group.push_back(candidate);
        // Lowered before the return, so the next call does not offer the same group again.
        --turretRoleFilter;
        if (!group.empty())
            return group;
    }
    turretRoleFilter = kAllRoles;
    return {};
}

void PlayerController::takeTurretGroup(const std::vector<Turret*>& turrets, bool orbitCursor)
{
    // Clears turretGroup before the copy, so the argument must not be turretGroup itself.
    releaseTurrets();
    turretGroup = turrets;
    for (Turret* member : turretGroup)
        member->setMode(TURRET_MODE_MANUAL);
    shipCam->enterCommandView(turretGroup);
    hud->enterCommandView(turretGroup, orbitCursor);
}

// --- Crew control -------------------------------------------------------------------------------------------

void PlayerController::toggleCrewControl()
{
    if (!controlsEnabled || !ship)
        return;
    hud->toggleCrewControl();
    // Reads the ship's state after the HUD has toggled it, so the message names the new state.
    message(ship->isAIActive() ? "Crew control ON..." : "Crew control OFF...");
    if (shipCam->getMode() == kCameraShip)
        matchMouseModeToView();
}

// --- Ship changes -------------------------------------------------------------------------------------------

void PlayerController::leaveShip(bool animate)
{
    if (!ship)
        return;
    ship->setAIActive(true);
    // Needs the ship and its turrets still attached to the camera and the HUD, so it precedes
    // their release.
    leaveTurretViews();
    shipCam->releaseShip();
    hud->detachShip();
    ship->setPlayerShip(false);
    // Cleared before the game state is told: a call that leads back here then stops at the guard
    // at the top.
    ship = nullptr;
    if (gameState)
        gameState->setPlayerShip(nullptr, animate);
}

// The game state's setPlayerShip may lead back here with the ship just taken; and a caller that hands over
// a ship while another is held gets the old one handed to its crew first, as a ship change does.
void PlayerController::takeShip(Ship* next, bool animate)
{
    if (!next || next == ship)
        return;
    if (ship)
        leaveShip(animate);
    // Set before the game state is told, so that a call back with the same ship ends at the first
    // test.
    ship = next;
    ship->setPlayerShip(true);
    if (offWhenEnter)
        ship->setAIActive(false);
    shipCam->setShip(ship, animate);
    hud->setShip(ship, animate);
    if (gameState)
        gameState->setPlayerShip(ship, animate);
}

void PlayerController::switchToShip(Ship* next)
{
    if (next == ship)
        return;
    // A null next ship makes this a plain departure, because takeShip ignores null.
    leaveShip(true);
    takeShip(next, true);
}

void PlayerController::changeShip(Ship* next, bool animate)
{
    if (next == ship)
        return;
    leaveShip(animate);
    takeShip(next, animate);
}

bool PlayerController::switchToAdjacentShip(int step)
{
    if (defeated || !world || (gameState && !gameState->isShipChangeAllowed()))
        return false;
    const WorldManager::ObjectList list = world->getSwitchableShips();
    if (list.empty())
        return false;
    const int count = static_cast<int>(list.size());
    // Without a ship the count starts at the first entry, so a step forward selects the second.
    int position = 0;
    for (int i = 0; i < count; ++i)
        if (ship && list[i] == ship)
            position = i;
    // Adding count keeps the remainder from going negative: with four ships, position 0 and step
    // -1 give 3, and position 3 and step 1 give 0. With a single ship the result is that ship,
    // switchToShip does nothing, and the call still reports success.
    const int next = (position + step + count) % count;
    switchToShip(static_cast<Ship*>(list[next]));
    message("Ship changed...");
    return true;
}

bool PlayerController::switchToNextShip()
{
    return switchToAdjacentShip(1);
}

bool PlayerController::switchToPreviousShip()
{
    return switchToAdjacentShip(-1);
}

// --- Loss and defeat --------------------------------------------------------------------------------------

bool PlayerController::checkDefeat(PhysicalObject* object, bool leftThroughGate)
{
    if (!object)
        return false;
    // The HUD hears of the removal before any return below, whatever the object's type or faction.
    hud->onObjectRemoved(object);
    // Losing a critical object is a defeat even if the player still has ships.
    if (object->isCritical())
        return true;
    if (object->getType() != OBJECT_SHIP || object->getFactionID() != playerFaction)
        return false;
    if (object == ship)
    {
        // Must be read before leaveShip, which sets ship to null.
        const bool throughGate = leftThroughGate || ship->isEnteringGate();
        leaveShip(true);
        shipLossDelay = kShipLossDelay;
        controlsEnabled = false;
        lostThroughGate = throughGate;
        // A ship gone through a gate is not a defeat, even when no other ship remains.
        if (throughGate)
            return false;
    }
    // Defeat needs both: no ship under the player's control and none left to switch to.
    if (ship)
        return false;
    return world && world->getSwitchableShips().empty();
}

void PlayerController::showDefeatScreen(PhysicalObject*)
{
    controlsEnabled = false;
    if (ship)
        ship->setAIActive(true);
    shipCam->destroyLookAtNode();
    hud->hide();
    setGuiMouseMode();

    OgreFramework* framework = OgreFramework::getSingletonPtr();
    CEGUI::Window* sheet = framework ? framework->defeatRoot : nullptr;
    // getSingleton requires an existing CEGUI system, so a run without a GUI takes the logging
    // branch.
    if (sheet && CEGUI::System::getSingletonPtr())
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(sheet);
    else
        logMessage("PlayerController: the \"Defeat\" layout is not loaded; the defeat screen stays unseen");
    if (CEGUI::Window* box = findWindow("Defeat/multiBox"))
    {
        // Whole minutes, rounded down: a clock of 150 seconds shows 2.
        const int minutes = world ? static_cast<int>(world->getClock() / 60.0f) : 0;
        // One text: appending to the emptied box would open it with the blank line the box keeps.
        box->setText("You have been defeated... \nTime played: " + std::to_string(minutes) + " minutes");
    }
    else
        logMessage("PlayerController: the window \"Defeat/multiBox\" is missing; the time played is not shown");
    // From here on switchToAdjacentShip refuses to change ships.
    defeated = true;
}

void PlayerController::startDeathView()
{
    shipCam->startDeathView();
    hud->hide();
}

void PlayerController::restorePlayerShipControl()
{
    if (!ship)
        return;
    ship->setAIActive(false);
    hud->show();
}

// --- The flight view around other screens ----------------------------------------------------------------

void PlayerController::saveModes()
{
    // Has to be read before a caller such as leaveForShipSwitch sets the GUI mouse mode, or that
    // mode would be the one restored later.
    savedMouseMode = getMouseMode();
    savedAimMode = hud->getAimMode();
    // A pending command is ended, not saved, so it does not come back with the flight view.
    if (hud->isCommandPending())
        hud->endCommand();
    hud->hide();
}

void PlayerController::suspendFlightView()
{
    saveModes();
    hud->hide();
}

void PlayerController::leaveForShipSwitch()
{
    suspendFlightView();
    setGuiMouseMode();
    hud->hide();
}

void PlayerController::enterShipMode()
{
    shipCam->activate();
    message("Now in SHIP mode...");
    recentrePointer();
    if (ship)
        restoreModes();
    else
        hud->hide();
}

void PlayerController::restoreModes()
{
    if (!ship)
        return;
    // The saved mode is applied through its setter. A value not listed leaves the mouse mode
    // unchanged.
    switch (savedMouseMode)
    {
    case SHIP_MOUSE_GUI:
        setGuiMouseMode();
        break;
    case SHIP_MOUSE_LOOK:
        setLookMouseMode();
        break;
    case SHIP_MOUSE_MANEUVER:
        setManeuverMouseMode();
        break;
    case SHIP_MOUSE_TURRET:
        setTurretMouseMode();
        break;
    case SHIP_MOUSE_TURRET_ORBIT:
        setTurretOrbitMouseMode();
        break;
    default:
        break;
    }
    // Aim mode 0 is the ship itself; other values bring back the turret panels.
    if (savedAimMode == 0)
        hud->showShipPanels();
    else
        hud->showTurretPanels();
    recentrePointer();
    shipCam->activate();
    hud->show();
}

// The result tells the caller whether a pending command was there to end.
bool PlayerController::closeHudPanel()
{
    if (!hud->isCommandPending())
        return false;
    hud->endCommand();
    return true;
}

bool PlayerController::isCommandPending() const
{
    return hud->isCommandPending();
}
