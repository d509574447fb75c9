// What the game tells the map and the map asks of the game: the flown ship, switching ships, following
// the selection, pausing and leaving the map.
#include "tactical/Tactical.h"

#include <CEGUI/CEGUI.h>

#include "ships/Ship.h"
#include "tactical/ShipTacticalObject.h"

void Tactical::setCurrentShip(Ship* ship, bool)
{
    currentShipOverlay = dynamic_cast<ShipTacticalObject*>(findWorldObjectOverlay(ship));
    if (currentShipOverlay)
        lightCurrentShipButton();
    else
        dimCurrentShipButton();
}

void Tactical::clearCurrentShip()
{
    currentShipOverlay = nullptr;
    dimCurrentShipButton();
}

Ship* Tactical::getCurrentShip() const
{
    return currentShipOverlay ? dynamic_cast<Ship*>(currentShipOverlay->getPhysicalObject()) : nullptr;
}

void Tactical::followSelection() {}
void Tactical::switchToShip(TacticalObject*) {}
void Tactical::followFocused() {}
bool Tactical::isShipSwitchAllowed() const { return true; }

bool Tactical::onPauseClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onReturnClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onSwitchToClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onFocusClicked(const CEGUI::EventArgs&) { return true; }
