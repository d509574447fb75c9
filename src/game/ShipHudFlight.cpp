// Flight markers of the ship HUD: crosshair, maneuver marker, aim lead, orientation bar, momentum brackets,
// turret crosshairs and the 2D grid. Bodies are placeholders until the flight markers are built.
#include "game/ShipHud.h"

void ShipHud::createCrosshair() {}
void ShipHud::createManeuverMarker() {}
void ShipHud::createAimLead() {}
void ShipHud::createOrientationBar() {}
void ShipHud::createMomentumBrackets(int, int) {}
void ShipHud::createGrid() {}
void ShipHud::destroyFlightMarkers() {}
void ShipHud::placeCrosshair() {}
void ShipHud::updateOrientationBar() {}
void ShipHud::updateAimLead() {}
void ShipHud::setCrosshairVisible(bool) {}
void ShipHud::setOrientationBarVisible(bool) {}
void ShipHud::setAimLeadVisible(bool) {}
void ShipHud::placeManeuverMarker(float, float) {}
void ShipHud::attachManeuverMarker() {}
void ShipHud::detachManeuverMarker() {}
void ShipHud::hideManeuverMarker() {}
void ShipHud::centreManeuverMarker() {}
void ShipHud::attachMomentumBrackets() {}
void ShipHud::detachMomentumBrackets() {}
void ShipHud::placeMomentumBrackets() {}

// Switching the brackets on is refused while the player's option is off, but switching them off
// goes through in either case. So bracketsShown cannot become true here unless bracketsEnabled
// already is.
void ShipHud::setMomentumBracketsShown(bool on)
{
    if (on && !momentumBrackets.bracketsEnabled)
        return;
    momentumBrackets.bracketsShown = on;
}

void ShipHud::setMomentumBracketsOption(bool on)
{
    // The option has to be stored before the call below, because setMomentumBracketsShown reads
    // it. With the old false still in place, turning the option on would leave the brackets
    // hidden. Turning it off also clears bracketsShown.
    momentumBrackets.bracketsEnabled = on;
    setMomentumBracketsShown(on);
}

void ShipHud::showMomentumBrackets()
{
    setMomentumBracketsShown(true);
}

void ShipHud::hideMomentumBrackets()
{
    setMomentumBracketsShown(false);
}

void ShipHud::updateMomentumBrackets() {}
void ShipHud::destroyMomentumBrackets() {}

// Records the player's choice and nothing more: neither showGrid nor hideGrid is called from here,
// so a caller that wants the grid to follow the option must do that itself.
void ShipHud::setGridOption(bool on)
{
    gridOption = on;
}

bool ShipHud::getGridOption() const
{
    return gridOption;
}

void ShipHud::showGrid() {}
void ShipHud::hideGrid() {}
void ShipHud::updateGrid() {}
void ShipHud::setGridShip(Ship*) {}
void ShipHud::replaceGrid() {}
void ShipHud::addTurretAimIndicator(Turret*) {}
void ShipHud::removeTurretAimIndicators() {}
void ShipHud::updateTurretAimIndicators() {}
void ShipHud::destroyTurretCrosshairSet() {}
