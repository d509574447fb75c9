// Ships leaving a map through a gate and arriving on the next one: the gate entry, the transit push,
// the departed ships that survive the map change, their placement at the arrival gate, the player's
// ship and the map-change requests that go on to the running game.
#include "world/WorldManager.h"

#include <algorithm>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/Log.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "ships/Ship.h"
#include "world/Gate.h"
#include "world/SpatialIndex.h"
#include "world/WorldEvents.h"

namespace {

// Beyond this distance from its gate a ship in transit leaves the map.
constexpr float TRANSIT_DISTANCE = 1000.0f;
// The push along the gate's facing: this much faster than the distance already covered, per second.
constexpr float TRANSIT_BASE_SPEED = 300.0f;
const char* const DEFAULT_PLAYER_SHIP_NAME = "Player Ship";

Ship* asShip(PhysicalObject* object) { return static_cast<Ship*>(object); }

} // namespace

// --- Leaving through a gate -------------------------------------------------------------------------

bool WorldManager::enterGate(Ship* ship, Gate* gate)
{
    if (!ship || !gate)
        return true;
    if (ship->isEnteringGate())
        return true;
    if (ship->passGate(gate))
        return true;
    forgetObject(ship);
    gate->onShipEntered();
    if (ship->isPlayerShip() && gameState)
        gameState->onPlayerShipGone(ship);
    auto found = std::find(ships.begin(), ships.end(), static_cast<PhysicalObject*>(ship));
    if (found != ships.end())
    {
        // The frame's walk over the ships (when one is under way) keeps its place.
        const std::ptrdiff_t place = found - ships.begin();
        ships.erase(found);
        spatialIndex->erased(ship);
        if (pass.list == &ships)
        {
            if (place < pass.count)
                --pass.count;
            if (place <= pass.index)
                --pass.index;
        }
    }
    shipsInGateTransit.push_back(ship);
    return false;
}

void WorldManager::updateGateTransits(float dt)
{
    for (size_t i = 0; i < shipsInGateTransit.size(); ++i)
    {
        Ship* ship = asShip(shipsInGateTransit[i]);
        PhysicalObject* gate = ship->getTarget();
        const float distance = gate ? gate->getPosition().distance(ship->getPosition()) : TRANSIT_DISTANCE + 1.0f;
        if (distance > TRANSIT_DISTANCE)
        {
            shipsInGateTransit.erase(shipsInGateTransit.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            finishGateTransit(ship);
            if (shipsInGateTransit.empty())
                return;
            continue;
        }
        if (Ogre::SceneNode* node = ship->getSceneNode())
            node->translate(gate->getOrientation() * Ogre::Vector3(0, 0, (distance + TRANSIT_BASE_SPEED) * dt),
                            Ogre::Node::TS_PARENT);
    }
}

void WorldManager::finishGateTransit(Ship* ship)
{
    // A gate that went away while the ship was inside leads nowhere: the ship still departs.
    auto* gate = dynamic_cast<Gate*>(ship->getTarget());
    const bool bPlayerShip = ship->isPlayerShip();
    departShip(ship);
    ship->setPlayerShip(bPlayerShip);
    if (ship->getFactionID() != playerFactionID)
        return;
    if (!gate || !gameState)
        return;
    if (ship->isCommandShip() || getSwitchableShips().empty())
        gameState->requestGateTravel(gate->getLinkedMap(), gate->getLinkedGate());
}

void WorldManager::departShip(Ship* ship)
{
    ship->resetAfterGateTransit();
    // Among the departed before the removal is announced: whoever hears of it can tell a ship that left
    // alive from one that is gone.
    departedShips.push_back(ship);
    // Quiet: a ship that left through a gate is no loss, so the player's fleet leaving is no defeat.
    removeFromWorld(ship, false, true);
    ship->detachFromWorld();
}

// --- Arriving on the next map -----------------------------------------------------------------------

void WorldManager::placeArrivingShips(const std::string& gateName, bool bPreserveShips)
{
    Gate* gate = gateName.empty() ? nullptr : findGateByName(gateName);
    if (!gate && !gates.empty())
    {
        if (!gateName.empty())
            logMessage("WorldManager: arrival gate \"" + gateName + "\" is not on this map; ships arrive at \"" +
                       gates.front()->getName() + "\"");
        gate = static_cast<Gate*>(gates.front());
    }
    if (!gate)
    {
        logMessage("WorldManager: this map has no gate; " + std::to_string(departedShips.size()) +
                   " departed ships stay departed");
        return;
    }

    // The player's ship among the travellers: the command ship first, else the ship the player flew,
    // else the first to arrive.
    Ship* commandShip = nullptr;
    Ship* playerShip = nullptr;
    for (PhysicalObject* object : departedShips)
    {
        Ship* ship = asShip(object);
        if (!ship->isSelectableByPlayer())
            continue;
        if (ship->isCommandShip())
            commandShip = ship;
        if (ship->isPlayerShip())
            playerShip = ship;
    }
    for (PhysicalObject* object : departedShips)
        asShip(object)->setPlayerShip(false);
    Ship* chosen = commandShip ? commandShip : playerShip;
    if (!chosen && !departedShips.empty())
        chosen = asShip(departedShips.front());
    if (chosen)
        chosen->setPlayerShip(true);

    if (bPreserveShips)
    {
        const ObjectList kept = getSwitchableShips();
        for (PhysicalObject* ship : kept)
            ships.erase(std::remove(ships.begin(), ships.end(), ship), ships.end());
        while (!ships.empty())
        {
            PhysicalObject* ship = ships.front();
            removeFromWorld(ship, true, false);
            ships.erase(ships.begin());
            delete ship;
        }
        for (PhysicalObject* ship : kept)
            departShip(asShip(ship));
    }

    gate->receiveArrivingShips(departedShips);
    gate->updateArrival(0.0f);
}

void WorldManager::returnShipToWorld(Ship* ship)
{
    ships.push_back(ship);
    ship->reattachToWorld();
    announceObject(ship);
}

Ship* WorldManager::restoreArrivingShip(XmlNode* element)
{
    const std::string name = readStringChild(element, "name");
    const int shipID = hashString(readStringChild(element, "shipID"));
    const DefinitionManager* manager = DefinitionManager::getSingletonPtr();
    if (!manager || !manager->getShip(shipID))
    {
        logMessage("WorldManager: a saved arriving ship \"" + name + "\" names no ship definition; skipped");
        return nullptr;
    }
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    const std::string source = saveSource + ": arriving ship \"" + name + "\"";
    readBoundedVector3Child(position, element, "position", WORLD_BOUND, source);
    readOrientationChild(orientation, element, "orientation", source);
    if (!isNameFree(name))
        return nullptr;
    PhysicalObject* object = spawnShip(name, readStringChild(element, "displayName"), shipID,
                                       readBoolChild(element, "bPlayerShip"), orientation, position,
                                       hashString(readStringChild(element, "faction")), false);
    if (!object)
        return nullptr;
    Ship* ship = asShip(object);
    if (readBoolChild(element, "bCommandShip"))
    {
        ship->setCommandShip(true);
        createCommandShip(ship);
    }
    ship->keepSaveElement(element);
    ship->loadXml();
    // The element lives in the save document, which goes once loading is done.
    ship->keepSaveElement(nullptr);
    // Still inside its gate: out of the map's lists and scene until the gate lets it out.
    ships.erase(std::remove(ships.begin(), ships.end(), object), ships.end());
    removeFromWorld(ship, true, true);
    ship->detachFromWorld();
    return ship;
}

// --- The player's ship and the game's map changes ---------------------------------------------------

void WorldManager::restorePlayerShipControl()
{
    if (gameState)
        gameState->restorePlayerShipControl();
}

void WorldManager::requestMapChange(const std::string& mapName, bool bPreserveShips, bool bPreserveStations)
{
    if (gameState)
        gameState->requestMapChange(mapName, bPreserveShips, bPreserveStations);
}

void WorldManager::setPreserveShips(bool flag)
{
    if (gameState)
        gameState->setPreserveShips(flag);
}

Ship* WorldManager::getPlayerShip(bool bCreate)
{
    for (PhysicalObject* object : ships)
        if (asShip(object)->isPlayerShip())
            return asShip(object);
    for (PhysicalObject* object : ships)
        if (asShip(object)->isCommandShip())
        {
            asShip(object)->setPlayerShip(true);
            return asShip(object);
        }
    for (PhysicalObject* object : ships)
        if (object->getFactionID() == playerFactionID)
        {
            asShip(object)->setPlayerShip(true);
            return asShip(object);
        }
    if (!bCreate)
        return nullptr;
    const DefinitionManager* manager = DefinitionManager::getSingletonPtr();
    if (!manager || manager->ships().empty())
        return nullptr;
    const ShipDefinition* definition = manager->ships().front().get();
    // Scene names are unique: a map that already uses the default name gets a numbered one.
    std::string name = DEFAULT_PLAYER_SHIP_NAME;
    for (int number = 2; findObjectByName(name) || sceneManager->hasSceneNode(name) || sceneManager->hasEntity(name);
         ++number)
        name = std::string(DEFAULT_PLAYER_SHIP_NAME) + " " + std::to_string(number);
    PhysicalObject* object = spawnShip(name, name, definition->id, true, Ogre::Quaternion::IDENTITY,
                                       Ogre::Vector3::ZERO, playerFactionID, true);
    return object ? asShip(object) : nullptr;
}
