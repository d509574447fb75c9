// Finding world objects by name, display name, scene node or entity, and the hangars fighters return to.
// Names come from maps, saves and mission scripts that may name an object no longer in the world: every
// finder answers null for those and never ends the game.
#include <OgreEntity.h>
#include <OgreSceneManager.h>

#include "common/SceneQueries.h"
#include "ships/AsteroidBase.h"
#include "ships/HangarStation.h"
#include "ships/Ship.h"
#include "weapons/Hangar.h"
#include "world/Gate.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

const char* const NO_NAME = "NONE";

// The fighter bay of a carrier, an asteroid base or a hangar station (its fighter platform); null for
// every other object. The object is a member of the world's lists, each of one class.
Hangar* hangarOf(const PhysicalObject* object)
{
    switch (object ? object->getType() : -1)
    {
    case OBJECT_SHIP:
        return static_cast<const Ship*>(object)->getHangar();
    case OBJECT_ASTEROID_BASE:
        return static_cast<const AsteroidBase*>(object)->getHangar();
    case OBJECT_STATION:
    {
        const auto* hangarStation = dynamic_cast<const HangarStation*>(object);
        return hangarStation ? hangarStation->getHangar() : nullptr;
    }
    default:
        return nullptr;
    }
}

PhysicalObject* firstNamed(const WorldManager::ObjectList& list, const std::string& name)
{
    for (PhysicalObject* object : list)
        if (object->getName() == name)
            return object;
    return nullptr;
}

} // namespace

PhysicalObject* WorldManager::findShipByName(const std::string& name) const { return firstNamed(ships, name); }
PhysicalObject* WorldManager::findStationByName(const std::string& name) const { return firstNamed(stations, name); }
Gate* WorldManager::findGateByName(const std::string& name) const
{
    return static_cast<Gate*>(firstNamed(gates, name));
}
PhysicalObject* WorldManager::findBaseByName(const std::string& name) const { return firstNamed(asteroidBases, name); }
PhysicalObject* WorldManager::findAsteroidByName(const std::string& name) const { return firstNamed(asteroids, name); }
PhysicalObject* WorldManager::findCargoPodByName(const std::string& name) const { return firstNamed(cargoPods, name); }
PhysicalObject* WorldManager::findDebrisByName(const std::string& name) const { return firstNamed(debris, name); }

PhysicalObject* WorldManager::findBaseByDisplayName(const std::string& displayName) const
{
    for (PhysicalObject* base : asteroidBases)
        if (base->getDisplayName() == displayName)
            return base;
    return nullptr;
}

PhysicalObject* WorldManager::findObjectByName(const std::string& name) const
{
    for (const ObjectList* list : {&ships, &stations, &gates, &asteroidBases, &asteroids, &cargoPods, &debris})
        if (PhysicalObject* object = firstNamed(*list, name))
            return object;
    return nullptr;
}

PhysicalObject* WorldManager::getObjectOfSceneObject(const std::string& entityName) const
{
    // Look first: a saved or scripted name may belong to an object that has since left the world.
    if (!sceneManager || entityName.empty() || !sceneManager->hasEntity(entityName))
        return nullptr;
    const Ogre::Any& value = sceneManager->getEntity(entityName)->getUserObjectBindings().getUserAny();
    return value.type() == typeid(PhysicalObject*) ? Ogre::any_cast<PhysicalObject*>(value) : nullptr;
}

PhysicalObject* WorldManager::findObjectByNodeName(const std::string& nodeName) const
{
    // A world object's node and entity bear its name.
    return getObjectOfSceneObject(nodeName);
}

std::string WorldManager::makeUniqueName(const std::string& wanted) const
{
    const auto taken = [this](const std::string& name) {
        if (name.empty() || findObjectByName(name))
            return true;
        for (const ObjectList* list : {&shipsInGateTransit, &departedShips})
            if (firstNamed(*list, name))
                return true;
        for (Ogre::SceneManager* scene : {sceneManager, tacticalSceneManager})
            if (scene && (scene->hasSceneNode(name) || scene->hasEntity(name)))
                return true;
        return false;
    };
    std::string name = wanted;
    for (int number = 2; taken(name); ++number)
        name = wanted + " " + std::to_string(number);
    return name;
}

Base* WorldManager::findParentBase(const std::string& nodeName) const
{
    // The scene refuses an empty name outright.
    if (nodeName.empty() || nodeName == NO_NAME || getNodeTypeCode(sceneManager, nodeName) != OBJECT_ASTEROID_BASE)
        return nullptr;
    for (PhysicalObject* base : asteroidBases)
        if (base->getSceneNode() && base->getSceneNode()->getName() == nodeName)
            return static_cast<AsteroidBase*>(base)->getEconomy();
    return nullptr;
}

Hangar* WorldManager::findHangarByName(const std::string& name) const
{
    if (name.empty() || name == NO_NAME)
        return nullptr;
    return hangarOf(findObjectByName(name));
}

void WorldManager::releaseFighterFromHangar(PhysicalObject* ship, Hangar* hangar)
{
    // Any object that leaves may be offered; only a ship has a home bay.
    const auto* fighter = dynamic_cast<const Ship*>(ship);
    if (!hangar || !fighter)
        return;
    PhysicalObject* home = fighter->getParentHangar();
    if (home && home == hangar->getOwner())
        hangar->forgetFighter(ship);
}

void WorldManager::releaseFighterFromHangarByName(PhysicalObject* ship, const std::string& name)
{
    releaseFighterFromHangar(ship, findHangarByName(name));
}
