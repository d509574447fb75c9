/*
 * Owns the objects of the current map and turns a map document into them. loadMap drives the load:
 * it reads the background settings, runs one reader per object kind in a fixed order, applies sky
 * boxes and lighting, and last resolves the names by which objects refer to each other. Each
 * element reader follows the same path: read the common placement, claim a name, spawn the object,
 * apply the placement, then read what is special to its kind. A bad element is logged and passed
 * over, so it does not stop the load. The code also keeps the factions, the shared ribbon trails
 * and the default sun light, and tears all of it down in dependency order.
 */
#include "world/WorldManager.h"

#include <algorithm>

#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreRibbonTrail.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/Faction.h"
#include "common/Log.h"
#include "common/SceneQueries.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/CargoPodDefinition.h"
#include "data/DebrisDefinition.h"
#include "data/DefinitionManager.h"
#include "data/FactionDefinition.h"
#include "data/GateDefinition.h"
#include "data/PlanetDefinition.h"
#include "data/RibbonTrailDefinition.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "data/SunDefinition.h"
#include "platform/Particles.h"
#include "ships/AsteroidBase.h"
#include "ships/Ship.h"
#include "ships/Station.h"
#include "world/Debris.h"
#include "world/ExplosionManager.h"
#include "world/CargoPod.h"
#include "world/Gate.h"
#include "world/PhysicsWorld.h"
#include "world/SpatialIndex.h"
#include "world/WorkerPool.h"
#include "world/SunKeep.h"
#include "world/WorldEvents.h"

namespace {

// One name serves both scenes, because each scene manager keeps its own light names. It also marks
// the light, so creating and destroying find it by name and no pointer is kept.
const char* const SUN_LIGHT = "SunLight";
const char* const UNNAMED_MAP_SOURCE = "map";

// Null when no game data is loaded, so callers test the result before using it.
DefinitionManager* definitions() { return DefinitionManager::getSingletonPtr(); }

// A map element whose id made no object is skipped; the file and the id are said, as the data files do.
void warnNotMade(const std::string& source, const XmlNode* element, const std::string& name, const char* kind)
{
    // For a ship called Rook this gives: object "Rook" (ship_Object). The element name tells the
    // map's writer which group to look in.
    const std::string who = "object \"" + name + "\" (" + element->name() + ")";
    if (!element->first_node("objectID"))
        logDataWarning(source, who + " has no objectID; it is skipped");
    else
        logDataWarning(source, who + " names \"" + readStringChild(element, "objectID") + "\", but no " + kind +
                                   " has that id; it is skipped");
}

// Each element kind of a map, in the order the loader reads them.
template <typename Reader>
void forEachElement(rapidxml::xml_node<char>* document, const char* name, Reader read)
{
    // Walks the top-level elements of one name and takes each out of the document once it is read.
    // The document is used up by this: reading the same kind from it a second time finds nothing.
    rapidxml::xml_node<char>* element = document->first_node(name);
    while (element)
    {
        // Fetched before the element is unlinked, since a removed node no longer leads to its
        // sibling.
        rapidxml::xml_node<char>* next = element->next_sibling(name);
        read(element);
        document->remove_node(element);
        element = next;
    }
}

// Linear search through the nodes the trail follows; detachRibbonTrail relies on it to keep its
// chain count honest.
bool tracksNode(Ogre::RibbonTrail* trail, Ogre::SceneNode* node)
{
    auto nodes = trail->getNodeIterator();
    while (nodes.hasMoreElements())
        if (nodes.getNext() == node)
            return true;
    return false;
}

} // namespace

WorldManager::WorldManager(Ogre::SceneManager* sceneManager, Ogre::SceneManager* tacticalSceneManager,
                           WorldEvents* gameState)
    : gameState(gameState), sceneManager(sceneManager), tacticalSceneManager(tacticalSceneManager)
{
    physicsWorld = new PhysicsWorld(this, sceneManager);
    spatialIndex = new SpatialIndex(ships, missilePools);
    particleSystemManager = ParticleEffectManager::getSingletonPtr();
    sunKeep = nullptr;
    clearMessages();
    // These three steps depend on their order: the relations can be copied only once the factions
    // exist and the player's id is set, because the player's faction is looked up by that id.
    createFactions();
    playerFactionID = hashString("player");
    syncPlayerRelations();
    clock = 0.0f;
    asteroidCounter = 0;
    debrisCounter = 0;
    explosionManager = new ExplosionManager(this, sceneManager, false);
}

WorldManager::~WorldManager()
{
    // Objects go first, while the physics world, the explosion manager, the trails and the
    // factions they may still refer to are alive. Those are released afterwards.
    clear(false, false);
    // clear() leaves the departed ships alone, since they are meant to outlive a map change, so
    // they need a step of their own here.
    deleteDepartedShips();
    delete explosionManager;
    explosionManager = nullptr;
    destroyRibbonTrails();
    deleteFactions();
    delete spatialIndex;
    delete physicsWorld;
    // Last, because the sun keep was built on this record; clear() has already deleted the keep.
    delete sunKeepDefinition;
}

// --- Factions ---------------------------------------------------------------------------------------

void WorldManager::createFactions()
{
    DefinitionManager* manager = definitions();
    if (!manager)
    {
        // Without game data there is still one faction, so no object is ever without one.
        static const FactionDefinition defaultDefinition;
        // The definition is static, so the pointer handed to the faction stays valid however often
        // worlds are made and deleted.
        factions.push_back(new Faction(&defaultDefinition));
        return;
    }
    // The default faction has to be the first entry: findFaction falls back to the front of the
    // list. The loop below skips it by address, so it is not added twice.
    factions.push_back(new Faction(manager->getDefaultFaction()));
    for (const auto& definition : manager->factions())
        if (definition.get() != manager->getDefaultFaction())
            factions.push_back(new Faction(definition.get()));
}

// Makes relations mutual from the others' side: the player regards each faction the way that
// faction regards the player. If no faction has the player's id, the default faction stands in as
// the player.
void WorldManager::syncPlayerRelations()
{
    Faction* player = getPlayerFaction();
    for (Faction* other : factions)
        if (other != player)
            player->setRelation(other->getFactionId(), other->relationTo(*player));
}

void WorldManager::deleteFactions()
{
    for (Faction* faction : factions)
        delete faction;
    factions.clear();
}

// With bOrDefault an unknown id gives the first faction, which createFactions makes the default
// one. Without it an unknown id gives null, so such callers must check.
Faction* WorldManager::findFaction(int factionID, bool bOrDefault) const
{
    for (Faction* faction : factions)
        if (faction->getFactionId() == factionID)
            return faction;
    return bOrDefault && !factions.empty() ? factions.front() : nullptr;
}

// --- Clearing ---------------------------------------------------------------------------------------

void WorldManager::deleteList(ObjectList& list, bool forget)
{
    while (!list.empty())
    {
        PhysicalObject* object = list.front();
        // Taken out before forgetObject and delete run, so code they reach that walks this list
        // cannot meet an object that is half gone. Restarting from the front also stays correct if
        // the list changes meanwhile.
        list.erase(list.begin());
        if (forget)
            forgetObject(object);
        delete object;
    }
}

// Empties the world for a new map or for destruction. The flags spare ships (including those in
// gate transit) and stations; the other kinds go regardless. Factions, ribbon trails and departed
// ships are not touched.
void WorldManager::clear(bool bKeepShips, bool bKeepStations)
{
    delete sunKeep;
    sunKeep = nullptr;
    // Shots go before the ships and stations, so none is left in a pool while the objects it may
    // refer to are being deleted.
    deleteProjectilePools();
    deleteMissilePools();
    if (!bKeepShips)
    {
        deleteList(ships, true);
        deleteList(shipsInGateTransit, true);
    }
    if (!bKeepStations)
        deleteList(stations, true);
    deleteList(asteroidBases, true);
    deleteList(gates, true);
    deleteList(cargoPods, true);
    deleteList(asteroids, true);
    deleteList(debris, true);
    while (!planets.empty())
    {
        PhysicalObject* planet = planets.back();
        planets.pop_back();
        forgetObject(planet);
        delete planet;
    }
    // Asked before the suns are deleted: an empty list here means the world was lit by the default
    // light, while after the next line the list would be empty in either case.
    if (suns.empty())
        destroySunLights();
    deleteList(suns, true);
}

void WorldManager::destroySunLights()
{
    for (Ogre::SceneManager* scene : {sceneManager, tacticalSceneManager})
        if (scene && scene->hasLight(SUN_LIGHT))
            scene->destroyLight(SUN_LIGHT);
}

void WorldManager::deleteDepartedShips()
{
    for (PhysicalObject* ship : departedShips)
        delete ship;
    departedShips.clear();
}

// --- Ribbon trails ----------------------------------------------------------------------------------

RibbonTrailSlot* WorldManager::findRibbonTrailWithRoom(int ribbonID)
{
    for (RibbonTrailSlot& slot : ribbonTrails)
        if (slot.ribbonID == ribbonID && slot.nodesAttached < slot.chainCount)
            return &slot;
    return nullptr;
}

Ogre::RibbonTrail* WorldManager::createRibbonTrail(int ribbonID)
{
    const RibbonTrailDefinition* definition = definitions() ? definitions()->getRibbonTrail(ribbonID) : nullptr;
    if (!definition)
        return nullptr;
    // The slot count makes the name unique, because slots are not removed singly but all together
    // in destroyRibbonTrails. The first trail is "RibbonTrail 0", the third "RibbonTrail 2".
    auto* trail = sceneManager->createRibbonTrail("RibbonTrail " + std::to_string(ribbonTrails.size()));
    // Must come before the loop below, which sets colours and widths by chain index; Ogre rejects
    // an index beyond the current number of chains.
    trail->setNumberOfChains(definition->numberOfChains);
    trail->setRenderingDistance(500);
    trail->setMaxChainElements(definition->maxChainElements);
    trail->setMaterialName(definition->materialName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    trail->setTrailLength(definition->trailLength);
    setUnpickable(trail);
    sceneManager->getRootSceneNode()->attachObject(trail);
    for (int i = 0; i < definition->numberOfChains; ++i)
    {
        trail->setInitialColour(i, definition->initialColor);
        trail->setColourChange(i, definition->colorChange);
        trail->setWidthChange(i, definition->widthChange);
        trail->setInitialWidth(i, definition->initialWidth);
    }
    // The new trail starts with no nodes attached; attachRibbonTrail counts them, and chainCount
    // is the limit it checks against.
    ribbonTrails.push_back({trail, ribbonID, definition->numberOfChains, 0});
    return trail;
}

// Shares trails between nodes, one chain for each node. With a definition of 4 chains, the first
// four nodes go to one trail and the fifth makes a second. The caller keeps the returned trail and
// hands it back to detachRibbonTrail; null means the node has no trail.
Ogre::RibbonTrail* WorldManager::attachRibbonTrail(Ogre::SceneNode* node, int ribbonID)
{
    if (ribbonID == 0)
        return nullptr;
    RibbonTrailSlot* slot = findRibbonTrailWithRoom(ribbonID);
    if (!slot)
    {
        if (!createRibbonTrail(ribbonID))
            return nullptr;
        // createRibbonTrail appends its slot, so the last one is the new one, with all its chains
        // free.
        slot = &ribbonTrails.back();
    }
    slot->trail->addNode(node);
    ++slot->nodesAttached;
    return slot->trail;
}

void WorldManager::detachRibbonTrail(Ogre::RibbonTrail* trail, Ogre::SceneNode* node)
{
    if (!trail)
        return;
    // A node the trail does not follow frees no chain: counting it would let the trail overfill later.
    if (!tracksNode(trail, node))
        return;
    trail->removeNode(node);
    for (RibbonTrailSlot& slot : ribbonTrails)
        if (slot.trail == trail)
        {
            // Gives the chain back, so the next attachRibbonTrail with this id can reuse the trail
            // instead of making another.
            --slot.nodesAttached;
            break;
        }
}

// Trail pointers handed out by attachRibbonTrail are dead after this, so the objects holding them
// must be gone or detached first. The destructor calls it after clear() for that reason.
void WorldManager::destroyRibbonTrails()
{
    for (RibbonTrailSlot& slot : ribbonTrails)
        sceneManager->destroyRibbonTrail(slot.trail->getName());
    ribbonTrails.clear();
}

// --- Map loading ------------------------------------------------------------------------------------

bool WorldManager::loadMap(XmlNode* document, const std::string& fileName)
{
    // A missing document counts as an empty map and leaves the world as it is. Faulty elements do
    // not change the result either; they show only in the log.
    if (!document)
        return true;
    mapSource = fileName.empty() ? UNNAMED_MAP_SOURCE : fileName;
    // The name index has to be ready before the first element claims a name, and it is dropped
    // once the load is over.
    indexNames();
    // Tested before the readers run, since they remove the elements they read and a full map would
    // then look empty.
    if (!document->first_node())
        logDataWarning(mapSource, "the file holds no elements; the map is empty");
    loadBackground(document);
    loadSunObjects(document);
    loadPlanetObjects(document);
    loadAsteroidBaseObjects(document);
    loadStationObjects(document);
    loadGateObjects(document);
    loadShipObjects(document);
    loadAsteroidObjects(document);
    loadDebrisObjects(document);
    loadCargoPodObjects(document);
    // Has to follow the sun reader: whether the default light is needed depends on the map having
    // made a sun.
    applyBackground();
    resolveLinks();
    // Later warnings (a save game's background) are not this file's.
    mapSource = UNNAMED_MAP_SOURCE;
    forgetNameIndex();
    return true;
}

void WorldManager::loadBackground(XmlNode* document)
{
    // Each setting is first put back to its default, so a map that leaves one out does not inherit
    // the value of the map loaded before it.
    shipModeBackground = "Space/Blue_Space";
    if (document->first_node("shipModeBackground"))
        shipModeBackground = readStringChild(document, "shipModeBackground");
    tacticalBackground = "Tactical/Background";
    if (document->first_node("tacticalBackground"))
        tacticalBackground = readStringChild(document, "tacticalBackground");
    bHasSunKeep = false;
    if (document->first_node("bHasSunKeep"))
        bHasSunKeep = readBoolChild(document, "bHasSunKeep");
}

// Reads the fields common to all object kinds. Values the element lacks keep the defaults of
// ObjectPlacement, and ids and factions are turned into the hashes used as keys elsewhere.
ObjectPlacement WorldManager::readPlacement(XmlNode* element)
{
    ObjectPlacement placement;
    if (element->first_node("objectID"))
        placement.objectID = hashString(readStringChild(element, "objectID"));
    placement.name = readStringChild(element, "name");
    placement.displayName = readStringChild(element, "displayName");
    if (element->first_node("bActive"))
    {
        // The "given" flags tell a missing setting from one written as false. applyPlacement
        // leaves the spawned object's own state alone when the map says nothing.
        placement.bActiveGiven = true;
        placement.bActive = readBoolChild(element, "bActive");
    }
    if (element->first_node("bGravityHop"))
    {
        placement.bGravityHopGiven = true;
        placement.bGravityHop = readBoolChild(element, "bGravityHop");
    }
    // Without an orientation the object faces the default way (identity), never an all-zero rotation;
    // positions and amounts beyond the world's bounds fall back to their defaults.
    const std::string who =
        mapSource + ": object \"" + (placement.name.empty() ? std::string(element->name()) : placement.name) + "\"";
    readOrientationChild(placement.orientation, element, "orientation", who);
    // Hand-written turns are made exactly unit, so a saved game of the map reads back as it was written.
    placement.orientation.normalise();
    readBoundedVector3Child(placement.position, element, "position", WORLD_BOUND, who);
    if (element->first_node("faction"))
        placement.faction = hashString(readStringChild(element, "faction"));
    if (element->first_node("healthAsPercent"))
        readBoundedRealChild(placement.healthAsPercent, element, "healthAsPercent", AMOUNT_BOUND, who);
    placement.bMustSurvive = readBoolChild(element, "bMustSurvive");
    return placement;
}

void WorldManager::applyPlacement(PhysicalObject* object, const ObjectPlacement& placement)
{
    if (placement.bActiveGiven)
        object->setActive(placement.bActive);
    object->setMustSurvive(placement.bMustSurvive);
    // The value is a fraction, not a number out of 100: 0.25 on an object with a maximum of 200
    // sets its health to 50. At 1 or above the object keeps the health it was spawned with.
    if (placement.healthAsPercent < 1.0f)
        object->setHealth(placement.healthAsPercent * object->getMaxHealth());
    if (placement.bGravityHopGiven)
        object->setGravityHop(placement.bGravityHop);
}

// Must run before the spawn, which uses the name for scene objects. On false the caller drops the
// element, and the warning has already been logged.
bool WorldManager::claimName(ObjectPlacement& placement, XmlNode* element)
{
    if (placement.name.empty())
    {
        // Every object needs a name of its own for lookups and its scene objects.
        placement.name = std::string(element->name()) + " " + std::to_string(++unnamedCounter);
        logDataWarning(mapSource, "an object element has no name; it is called \"" + placement.name + "\"");
    }
    return isNameFree(placement.name);
}

bool WorldManager::isNameFree(const std::string& name) const
{
    // Names key every lookup and every scene object: a second object of one name is skipped.
    if (!sceneManager->hasSceneNode(name) && !sceneManager->hasEntity(name) && !isIndexedNameTaken(name))
        return true;
    logDataWarning(mapSource, "object name \"" + name + "\" is already taken; the element is skipped");
    return false;
}

void WorldManager::readVelocities(PhysicalObject* object, XmlNode* element)
{
    // Ogre leaves a new vector's components unset, so each setter below runs only when its element
    // exists and was read successfully. Otherwise the object keeps the velocity it has.
    Ogre::Vector3 velocity;
    const std::string who = mapSource + ": object \"" + object->getName() + "\"";
    if (element->first_node("linearVelocity") &&
        readBoundedVector3Child(velocity, element, "linearVelocity", SPEED_BOUND, who))
        object->setLinearVelocity(velocity.x, velocity.y, velocity.z);
    if (element->first_node("angularVelocity") &&
        readBoundedVector3Child(velocity, element, "angularVelocity", TURN_RATE_BOUND, who))
        object->setAngularVelocity(velocity.x, velocity.y, velocity.z);
}

void WorldManager::loadSunObjects(XmlNode* document)
{
    forEachElement(document, "sun_Object", [this](XmlNode* e) { loadSunObject(e); });
}

void WorldManager::loadSunObject(XmlNode* element)
{
    ObjectPlacement p = readPlacement(element);
    if (!claimName(p, element))
        return;
    // Suns are spawned without orientation or faction, so those fields of the element have no
    // effect here.
    if (PhysicalObject* sun = spawnSun(p.name, p.displayName, p.objectID, p.position))
        applyPlacement(sun, p);
    else
        warnNotMade(mapSource, element, p.name, "sun");
}

void WorldManager::loadPlanetObjects(XmlNode* document)
{
    forEachElement(document, "planet_Object", [this](XmlNode* e) { loadPlanetObject(e); });
}

void WorldManager::loadPlanetObject(XmlNode* element)
{
    ObjectPlacement p = readPlacement(element);
    if (!claimName(p, element))
        return;
    if (PhysicalObject* planet = spawnPlanet(p.name, p.displayName, p.objectID, p.orientation, p.position, p.faction))
        applyPlacement(planet, p);
    else
        warnNotMade(mapSource, element, p.name, "planet");
}

void WorldManager::loadAsteroidBaseObjects(XmlNode* document)
{
    forEachElement(document, "asteroidBase_Object", [this](XmlNode* e) { loadAsteroidBaseObject(e); });
}

void WorldManager::loadAsteroidBaseObject(XmlNode* element)
{
    ObjectPlacement p = readPlacement(element);
    if (!claimName(p, element))
        return;
    PhysicalObject* base = spawnAsteroidBase(p.name, p.displayName, p.objectID, p.orientation, p.position,
                                             p.faction != 0, p.faction);
    if (!base)
    {
        warnNotMade(mapSource, element, p.name, "asteroid base");
        return;
    }
    applyPlacement(base, p);
    // The cast relies on the asteroid base list holding nothing but AsteroidBase objects.
    auto& settings = *static_cast<AsteroidBase*>(base);
    // Both helpers write only when the element has the key, so a base keeps its own value for
    // settings the map omits. Numbers are read as reals and cut toward zero: 12.9 becomes 12.
    const auto readInt = [element](const char* key, int& value) {
        if (element->first_node(key))
            value = static_cast<int>(readRealChild(element, key));
    };
    const auto readReal = [element](const char* key, float& value) {
        if (element->first_node(key))
            value = readRealChild(element, key);
    };
    readInt("maxAttackShips", settings.maxAttackShips);
    readInt("minCorvettes", settings.minCorvettes);
    readInt("maxFrigates", settings.maxFrigates);
    readInt("maxCarriers", settings.maxCarriers);
    readInt("maxDefenseStations", settings.maxDefenseStations);
    readReal("aiShipTimer", settings.aiShipTimer);
    readReal("aiStationTimer", settings.aiStationTimer);
    int startingCrew = 0;
    readInt("startingCrew", startingCrew);
    // Checked again here because the crew goes through a setter: without the test, a map that does
    // not mention it would set the crew to 0.
    if (element->first_node("startingCrew"))
        settings.setBaseCrew(startingCrew);
    readInt("energy", settings.energy);
    readInt("food", settings.food);
    readInt("ore", settings.ore);
}

void WorldManager::loadStationObjects(XmlNode* document)
{
    forEachElement(document, "station_Object", [this](XmlNode* e) { loadStationObject(e); });
}

void WorldManager::loadStationObject(XmlNode* element)
{
    std::string parent;
    if (element->first_node("parent"))
    {
        // Resolved at once: asteroid bases are all loaded before any station.
        const std::string baseName = readStringChild(element, "parent");
        auto base = std::find_if(asteroidBases.begin(), asteroidBases.end(),
                                 [&baseName](PhysicalObject* b) { return b->getName() == baseName; });
        if (base != asteroidBases.end())
            parent = baseName;
        else if (!baseName.empty() && baseName != "NONE")
            logDataWarning(mapSource, "station \"" + readStringChild(element, "name") + "\" names the parent \"" +
                                          baseName + "\", but no asteroid base has that name; it has none");
    }
    ObjectPlacement p = readPlacement(element);
    if (!claimName(p, element))
        return;
    if (PhysicalObject* station =
            spawnStation(parent, p.name, p.displayName, true, p.objectID, p.orientation, p.position, p.faction, false))
        applyPlacement(station, p);
    else
        warnNotMade(mapSource, element, p.name, "station");
}

void WorldManager::loadGateObjects(XmlNode* document)
{
    forEachElement(document, "gate_Object", [this](XmlNode* e) { loadGateObject(e); });
}

void WorldManager::loadGateObject(XmlNode* element)
{
    ObjectPlacement p = readPlacement(element);
    if (!claimName(p, element))
        return;
    Gate* gate = spawnGate(p.name, p.displayName, p.faction, p.position, p.orientation, p.objectID);
    if (!gate)
    {
        warnNotMade(mapSource, element, p.name, "gate");
        return;
    }
    applyPlacement(gate, p);
    if (element->first_node("bGateActive"))
        gate->setGateActive(readBoolChild(element, "bGateActive"));
    // Only the names are stored: the linked gate may lie in another map, which is not loaded now.
    if (element->first_node("linkedMap"))
        gate->setLinkedMap(readStringChild(element, "linkedMap"));
    if (element->first_node("linkedGate"))
        gate->setLinkedGate(readStringChild(element, "linkedGate"));
}

void WorldManager::loadShipObjects(XmlNode* document)
{
    forEachElement(document, "ship_Object", [this](XmlNode* e) { loadShipObject(e); });
}

void WorldManager::loadShipObject(XmlNode* element)
{
    const bool playerShip = readBoolChild(element, "bPlayerShip");
    const bool commandShip = readBoolChild(element, "bCommandShip");
    ObjectPlacement p = readPlacement(element);
    // A command ship element makes the game's command ship only while the game has none; after that it
    // is an ordinary ship of its own id, name and faction.
    bool asCommandShip = commandShip && !(gameState && gameState->getCommandShip());
    if (asCommandShip && (sceneManager->hasSceneNode(COMMAND_SHIP_NAME) || findObjectByName(COMMAND_SHIP_NAME)))
    {
        // Without a game to hold its controller a world can still meet a second one: its name is taken.
        logDataWarning(mapSource, std::string("the command ship \"") + COMMAND_SHIP_NAME +
                                      "\" already exists; the element is loaded as an ordinary ship");
        asCommandShip = false;
    }
    // The command ship skips the claim because it has a fixed name, checked just above, and the
    // element's own name is not used for it.
    if (!asCommandShip && !claimName(p, element))
        return;
    PhysicalObject* object = asCommandShip
                                 ? spawnCommandShip(p.position, p.orientation)
                                 : spawnShip(p.name, p.displayName, p.objectID, playerShip, p.orientation, p.position,
                                             p.faction, false);
    if (!object)
    {
        if (asCommandShip)
            logDataWarning(mapSource, std::string("the command ship \"") + COMMAND_SHIP_NAME +
                                          "\" could not be made: its ship \"vorever\" is missing; it is skipped");
        else
            warnNotMade(mapSource, element, p.name, "ship");
        return;
    }
    applyPlacement(object, p);
    auto* ship = static_cast<Ship*>(object);
    // The computer flies every ship that is not marked as the player's.
    ship->setAIActive(!playerShip);
    if (element->first_node("target"))
    {
        // Kept as a name for now, since the target may be read later than this ship; asteroids and
        // cargo pods, for example, come after all ships. resolveLinks settles it once everything
        // exists.
        ship->setPendingTargetName(readStringChild(element, "target"));
        ship->setHasTarget(true);
    }
    readVelocities(ship, element);
}

void WorldManager::loadAsteroidObjects(XmlNode* document)
{
    forEachElement(document, "asteroid_Object", [this](XmlNode* e) { loadAsteroidObject(e); });
}

void WorldManager::loadAsteroidObject(XmlNode* element)
{
    ObjectPlacement p = readPlacement(element);
    if (!claimName(p, element))
        return;
    PhysicalObject* asteroid = spawnAsteroid(p.name, p.displayName, p.objectID, p.orientation, p.position);
    if (!asteroid)
    {
        warnNotMade(mapSource, element, p.name, "asteroid");
        return;
    }
    applyPlacement(asteroid, p);
    readVelocities(asteroid, element);
}

void WorldManager::loadDebrisObjects(XmlNode* document)
{
    forEachElement(document, "debris_Object", [this](XmlNode* e) { loadDebrisObject(e); });
}

void WorldManager::loadDebrisObject(XmlNode* element)
{
    ObjectPlacement p = readPlacement(element);
    if (!claimName(p, element))
        return;
    // Debris takes no display name, so one given in the map is not used.
    PhysicalObject* piece = spawnDebris(p.name, p.objectID, p.orientation, p.position);
    if (!piece)
    {
        warnNotMade(mapSource, element, p.name, "debris");
        return;
    }
    applyPlacement(piece, p);
    if (element->first_node("lifeTimer"))
        static_cast<Debris*>(piece)->setLifeTimer(readRealChild(element, "lifeTimer"));
    readVelocities(piece, element);
}

void WorldManager::loadCargoPodObjects(XmlNode* document)
{
    forEachElement(document, "cargoPod_Object", [this](XmlNode* e) { loadCargoPodObject(e); });
}

void WorldManager::loadCargoPodObject(XmlNode* element)
{
    ObjectPlacement p = readPlacement(element);
    if (!claimName(p, element))
        return;
    // Casting before the test below is sound: a null from the spawn stays null through the cast.
    auto* pod = static_cast<CargoPod*>(
        spawnCargoPod(p.name, p.displayName, p.objectID, p.orientation, p.position, p.faction));
    if (!pod)
    {
        warnNotMade(mapSource, element, p.name, "cargo pod");
        return;
    }
    applyPlacement(pod, p);
    if (const XmlNode* bay = element->first_node("cargoBay"))
        pod->getCargoBay().loadXml(bay);
    if (element->first_node("target"))
        pod->setMapTargetName(readStringChild(element, "target"));
    readVelocities(pod, element);
}

// Second pass of a load, run when every object exists, so an element may refer to one further down
// the file. It walks whole lists, so objects kept from before this map are visited too.
void WorldManager::resolveLinks()
{
    for (PhysicalObject* base : asteroidBases)
        static_cast<AsteroidBase*>(base)->resolveReferences();
    // Index by index: an order given here may bring new ships into the list.
    for (size_t i = 0; i < ships.size(); ++i)
        static_cast<Ship*>(ships[i])->resolveReferences();
    for (PhysicalObject* pod : cargoPods)
        static_cast<CargoPod*>(pod)->resolveMapTarget();
    for (PhysicalObject* station : stations)
        static_cast<Station*>(station)->resolveLinks();
}

// --- Background -------------------------------------------------------------------------------------

void WorldManager::setSkyBox(Ogre::SceneManager* scene, const std::string& material)
{
    if (!scene)
        return;
    if (!Ogre::MaterialManager::getSingleton().resourceExists(material))
    {
        logDataWarning(mapSource, "sky box material \"" + material + "\" not found; no sky box");
        return;
    }
    try
    {
        // The fourth argument draws the box before everything else, so objects farther away than
        // its distance of 5000 are not hidden behind it.
        scene->setSkyBox(true, material, 5000, true, Ogre::Quaternion::IDENTITY);
    }
    catch (const Ogre::Exception& error)
    {
        logDataWarning(mapSource, "sky box \"" + material + "\" could not be made: " + error.getDescription());
    }
}

void WorldManager::applyBackground()
{
    setSkyBox(sceneManager, shipModeBackground);
    setSkyBox(tacticalSceneManager, tacticalBackground);
    if (bHasSunKeep)
        createSunKeep();
    // A map without any sun would otherwise have no light source from this code. The sun keep is
    // not in the suns list, so it does not count as one here.
    if (suns.empty())
        createDefaultSunLight();
}

void WorldManager::createSunKeep()
{
    // A second map into the same world keeps the one keep (its scene names are taken).
    if (sunKeep)
        return;
    // The record is made once and survives clear(), so a keep for a later map is built on the same
    // one.
    if (!sunKeepDefinition)
    {
        sunKeepDefinition = new ObjectDefinition(OBJECT_SUN_KEEP);
        sunKeepDefinition->meshName = "sunGate.mesh";
        sunKeepDefinition->faction = 0;
    }
    auto* keep = new SunKeep(this, "sunGate", "Sun Gate", sunKeepDefinition, Ogre::Vector3::ZERO);
    // Stored before the announcement, so getSunKeep already returns the keep to whoever is told of
    // it.
    sunKeep = keep;
    announceObject(keep);
}

void WorldManager::createDefaultSunLight()
{
    for (Ogre::SceneManager* scene : {sceneManager, tacticalSceneManager})
    {
        // Loading into a world that still has its light reuses it.
        if (!scene || scene->hasLight(SUN_LIGHT))
            continue;
        Ogre::Light* light = scene->createLight(SUN_LIGHT);
        light->setType(Ogre::Light::LT_POINT);
        light->setCastShadows(true);
        light->setDiffuseColour(1, 1, 1);
        light->setSpecularColour(1, 1, 1);
        // A constant term of 0 beside the others makes OpenGL divide by zero and light everything white.
        light->setAttenuation(1e7f, 1, 0, 0);
        scene->getRootSceneNode()->attachObject(light);
    }
}

// --- Finders -----------------------------------------------------------------------------------------

void WorldManager::clearMessages()
{
    for (MessageLine& line : messageLines)
        line = MessageLine();
}

// --- Particle systems -------------------------------------------------------------------------------

ParticleEffect* WorldManager::createParticleSystem(const std::string& name, const std::string& templateName)
{
    return particleSystemManager ? particleSystemManager->createParticleSystem(name, templateName, sceneManager)
                                 : nullptr;
}

void WorldManager::destroyParticleSystem(ParticleEffect* system)
{
    if (!particleSystemManager || !system)
        return;
    // A running effect is stopped first, so that it is not destroyed while still active.
    if (system->isRunning())
        system->stop();
    particleSystemManager->destroyParticleSystem(system, sceneManager);
}
