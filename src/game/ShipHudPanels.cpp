// Weapon and turret panels of the ship HUD and the handlers of its checkboxes, buttons and comboboxes with
// their key equivalents.
#include "game/ShipHud.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "game/PlayerController.h"
#include "ships/GravityDrive.h"
#include "ships/Ship.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"
#include "world/WorldManager.h"

namespace {

const float kNoticeSeconds = 5.0f;

const char* const kIssueTargetNames[] = {"Ship+Turret(s)", "Turret(s) Only", "Ship Only"};
const char* const kIssueTargetNotices[] = {
    "Target selection changed to SHIP and TURRET(S)...",
    "Target selection changed to TURRET(S) only...",
    "Target selection changed to SHIP only...",
};

const char* turretRoleName(int role)
{
    switch (role)
    {
    case TURRET_ROLE_POINT_DEFENSE: return "Point Defense";
    case TURRET_ROLE_DEFENSE: return "Defense";
    case TURRET_ROLE_PARENTS_TARGET: return "Parent's Target";
    default: return "Offense";
    }
}

// A weapon shows its definition's name: the hardpoint's own name is the unique scene name ("Alpha1Pp0").
const std::string& weaponDisplayName(const Hardpoint& weapon)
{
    return weapon.getDefinitionName().empty() ? weapon.getName() : weapon.getDefinitionName();
}

} // namespace

// ---- Windows of the panels -------------------------------------------------------------------------------

void ShipHud::fetchPanelsWindows()
{
    if (panelsWindows.fetched)
        return;
    panelsWindows.fetched = true;
    panelsWindows.primary = getWindow("HUD/PrimaryWeapon");
    panelsWindows.primaryText = getWindow("HUD/PrimaryWeapon/txtWeapon");
    panelsWindows.secondary = getWindow("HUD/SecondaryWeapon");
    panelsWindows.secondaryText = getWindow("HUD/SecondaryWeapon/txtWeapon");
    panelsWindows.weapons = getWindow("HUD/Weapons");
    panelsWindows.turretPanel = getWindow("HUD/Weapons/Turret");
    panelsWindows.turretRole = getWindow("HUD/Weapons/Turret/comTurretRole");
    panelsWindows.trackTarget = getWindow("HUD/Turrets/chkTrackTarget");
    panelsWindows.issueTarget = getWindow("HUD/Turrets/comIssueTarget");
    for (int i = 0; i < kPanelsTurretBoxes; ++i)
        panelsWindows.turretBoxes[i] = getWindow("HUD/Turrets/chkTurret" + std::to_string(i));
}

// ---- Weapon panels ---------------------------------------------------------------------------------------

ShipHud::WeaponRanges ShipHud::updateWeaponPanels()
{
    fetchPanelsWindows();
    WeaponRanges ranges;
    Hardpoint* primary = nullptr;
    Hardpoint* secondary = nullptr;
    bool hasTarget = false;
    float distance = 0.0f;
    float reach = 0.0f;
    if (aimMode == 0 && ship)
    {
        primary = ship->getPrimaryWeapon();
        secondary = ship->getSecondaryWeapon();
        if (ship->getTarget())
        {
            hasTarget = true;
            distance = ship->getTargetDistance();
            reach = ship->getEngageRange();
        }
    }
    else if (aimMode == 1 && selectedTurret)
    {
        primary = selectedTurret->getWeapon();
        if (selectedTurret->getTarget())
        {
            hasTarget = true;
            distance = selectedTurret->getTargetDistance();
            reach = selectedTurret->getRange();
        }
    }
    else
    {
        // Command view aims a group of turrets: no weapon of its own to show. The secondary bar is not
        // inside the weapons group that command view hides, so it goes too.
        setWindowVisible(panelsWindows.primary, false);
        setWindowVisible(panelsWindows.secondary, false);
        return ranges;
    }

    ranges.primaryInRange = hasTarget && primary && reach > distance;
    ranges.secondaryInRange = hasTarget && secondary && secondary->getRange() > distance;
    showWeaponPanel(panelsWindows.primary, panelsWindows.primaryText, primary, shownPrimary);
    showWeaponPanel(panelsWindows.secondary, panelsWindows.secondaryText, secondary, shownSecondary);
    return ranges;
}

void ShipHud::showWeaponPanel(CEGUI::Window* bar, CEGUI::Window* text, Hardpoint* weapon, ShownWeapon& shown)
{
    if (!weapon)
    {
        setWindowVisible(bar, false);
        return;
    }
    setWindowVisible(bar, true);
    // The name changes rarely: the text is rebuilt only then, not every frame.
    const std::string& name = weaponDisplayName(*weapon);
    const bool reloading = weapon->isReloading();
    if (!shown.valid || shown.reloading != reloading || shown.name != name)
    {
        shown.valid = true;
        shown.reloading = reloading;
        shown.name = name;
        setWindowText(text, reloading ? name + " - Reloading..." : name);
    }
    setProgress(bar, std::max(0.0f, weapon->getAmmunition() / weapon->getCapacity()));
}

// ---- Turret views ----------------------------------------------------------------------------------------

void ShipHud::enterTurretView(Turret* turret)
{
    fetchPanelsWindows();
    setTurretAimMode();
    setCrosshairVisible(false);
    setOrientationBarVisible(false);
    removeTurretAimIndicators();
    selectedTurret = turret;
    turretGroup.clear();
    // Command view hides the weapons group; the role box of the turret view lives in it.
    setWindowVisible(panelsWindows.weapons, true);
    setWindowVisible(panelsWindows.turretPanel, true);
    setWindowText(panelsWindows.turretRole, turretRoleName(turret ? turret->getRole() : -1));
    refreshTurretCheckboxes();
    if (turret)
    {
        addTurretAimIndicator(turret);
        turret->setTarget(target, false);
    }
    applyTrackTarget();
    setTurretCursor();
}

void ShipHud::enterCommandView(const std::vector<Turret*>& turrets, bool orbit)
{
    fetchPanelsWindows();
    setCrosshairVisible(false);
    setOrientationBarVisible(false);
    removeTurretAimIndicators();
    selectedTurret = nullptr;
    turretGroup = turrets;
    refreshTurretCheckboxes();
    if (orbit)
        setTurretOrbitCursor();
    applyTrackTarget();
    for (Turret* turret : turretGroup)
    {
        addTurretAimIndicator(turret);
        turret->setTarget(target, false);
    }
    // Its handler is wired, so the issue-target box is shown with the turret panel it belongs to.
    setWindowVisible(panelsWindows.issueTarget, true);
    setCommandAimMode();
}

int ShipHud::refreshTurretCheckboxes()
{
    fetchPanelsWindows();
    const std::vector<Turret*> turrets = ship ? ship->getTurretsWithMesh() : std::vector<Turret*>();
    const int shown = std::min(static_cast<int>(turrets.size()), kPanelsTurretBoxes);
    int selected = 0;
    for (int i = 0; i < shown; ++i)
    {
        CEGUI::Window* box = panelsWindows.turretBoxes[i];
        if (!box)
            continue;
        Turret* turret = turrets[i];
        const bool chosen = turret->getMode() == TURRET_MODE_MANUAL || turret == selectedTurret;
        setWindowText(box, turret->getTypeName());
        box->setUserData(turret);
        if (auto* toggle = dynamic_cast<CEGUI::ToggleButton*>(box))
            toggle->setSelected(chosen);
        box->show();
        if (chosen)
            ++selected;
    }
    for (int i = shown; i < kPanelsTurretBoxes; ++i)
        if (CEGUI::Window* box = panelsWindows.turretBoxes[i])
        {
            box->setUserData(nullptr);
            box->hide();
        }
    return selected;
}

void ShipHud::clearTurretSelection()
{
    removeTurretAimIndicators();
    selectedTurret = nullptr;
    turretGroup.clear();
}

void ShipHud::resetTargetWindows()
{
    clearTurretSelection();
    fetchTargetWindows();
}

// ---- Crew control and smart thrust -----------------------------------------------------------------------

bool ShipHud::onCrewControlClicked(const CEGUI::EventArgs&)
{
    applyCrewControl();
    return true;
}

void ShipHud::applyCrewControl()
{
    if (panel.crewControl)
        setCrewControl(isCheckboxSelected(panel.crewControl));
}

// The key flips the ship's own state: the box is only refreshed while the HUD is shown, so it may lag.
void ShipHud::toggleCrewControl()
{
    if (!ship)
        return;
    const bool on = !ship->isAIActive();
    setCheckbox(panel.crewControl, on);
    setCrewControl(on);
}

void ShipHud::setCrewControl(bool on)
{
    if (!ship || on == ship->isAIActive())
        return;
    ship->setAIActiveAndEngageTarget(on);
    if (!controller)
        return;
    // The crew taking over sets every turret automatic: the manned ones are taken again.
    if (aimMode == 1 && selectedTurret)
    {
        controller->takeTurret(selectedTurret);
    }
    else if (aimMode == 2 && !turretGroup.empty())
    {
        // A copy: taking the group empties ours on the way.
        const std::vector<Turret*> group = turretGroup;
        controller->takeTurretGroup(group, false);
    }
}

bool ShipHud::onSmartThrustClicked(const CEGUI::EventArgs&)
{
    applySmartThrust();
    return true;
}

void ShipHud::applySmartThrust()
{
    if (ship && panel.smartThrust)
        ship->setFlightAssist(isCheckboxSelected(panel.smartThrust));
}

void ShipHud::toggleSmartThrust()
{
    if (!ship)
        return;
    const bool on = !ship->isFlightAssist();
    setCheckbox(panel.smartThrust, on);
    ship->setFlightAssist(on);
}

// ---- Docks, gravity drive, hangar ------------------------------------------------------------------------

// The dock boxes only start a release; the periodic refresh sets their state again from the ship.
bool ShipHud::onCargoPodClicked(const CEGUI::EventArgs&)
{
    if (ship)
        ship->launchLoadedPods();
    return true;
}

bool ShipHud::onShipDockedClicked(const CEGUI::EventArgs&)
{
    if (ship)
        ship->releaseDockedShips();
    return true;
}

bool ShipHud::onOreRockClicked(const CEGUI::EventArgs&)
{
    if (ship)
        ship->releaseAsteroids();
    return true;
}

bool ShipHud::onGravityDriveClicked(const CEGUI::EventArgs&)
{
    toggleGravityDrive();
    return true;
}

void ShipHud::toggleGravityDrive()
{
    GravityDrive* drive = ship ? ship->getGravityDrive() : nullptr;
    if (!drive)
        return;
    if (drive->isActive())
        drive->stop();
    else
        drive->engage(getAimTarget());
}

bool ShipHud::onLaunchClicked(const CEGUI::EventArgs&)
{
    if (ship)
        ship->launchFighters();
    return true;
}

bool ShipHud::onLaunchAllClicked(const CEGUI::EventArgs&)
{
    if (ship)
        ship->launchAllFighters();
    return true;
}

// ---- Turret panel ----------------------------------------------------------------------------------------

bool ShipHud::onTrackTargetClicked(const CEGUI::EventArgs&)
{
    fetchPanelsWindows();
    if (panelsWindows.trackTarget)
        trackTarget = isCheckboxSelected(panelsWindows.trackTarget);
    applyTrackTarget();
    return true;
}

void ShipHud::applyTrackTarget()
{
    if (selectedTurret)
        selectedTurret->setSelected(trackTarget);
    for (Turret* turret : turretGroup)
        turret->setSelected(trackTarget);
}

void ShipHud::toggleTrackTarget()
{
    fetchPanelsWindows();
    trackTarget = !trackTarget;
    if (auto* box = dynamic_cast<CEGUI::ToggleButton*>(panelsWindows.trackTarget))
        box->setSelected(trackTarget);
    applyTrackTarget();
}

bool ShipHud::isTrackingTarget() const
{
    return trackTarget;
}

bool ShipHud::onTurretRoleAccepted(const CEGUI::EventArgs& args)
{
    auto* combobox = dynamic_cast<CEGUI::Combobox*>(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    if (!combobox)
        return true;
    if (CEGUI::ListboxItem* item = combobox->getSelectedItem())
        if (selectedTurret)
            selectedTurret->setRole(static_cast<int>(combobox->getItemIndex(item)));
    combobox->setSelection(0, 0);
    return true;
}

bool ShipHud::onIssueTargetAccepted(const CEGUI::EventArgs& args)
{
    auto* combobox = dynamic_cast<CEGUI::Combobox*>(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    if (!combobox)
        return true;
    if (CEGUI::ListboxItem* item = combobox->getSelectedItem())
    {
        for (int mode = 0; mode < 3; ++mode)
            if (item->getText() == kIssueTargetNames[mode])
            {
                issueTargetMode = mode;
                showIssueTargetMode();
                break;
            }
    }
    combobox->setSelection(0, 0);
    return true;
}

void ShipHud::cycleIssueTarget()
{
    issueTargetMode = issueTargetMode >= 2 ? 0 : issueTargetMode + 1;
    showIssueTargetMode();
}

void ShipHud::showIssueTargetMode()
{
    fetchPanelsWindows();
    if (issueTargetMode < 0 || issueTargetMode > 2)
        return;
    setWindowText(panelsWindows.issueTarget, kIssueTargetNames[issueTargetMode]);
    if (world)
        world->showMessage(kIssueTargetNotices[issueTargetMode], kNoticeSeconds);
}

bool ShipHud::onTurretBoxClicked(const CEGUI::EventArgs&)
{
    fetchPanelsWindows();
    if (!ship || !controller)
        return true;
    const std::vector<Turret*> turrets = ship->getTurretsWithMesh();
    const int boxes = std::min(static_cast<int>(turrets.size()), kPanelsTurretBoxes);
    std::vector<Turret*> chosen;
    for (int i = 0; i < boxes; ++i)
        if (isCheckboxSelected(panelsWindows.turretBoxes[i]))
            chosen.push_back(turrets[i]);

    if (aimMode == 1 && selectedTurret)
    {
        if (chosen.empty())
        {
            // Leaving the turret views alone would keep the turret camera and panels with no turret
            // manned: the cockpit view leaves them and shows the ship again.
            controller->enterCockpitView();
        }
        else if (chosen.size() == 1)
        {
            // The turret left behind goes back to its own mode, as on leaving the turret view.
            controller->restoreTurretModes();
            controller->takeTurretGroup(chosen, true);
            controller->matchMouseModeToView();
        }
        return true;
    }
    if (aimMode != 2)
        return true;
    // Turrets dropped from the group go back to their own mode; left manual, their boxes would
    // come back checked at once and no one would aim them.
    controller->restoreTurretModes();
    if (chosen.empty())
    {
        controller->releaseTurrets();
        return true;
    }
    controller->takeTurretGroup(chosen, false);
    if (target)
        for (Turret* turret : turretGroup)
            turret->setTarget(target, false);
    return true;
}
