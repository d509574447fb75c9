// The transport ship panel: its two routes, pod cargo, drops and trading requests.
#include "tactical/Tactical.h"

#include <CEGUI/CEGUI.h>

void Tactical::fillPodCombos() {}
void Tactical::refreshTransportButton() {}
void Tactical::openTransportScreen() {}
void Tactical::refreshTransportScreen() {}

bool Tactical::onRouteARepeatChanged(const CEGUI::EventArgs&) { return true; }
bool Tactical::onRouteBRepeatChanged(const CEGUI::EventArgs&) { return true; }
bool Tactical::onTransportHelpClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onTransportShipClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onRouteAClearClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onRouteBClearClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onDropEnergyClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onDropFoodClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onDropOreClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onDropCrewClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onTransportRequestOreClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onTransportRequestEnergyClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onTransportRequestCrewClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onRouteASupplierListShown(const CEGUI::EventArgs&) { return true; }
bool Tactical::onRouteADestinationListShown(const CEGUI::EventArgs&) { return true; }
bool Tactical::onRouteBSupplierListShown(const CEGUI::EventArgs&) { return true; }
bool Tactical::onRouteBDestinationListShown(const CEGUI::EventArgs&) { return true; }
bool Tactical::onRouteASupplierAccepted(const CEGUI::EventArgs&) { return true; }
bool Tactical::onRouteADestinationAccepted(const CEGUI::EventArgs&) { return true; }
bool Tactical::onRouteBSupplierAccepted(const CEGUI::EventArgs&) { return true; }
bool Tactical::onRouteBDestinationAccepted(const CEGUI::EventArgs&) { return true; }
bool Tactical::onRouteAPodAccepted(const CEGUI::EventArgs&) { return true; }
bool Tactical::onRouteBPodAccepted(const CEGUI::EventArgs&) { return true; }
