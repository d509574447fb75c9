// The base panel: production shares, locks, research share and the base's status.
#include "tactical/Tactical.h"

#include <CEGUI/CEGUI.h>

void Tactical::refreshBaseButtons() {}
void Tactical::openBaseScreen() {}
void Tactical::refreshBaseScreen() {}

bool Tactical::onBaseClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onBaseHelpClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onEnergySliderMoved(const CEGUI::EventArgs&) { return true; }
bool Tactical::onFoodSliderMoved(const CEGUI::EventArgs&) { return true; }
bool Tactical::onOreSliderMoved(const CEGUI::EventArgs&) { return true; }
bool Tactical::onResearchSliderMoved(const CEGUI::EventArgs&) { return true; }
bool Tactical::onLockEnergyChanged(const CEGUI::EventArgs&) { return true; }
bool Tactical::onLockFoodChanged(const CEGUI::EventArgs&) { return true; }
bool Tactical::onLockOreChanged(const CEGUI::EventArgs&) { return true; }
