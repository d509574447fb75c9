// The main screen's side panels: the focused ship, target, turret and hangar, the selected ships, the
// target lists, and the main screen's refresh.
#include "tactical/Tactical.h"

#include <CEGUI/CEGUI.h>

void Tactical::launchAllFighters() {}
void Tactical::launchFighter() {}
void Tactical::hideFocusPanels() {}
void Tactical::showObjectPanels() {}
void Tactical::showShipPanel() {}
void Tactical::showTurretPanel() {}
void Tactical::hideSelectedShipsPanel() {}
void Tactical::refreshShipCommandsPanel() {}
void Tactical::refreshTurretSelectionPanel() {}
void Tactical::clearTargetListSelections() {}
void Tactical::refreshHangarPanel() {}
void Tactical::refreshMoveObjectScreen() {}
void Tactical::refreshMainScreen() { refreshStatusTexts(); }
void Tactical::addSelectedShipRow(ShipTacticalObject*) {}
void Tactical::removeSelectedShipRow(ShipTacticalObject*) {}
void Tactical::selectTargetRow(TacticalObject*) {}

bool Tactical::onSelfDestructClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onCrewControlChanged(const CEGUI::EventArgs&) { return true; }
bool Tactical::onBasesListClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onBasesListDoubleClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onStationsListClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onStationsListDoubleClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onShipsListClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onShipsListDoubleClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onOtherListClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onOtherListDoubleClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onSelectedShipClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onAutoLaunchChanged(const CEGUI::EventArgs&) { return true; }
bool Tactical::onTurretPrimaryChanged(const CEGUI::EventArgs&) { return true; }
bool Tactical::onTurretRoleAccepted(const CEGUI::EventArgs&) { return true; }
bool Tactical::onLaunchClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onLaunchAllClicked(const CEGUI::EventArgs&) { return true; }
