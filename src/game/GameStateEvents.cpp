// What the world, the ships, the missions and the game's own screens report, passed on to whoever must
// react. Each report reaches only the receivers that exist at the moment: the tactical map sees every
// object the map loader adds, the player's HUD only those that come after it.
#include "game/GameState.h"

#include <algorithm>

#include "common/Log.h"
#include "game/PlayerController.h"
#include "game/ShipSwitch.h"
#include "missions/CutscenePlayer.h"
#include "missions/MissionManager.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "tactical/Tactical.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

// The objective code of a destruction.
constexpr int OBJECTIVE_DESTROY = 0;

} // namespace

// --- Objects joining, changing and leaving the world -------------------------------------------------

void GameState::onObjectAdded(PhysicalObject* object)
{
    if (tacticalMap)
        tacticalMap->addWorldObject(object);
    if (playerController)
        playerController->addRadarContact(object);
}

void GameState::onObjectRemoved(PhysicalObject* object, bool quiet)
{
    notifyObjectDestroyed(OBJECTIVE_DESTROY, object);
    if (missionManager)
        missionManager->onObjectRemoved(object);
    if (tacticalMap)
        tacticalMap->onObjectRemoved(object);
    // A quiet removal (a map change, a load) clears the world; it never loses the game.
    // The world removes ships that leave through a gate quietly too: the controller must know, since the
    // ship's gate flag is already cleared by then.
    if (playerController && playerController->checkDefeat(object, quiet) && !quiet)
        onDefeat(object);
    // A ship that left through a gate (or is read back as waiting beyond one) is the same ship when it
    // comes out: its upgrade manager keeps it.
    const bool leftAlive =
        quiet && (restoringSave || (worldManager && std::find(worldManager->getDepartedShips().begin(),
                                                               worldManager->getDepartedShips().end(),
                                                               object) != worldManager->getDepartedShips().end()));
    if (commandShip)
        commandShip->notifyObjectRemoved(object, leftAlive);
    for (const std::unique_ptr<CommandShip>& retired : retiredCommandShips)
        retired->notifyObjectRemoved(object, leftAlive);
    if (shipSwitch)
        shipSwitch->onObjectRemoved(object);
}

void GameState::onMissileLaunched(PhysicalObject* missile)
{
    if (playerController)
        playerController->addMissileContact(missile);
}

void GameState::onObjectFactionChanged(PhysicalObject* object)
{
    if (tacticalMap)
        tacticalMap->onObjectFactionChanged(object);
}

void GameState::refreshTacticalObject(PhysicalObject* object)
{
    if (tacticalMap)
        tacticalMap->refreshBaseObject(object);
}

void GameState::onStationBuilt(PhysicalObject* station)
{
    if (tacticalMap)
        tacticalMap->onStationBuilt(station);
}

// --- Objective reports: nothing without missions -----------------------------------------------------

void GameState::notifyObjectDestroyed(int objectiveType, PhysicalObject* object)
{
    if (missionManager)
        missionManager->onObjectDestroyed(objectiveType, object);
}

void GameState::notifyKey(int objectiveType, int keyID, bool shift, bool ctrl, bool alt)
{
    if (missionManager)
        missionManager->onKey(objectiveType, keyID, shift, ctrl, alt);
}

void GameState::notifyBuild(int objectiveType, int objectType, int objectID, int factionID)
{
    if (missionManager)
        missionManager->onBuild(objectiveType, objectType, objectID, factionID);
}

void GameState::notifyUpgrade(int objectiveType, int upgradeType, int upgradeID)
{
    if (missionManager)
        missionManager->onUpgrade(objectiveType, upgradeType, upgradeID);
}

void GameState::notifyCapture(int objectiveType, PhysicalObject* object, int factionID)
{
    if (missionManager)
        missionManager->onCapture(objectiveType, object, factionID);
}

void GameState::notifyPickUp(int objectiveType, PhysicalObject* object, PhysicalObject* picker)
{
    if (missionManager)
        missionManager->onPickUp(objectiveType, object, picker);
}

// --- The command ship and the player's ship ----------------------------------------------------------

void GameState::createCommandShipController(PhysicalObject* ship)
{
    // The tactical map and the HUD may still hold the earlier controller (and pass it on): it is kept,
    // inert, for the rest of the game state's life instead of being deleted under them.
    if (commandShip)
        retiredCommandShips.emplace_back(commandShip);
    commandShip = new CommandShip();
    commandShip->init(ship);
    // A command ship waiting inside an arrival gate is only made by the save's second pass: its upgrades
    // are read now, before the ship's own element hands out the turrets they mount.
    if (unreadCommandShipSave)
    {
        commandShip->load(unreadCommandShipSave);
        unreadCommandShipSave = nullptr;
    }
    if (tacticalMap)
        tacticalMap->setCommandShip(commandShip);
    if (playerController)
        playerController->setCommandShip(commandShip);
}

void GameState::onPlayerShipGone(PhysicalObject* ship)
{
    if (playerController)
        playerController->startDeathView();
    else if (ship)
        logMessage("GameState: the player's ship " + ship->getName() + " passed a gate");
}

void GameState::restorePlayerShipControl()
{
    if (mode != GAME_MODE_SHIP)
        return;
    if (playerController)
        playerController->restorePlayerShipControl();
    else if (worldManager)
        if (Ship* ship = worldManager->getPlayerShip(false))
            ship->setAIActive(false);
}

void GameState::setPlayerShip(Ship* ship, bool flag)
{
    if (playerController)
        playerController->changeShip(ship, flag);
    if (tacticalMap)
        tacticalMap->setCurrentShip(ship, flag);
}

// --- Mission markers and cutscenes -------------------------------------------------------------------

void GameState::addObjectiveTarget(PhysicalObject* object)
{
    if (playerController)
        playerController->addObjectiveTarget(object);
}

int GameState::addObjectivePositionMarker(const Ogre::Vector3& position)
{
    return playerController ? playerController->addPositionMarker(position) : 0;
}

void GameState::removeObjectivePositionMarker(int id)
{
    if (playerController)
        playerController->removePositionMarker(id);
}

void* GameState::addObjectiveMarker(const Ogre::Vector3& position)
{
    return tacticalMap ? tacticalMap->addObjectiveMarker(position) : nullptr;
}

void GameState::removeObjectiveMarker(void* marker)
{
    if (tacticalMap && marker)
        tacticalMap->removeObjectiveMarker(marker);
}

void GameState::playCutscenes(std::vector<std::string> names)
{
    if (cutscenePlayer)
        cutscenePlayer->playCutscenes(std::move(names));
}
