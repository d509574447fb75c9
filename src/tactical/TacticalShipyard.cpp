// The shipyard and build panels, the turning preview of a definition and the scaffold placement.
#include "tactical/Tactical.h"

#include <CEGUI/CEGUI.h>

void Tactical::refreshShipyardButton() {}
void Tactical::openShipyardScreen() {}
void Tactical::refreshShipyardScreen() {}
void Tactical::openBuildScreen() {}
void Tactical::refreshBuildScreen() {}
void Tactical::beginScaffoldDrag() {}
void Tactical::toggleHelp() {}
void Tactical::showPreview(int, int) {}

bool Tactical::onHelpClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onShipyardClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onShipyardHelpClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onShipyardBuildClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onShipyardCancelClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onShipBuildListChanged(const CEGUI::EventArgs&) { return true; }
bool Tactical::onBuildHelpClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onBuildClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onPlaceScaffoldClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onScaffoldBuildClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onScaffoldCancelClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onStationBuildListChanged(const CEGUI::EventArgs&) { return true; }
