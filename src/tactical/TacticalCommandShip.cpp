// The command ship panel: upgrades and their queue, trading, switching to and following the command ship.
#include "tactical/Tactical.h"

#include <CEGUI/CEGUI.h>

#include "common/GuiFunctions.h"

void Tactical::setCommandShip(CommandShip* ship)
{
    commandShip = ship;
    if (commandShip)
    {
        showWindow("Tactical/CommandShip");
        lightCommandShipButton();
    }
    else
    {
        hideWindow("Tactical/CommandShip");
        dimCommandShipButton();
    }
}

// The command-ship panel adds its lines here when it comes.
void Tactical::appendCommandShipInfo(std::vector<std::string>&) {}

void Tactical::openCommandShipScreen() {}
void Tactical::refreshCommandShipScreen() {}
void Tactical::switchToCommandShip() {}
TransferPlatform* Tactical::findTradingTarget(Ship*) { return nullptr; }

bool Tactical::onCommandShipHelpClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onCommandShipClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onCommandShipSwitchToClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onCommandShipFollowClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onUpgradeClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onCancelUpgradeClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onCommandShipRequestOreClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onCommandShipRequestEnergyClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onTechListChanged(const CEGUI::EventArgs&) { return true; }
bool Tactical::onTechListDoubleClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onWeaponsListChanged(const CEGUI::EventArgs&) { return true; }
bool Tactical::onWeaponsListDoubleClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onPropulsionListChanged(const CEGUI::EventArgs&) { return true; }
bool Tactical::onPropulsionListDoubleClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onEngineeringListChanged(const CEGUI::EventArgs&) { return true; }
bool Tactical::onEngineeringListDoubleClicked(const CEGUI::EventArgs&) { return true; }
bool Tactical::onUpgradeTabChanged(const CEGUI::EventArgs&) { return true; }
