// What the world, the ships, the missions and the game's own screens report, passed on to whoever must react.
#include "game/GameState.h"

#include "common/Log.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

// --- World events -----------------------------------------------------------------------------------

void GameState::onObjectAdded(PhysicalObject*) {}

void GameState::onObjectRemoved(PhysicalObject* object, bool)
{
    if (commandShip)
        commandShip->notifyObjectRemoved(object);
}

void GameState::onObjectFactionChanged(PhysicalObject*) {}
void GameState::refreshTacticalObject(PhysicalObject*) {}
void GameState::onStationBuilt(PhysicalObject*) {}
void GameState::onMissileLaunched(PhysicalObject*) {}
void GameState::notifyBuild(int, int, int, int) {}
void GameState::notifyUpgrade(int, int, int) {}
void GameState::notifyCapture(int, PhysicalObject*, int) {}
void GameState::notifyPickUp(int, PhysicalObject*, PhysicalObject*) {}

void GameState::createCommandShipController(PhysicalObject* ship)
{
    destroyCommandShipController();
    commandShip = new CommandShip();
    commandShip->init(ship);
}

void GameState::onPlayerShipGone(PhysicalObject* ship)
{
    // The ship camera and the HUD that would follow the ship out do not exist yet.
    logMessage("GameState: the player's ship " + ship->getName() + " passed a gate");
}

void GameState::restorePlayerShipControl()
{
    if (!worldManager)
        return;
    if (Ship* ship = worldManager->getPlayerShip(false))
        ship->setAIActive(false);
}
