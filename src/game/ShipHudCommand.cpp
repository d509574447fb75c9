// Command markers of the ship HUD's command view: the go-to, thrust and turn steps and the marker of the
// ship's current order. Bodies are placeholders until the command markers are built.
#include "game/ShipHud.h"

void ShipHud::handleCommandKeys(const OIS::Keyboard&) {}
void ShipHud::handleCommandHeldKeys(const OIS::Keyboard&) {}

void ShipHud::confirmCommand()
{
    endCommand();
}

void ShipHud::endCommand()
{
    clearCommandMarkers();
    commandStep = 0;
}

void ShipHud::updateCommandStep() {}
void ShipHud::beginGoToCommand() {}
void ShipHud::beginThrustCommand() {}
void ShipHud::beginTurnCommand() {}
void ShipHud::switchToCommandCamera() {}
void ShipHud::ensureCommandNode() {}
void ShipHud::setCommandMarkerMesh(const std::string&) {}
void ShipHud::setCommandMarkerMaterial(const std::string&) {}
void ShipHud::reparentCommandNode(Ogre::SceneNode*) {}
void ShipHud::resetCommandNode() {}
void ShipHud::createGoToMarker() {}
void ShipHud::createThrustMarker() {}
void ShipHud::createTurnMarker() {}
void ShipHud::createNeutralMarker() {}
void ShipHud::ensureCommandLine() {}
void ShipHud::updateGoToCommand() {}
void ShipHud::updateThrustCommand() {}
void ShipHud::updateTurnCommand() {}
void ShipHud::drawCommandLine(const std::string&) {}
void ShipHud::confirmGoToCommand() {}
void ShipHud::confirmThrustCommand() {}
void ShipHud::confirmTurnCommand() {}
void ShipHud::commandReturnToNeutral() {}
void ShipHud::showCurrentOrder() {}
void ShipHud::buildOrderMarker(int) {}
void ShipHud::updateNeutralMarker() {}
void ShipHud::clearCommandMarkers() {}
void ShipHud::destroyCommandNode() {}
void ShipHud::destroyCommandMarker() {}
void ShipHud::clearCommandLine() {}
void ShipHud::destroyCommandLine() {}
