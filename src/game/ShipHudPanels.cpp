// Weapon and turret panels of the ship HUD and the handlers of its checkboxes, buttons and comboboxes with
// their key equivalents. Bodies are placeholders until the panels are built; they keep the state the player
// controller reads back and pass the ship-side effects on.
#include "game/ShipHud.h"

#include "ships/Ship.h"
#include "weapons/Turret.h"

// A single turret and a turret group exclude each other, so the group is emptied when one turret
// is taken. The indicators of the previous selection go before the selection changes.
void ShipHud::enterTurretView(Turret* turret)
{
    setTurretAimMode();
    removeTurretAimIndicators();
    selectedTurret = turret;
    turretGroup.clear();
    setTurretCursor();
}

// The counterpart of enterTurretView: the group is copied into turretGroup and the single turret
// is dropped. The orbit cursor is set only on request, while the aim mode changes in both cases.
void ShipHud::enterCommandView(const std::vector<Turret*>& turrets, bool orbit)
{
    removeTurretAimIndicators();
    selectedTurret = nullptr;
    turretGroup = turrets;
    if (orbit)
        setTurretOrbitCursor();
    setCommandAimMode();
}

void ShipHud::clearTurretSelection()
{
    removeTurretAimIndicators();
    selectedTurret = nullptr;
    turretGroup.clear();
}

void ShipHud::resetTargetWindows()
{
    // The selection goes first, then the cached window pointers of the target panel are looked up
    // again by name.
    clearTurretSelection();
    fetchTargetWindows();
}

ShipHud::WeaponRanges ShipHud::updateWeaponPanels()
{
    return {};
}

int ShipHud::refreshTurretCheckboxes()
{
    return 0;
}

void ShipHud::showIssueTargetMode() {}

void ShipHud::toggleCrewControl()
{
    // The state lives in the ship, not in the HUD, so the toggle reads it back and inverts it.
    // Without a ship the key does nothing.
    if (ship)
        ship->setAIActive(!ship->isAIActive());
}

void ShipHud::toggleSmartThrust()
{
    if (ship)
        ship->setFlightAssist(!ship->isFlightAssist());
}

void ShipHud::toggleTrackTarget()
{
    trackTarget = !trackTarget;
}

bool ShipHud::isTrackingTarget() const
{
    return trackTarget;
}

void ShipHud::cycleIssueTarget()
{
    // Steps 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0. In issueCommandTarget 0 orders the
    // turrets and the ship, 1 the turrets alone and 2 the ship alone.
    issueTargetMode = (issueTargetMode + 1) % 3;
    showIssueTargetMode();
}

void ShipHud::applyCrewControl() {}
void ShipHud::applySmartThrust() {}
void ShipHud::applyTrackTarget() {}
void ShipHud::toggleGravityDrive() {}

bool ShipHud::onCrewControlClicked(const CEGUI::EventArgs&) { return true; }
bool ShipHud::onSmartThrustClicked(const CEGUI::EventArgs&) { return true; }
bool ShipHud::onCargoPodClicked(const CEGUI::EventArgs&) { return true; }
bool ShipHud::onShipDockedClicked(const CEGUI::EventArgs&) { return true; }
bool ShipHud::onOreRockClicked(const CEGUI::EventArgs&) { return true; }
bool ShipHud::onGravityDriveClicked(const CEGUI::EventArgs&) { return true; }
bool ShipHud::onLaunchClicked(const CEGUI::EventArgs&) { return true; }
bool ShipHud::onLaunchAllClicked(const CEGUI::EventArgs&) { return true; }
bool ShipHud::onTrackTargetClicked(const CEGUI::EventArgs&) { return true; }
bool ShipHud::onTurretRoleAccepted(const CEGUI::EventArgs&) { return true; }
bool ShipHud::onIssueTargetAccepted(const CEGUI::EventArgs&) { return true; }
bool ShipHud::onTurretBoxClicked(const CEGUI::EventArgs&) { return true; }
