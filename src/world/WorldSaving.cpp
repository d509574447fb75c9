// The world's share of a save game: the background, the factions and every object list, written and
// read in one fixed order. Loading runs in two passes: the first creates each object from the few
// values its spawn needs and keeps its element; the second (finishLoad) lets every object read the
// rest once all exist, so links by name resolve.
#include "world/WorldManager.h"

#include <cmath>
#include <ostream>
#include <sstream>

#include <OgreSceneNode.h>

#include "common/Faction.h"
#include "common/Files.h"
#include "common/Log.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/ObjectDefinition.h"
#include "data/ProjectileDefinition.h"
#include "ships/AsteroidBase.h"
#include "ships/Ship.h"
#include "weapons/Missile.h"
#include "ships/Station.h"
#include "weapons/Projectile.h"
#include "world/CargoPod.h"
#include "world/Asteroid.h"
#include "world/Debris.h"
#include "world/Gate.h"
#include "world/Planet.h"
#include "world/SavedGameCheck.h"
#include "world/Sun.h"
#include "world/WorldEvents.h"

namespace {

// The element groups that hold ships which have left the map's ship list. Games that know nothing of
// them skip the groups, since each loader asks only for its own element name among the top level.
const char* const TRANSIT_GROUP = "shipsInGateTransit";
const char* const DEPARTED_GROUP = "departedShips";

// Each element of the name is taken off the document in turn. The element of an object that could not
// be created is taken off too, with a warning naming its id, so the search always moves on.
template <typename Accept, typename Create>
void takeEach(XmlNode* document, const std::string& source, const char* name, const char* idKey, Accept accept,
              Create create)
{
    if (!document)
        return;
    while (XmlNode* element = document->first_node(name))
    {
        // An element the check refuses has been reported by it.
        if (accept(element))
        {
            if (PhysicalObject* object = create(element))
                object->keepSaveElement(element);
            else
                logDataWarning(source, std::string("a \"") + name + "\" element names no " + idKey + " \"" +
                                                readStringChild(element, idKey) + "\"; it is skipped");
        }
        document->remove_node(element);
    }
}

template <typename Create>
void takeEach(XmlNode* document, const std::string& source, const char* name, const char* idKey, Create create)
{
    takeEach(document, source, name, idKey, [](XmlNode*) { return true; }, create);
}

// Values beyond the world's bounds would overflow the physics and the scene: each falls back to the zero
// vector with a warning, the object's name in it.
std::string ownerOf(const XmlNode* element)
{
    return std::string("\"") + element->name() + "\" \"" + readStringChild(element, "name") + "\"";
}

Ogre::Vector3 boundedVector(const XmlNode* element, const char* name, Ogre::Real limit, const std::string& source)
{
    Ogre::Vector3 value = Ogre::Vector3::ZERO;
    readBoundedVector3Child(value, element, name, limit, source + ": " + ownerOf(element));
    return value;
}

Ogre::Vector3 positionChild(const XmlNode* element, const char* name, const std::string& source)
{
    return boundedVector(element, name, WORLD_BOUND, source);
}

Ogre::Vector3 velocityChild(const XmlNode* element, const char* name, const std::string& source)
{
    return boundedVector(element, name, SPEED_BOUND, source);
}

Ogre::Real amountChild(const XmlNode* element, const char* name, const std::string& source)
{
    Ogre::Real value = 0.0f;
    readBoundedRealChild(value, element, name, AMOUNT_BOUND, source + ": " + ownerOf(element));
    return value;
}

Ogre::Quaternion orientationChild(const XmlNode* element, const char* name, const std::string& source)
{
    Ogre::Quaternion value;
    readOrientationChild(value, element, name, source + ": " + ownerOf(element));
    return value;
}

int idChild(const XmlNode* element, const char* name) { return hashString(readStringChild(element, name)); }

// A ship's element indented one level deeper, inside a group of the world's own.
void writeShipGroup(std::ostream& file, const char* group, const WorldManager::ObjectList& list,
                    void (*writeShip)(std::ostream&, const PhysicalObject*))
{
    if (list.empty())
        return;
    writeTag(file, group, 0);
    for (const PhysicalObject* ship : list)
    {
        std::ostringstream element;
        writeShip(element, ship);
        std::istringstream lines(element.str());
        for (std::string line; std::getline(lines, line);)
            writeLine(file, indentText(1) + line);
    }
    writeTag(file, std::string("/") + group, 0);
}

} // namespace

void WorldManager::noteSaveSource(const XmlNode* document)
{
    const std::string file = documentFileName(document);
    if (!file.empty())
        saveSource = file;
    indexNames();
}

void WorldManager::indexNames()
{
    loadingNames.clear();
    for (const ObjectList* list : {&ships, &stations, &gates, &asteroidBases, &asteroids, &cargoPods, &debris})
        for (const PhysicalObject* object : *list)
            loadingNames.insert(object->getName());
    loadingNamesValid = true;
}

void WorldManager::forgetNameIndex()
{
    loadingNames.clear();
    loadingNamesValid = false;
}

bool WorldManager::isIndexedNameTaken(const std::string& name) const
{
    if (!loadingNamesValid)
        return findObjectByName(name) != nullptr;
    // Every name that passes is marked at once, whether or not its object is then made.
    if (loadingNames.insert(name).second)
        return false;
    return findObjectByName(name) != nullptr;
}

bool WorldManager::isSavedNameFree(XmlNode* element) const
{
    // Names key every lookup and name the scene objects, which the scene will not have twice.
    const std::string name = readStringChild(element, "name");
    if (name.empty())
        logDataWarning(saveSource, std::string("a \"") + element->name() + "\" element has no name; it is skipped");
    else if (sceneManager->hasSceneNode(name) || sceneManager->hasEntity(name) || isIndexedNameTaken(name))
        logDataWarning(saveSource, "the name \"" + name + "\" is taken twice; the second element is skipped");
    else
        return true;
    return false;
}

// --- Writers ----------------------------------------------------------------------------------------

void WorldManager::saveBackground(std::ostream& file) const
{
    writeBoolElement(file, "bHasSunKeep", bHasSunKeep, 0);
    writeStringElement(file, "shipModeBackground", shipModeBackground, 0);
    writeStringElement(file, "tacticalBackground", tacticalBackground, 0);
}

void WorldManager::saveFactions(std::ostream& file) const
{
    for (const Faction* faction : factions)
        faction->save(file);
}

void WorldManager::saveSuns(std::ostream& file) const
{
    for (const PhysicalObject* sun : suns)
        static_cast<const Sun*>(sun)->save(file);
}

void WorldManager::savePlanets(std::ostream& file) const
{
    for (const PhysicalObject* planet : planets)
        static_cast<const Planet*>(planet)->save(file);
}

void WorldManager::saveAsteroidBases(std::ostream& file) const
{
    for (const PhysicalObject* base : asteroidBases)
        static_cast<const AsteroidBase*>(base)->save(file);
}

void WorldManager::saveStations(std::ostream& file) const
{
    for (const PhysicalObject* station : stations)
        static_cast<const Station*>(station)->saveTail(file);
}

void WorldManager::saveCargoPods(std::ostream& file) const
{
    for (const PhysicalObject* pod : cargoPods)
        static_cast<const CargoPod*>(pod)->save(file);
}

void WorldManager::saveGates(std::ostream& file) const
{
    for (const PhysicalObject* gate : gates)
        static_cast<const Gate*>(gate)->save(file);
}

void WorldManager::saveProjectiles(std::ostream& file) const
{
    for (const ProjectilePool& pool : projectilePools)
        for (const Projectile* shot : pool.active)
            shot->save(file);
}

void WorldManager::saveMissiles(std::ostream& file) const
{
    for (const MissilePool& pool : missilePools)
        for (const Missile* missile : pool.active)
            missile->save(file);
}

void WorldManager::saveAsteroids(std::ostream& file) const
{
    writeRealElement(file, "asteroidCount", asteroidCounter, 0);
    for (const PhysicalObject* asteroid : asteroids)
        static_cast<const Asteroid*>(asteroid)->saveXml(file);
}

void WorldManager::saveDebris(std::ostream& file) const
{
    writeRealElement(file, "debrisCount", debrisCounter, 0);
    for (const PhysicalObject* piece : debris)
        static_cast<const Debris*>(piece)->saveXml(file);
}

// --- First load pass ----------------------------------------------------------------------------------

void WorldManager::loadFactions(XmlNode* document)
{
    noteSaveSource(document);
    if (!document)
        return;
    while (XmlNode* element = document->first_node("faction"))
    {
        // A faction this game does not have must not pass its relations on to the default faction.
        const std::string idText = readStringChild(element, "factionID");
        if (Faction* faction = findFaction(hashString(idText), false))
            faction->load(element);
        else
            logDataWarning(saveSource, "a \"faction\" element names no faction \"" + idText + "\"; it is skipped");
        document->remove_node(element);
    }
}

void WorldManager::loadSuns(XmlNode* document)
{
    noteSaveSource(document);
    takeEach(document, saveSource, "sun", "sunID", [this](XmlNode* e) { return isSavedNameFree(e); },
             [this](XmlNode* e) {
        return spawnSun(readStringChild(e, "name"), readStringChild(e, "displayName"), idChild(e, "sunID"),
                        positionChild(e, "position", saveSource));
    });
}

void WorldManager::loadPlanets(XmlNode* document)
{
    noteSaveSource(document);
    takeEach(document, saveSource, "planet", "planetID", [this](XmlNode* e) { return isSavedNameFree(e); },
             [this](XmlNode* e) {
        return spawnPlanet(readStringChild(e, "name"), readStringChild(e, "displayName"), idChild(e, "planetID"),
                           orientationChild(e, "orientation", saveSource), positionChild(e, "position", saveSource), idChild(e, "factionID"));
    });
}

void WorldManager::loadAsteroidBases(XmlNode* document)
{
    noteSaveSource(document);
    takeEach(document, saveSource, "asteroidBase", "asteroidBaseID", [this](XmlNode* e) { return isSavedNameFree(e); },
             [this](XmlNode* e) {
        PhysicalObject* base = spawnAsteroidBase(readStringChild(e, "name"), readStringChild(e, "displayName"),
                                                 idChild(e, "asteroidBaseID"), orientationChild(e, "orientation", saveSource),
                                                 positionChild(e, "position", saveSource), e->first_node("faction") != nullptr,
                                                 idChild(e, "faction"));
        // The economy keeps no links to other objects, so it reads its group at once.
        if (base)
            static_cast<AsteroidBase*>(base)->getEconomy()->load(e);
        return base;
    });
}

void WorldManager::loadStations(XmlNode* document)
{
    noteSaveSource(document);
    takeEach(document, saveSource, "station", "stationID", [this](XmlNode* e) { return isSavedNameFree(e); },
             [this](XmlNode* e) {
        // Only an asteroid base can own a station; a parent of any other kind leaves it without one.
        std::string parent = readStringChild(e, "parent");
        if (!findParentBase(parent))
            parent.clear();
        PhysicalObject* station = spawnStation(parent, readStringChild(e, "name"), readStringChild(e, "displayName"),
                                               readBoolChild(e, "bBuiltFlag"), idChild(e, "stationID"),
                                               orientationChild(e, "orientation", saveSource), positionChild(e, "position", saveSource),
                                               idChild(e, "faction"), false);
        return station;
    });
}

void WorldManager::loadCargoPods(XmlNode* document)
{
    noteSaveSource(document);
    takeEach(document, saveSource, "cargoPod", "cargoPodID", [this](XmlNode* e) { return isSavedNameFree(e); },
             [this](XmlNode* e) {
        return spawnCargoPod(readStringChild(e, "name"), readStringChild(e, "displayName"), idChild(e, "cargoPodID"),
                             orientationChild(e, "orientation", saveSource), positionChild(e, "position", saveSource), idChild(e, "faction"));
    });
}

void WorldManager::loadGates(XmlNode* document)
{
    noteSaveSource(document);
    takeEach(document, saveSource, "gate", "gateID", [this](XmlNode* e) { return isSavedNameFree(e); },
             [this](XmlNode* e) {
        return spawnGate(readStringChild(e, "name"), readStringChild(e, "displayName"), idChild(e, "faction"),
                         positionChild(e, "position", saveSource), orientationChild(e, "orientation", saveSource), idChild(e, "gateID"));
    });
}

void WorldManager::loadProjectiles(XmlNode* document)
{
    noteSaveSource(document);
    if (!document)
        return;
    // Shots are no world objects; each keeps its element for its shooter and target in the second
    // pass, and one that cannot be restored is skipped alone.
    while (XmlNode* element = document->first_node("projectile"))
    {
        ProjectileSavedState state;
        state.position = positionChild(element, "position", saveSource);
        state.orientation = orientationChild(element, "orientation", saveSource);
        state.momentum = velocityChild(element, "momentumVector", saveSource);
        state.remainingLife = amountChild(element, "life", saveSource);
        if (Projectile* shot = restoreProjectile(idChild(element, "projectileID"), state))
            shot->keepSaveElement(element);
        else
            logDataWarning(saveSource, "a \"projectile\" element names no projectileID \"" +
                                            readStringChild(element, "projectileID") + "\"; it is skipped");
        document->remove_node(element);
    }
}

void WorldManager::loadMissiles(XmlNode* document)
{
    noteSaveSource(document);
    takeEach(document, saveSource, "missile", "missileID", [this](XmlNode* e) {
        MissileSavedState state;
        state.factionID = idChild(e, "faction");
        state.position = positionChild(e, "position", saveSource);
        state.orientation = orientationChild(e, "orientation", saveSource);
        state.linearVelocity = velocityChild(e, "linearVelocity", saveSource);
        state.remainingLife = amountChild(e, "life", saveSource);
        return restoreMissile(idChild(e, "missileID"), state);
    });
}

void WorldManager::loadAsteroids(XmlNode* document)
{
    noteSaveSource(document);
    if (document && document->first_node("asteroidCount"))
        asteroidCounter = readIntChild(document, "asteroidCount");
    takeEach(document, saveSource, "asteroid", "asteroidID", [this](XmlNode* e) { return isSavedNameFree(e); },
             [this](XmlNode* e) {
        return spawnAsteroid(readStringChild(e, "name"), readStringChild(e, "displayName"), idChild(e, "asteroidID"),
                             orientationChild(e, "orientation", saveSource), positionChild(e, "position", saveSource));
    });
}

void WorldManager::loadDebris(XmlNode* document)
{
    noteSaveSource(document);
    if (document && document->first_node("debrisCount"))
        debrisCounter = readIntChild(document, "debrisCount");
    takeEach(document, saveSource, "debris", "debrisID", [this](XmlNode* e) { return isSavedNameFree(e); },
             [this](XmlNode* e) {
        return spawnDebris(readStringChild(e, "name"), idChild(e, "debrisID"), orientationChild(e, "orientation", saveSource),
                           positionChild(e, "position", saveSource));
    });
}

// --- Second load pass ---------------------------------------------------------------------------------

void WorldManager::finishLoad()
{
    for (PhysicalObject* sun : suns)
        static_cast<Sun*>(sun)->load();
    for (PhysicalObject* planet : planets)
        static_cast<Planet*>(planet)->load();
    for (PhysicalObject* asteroid : asteroids)
        static_cast<Asteroid*>(asteroid)->loadXml();
    for (PhysicalObject* piece : debris)
        static_cast<Debris*>(piece)->loadXml();
    for (PhysicalObject* gate : gates)
        static_cast<Gate*>(gate)->load();
    for (PhysicalObject* object : asteroidBases)
        static_cast<AsteroidBase*>(object)->load();
    for (PhysicalObject* pod : cargoPods)
        static_cast<CargoPod*>(pod)->load();
    for (PhysicalObject* station : stations)
        static_cast<Station*>(station)->loadTail();
    for (const ObjectList* list : {&ships, &shipsInGateTransit, &departedShips})
        for (PhysicalObject* ship : *list)
            static_cast<Ship*>(ship)->loadXml();
    for (ProjectilePool& pool : projectilePools)
        for (Projectile* shot : pool.active)
            shot->load();
    for (MissilePool& pool : missilePools)
        for (Missile* missile : pool.active)
            missile->load();
    forgetNameIndex();
    // The elements live in the caller's document, which goes once this pass is done.
    for (const ObjectList* list : {&suns, &planets, &asteroids, &debris, &gates, &asteroidBases, &stations,
                                   &cargoPods, &ships, &shipsInGateTransit, &departedShips})
        for (PhysicalObject* object : *list)
            object->keepSaveElement(nullptr);
    for (MissilePool& pool : missilePools)
        for (Missile* missile : pool.active)
            missile->keepSaveElement(nullptr);
}

// --- Ships --------------------------------------------------------------------------------------------

namespace {

void writeShip(std::ostream& file, const PhysicalObject* ship) { static_cast<const Ship*>(ship)->saveXml(file); }

} // namespace

void WorldManager::saveShips(std::ostream& file) const
{
    for (const PhysicalObject* ship : ships)
        writeShip(file, ship);
    writeShipGroup(file, TRANSIT_GROUP, shipsInGateTransit, writeShip);
    writeShipGroup(file, DEPARTED_GROUP, departedShips, writeShip);
}

PhysicalObject* WorldManager::loadSavedShip(XmlNode* element)
{
    PhysicalObject* object = spawnShip(readStringChild(element, "name"), readStringChild(element, "displayName"),
                                       idChild(element, "shipID"), readBoolChild(element, "bPlayerShip"),
                                       orientationChild(element, "orientation", saveSource), positionChild(element, "position", saveSource),
                                       idChild(element, "faction"), false);
    if (!object)
        return nullptr;
    auto* ship = static_cast<Ship*>(object);
    ship->setCommandShip(readBoolChild(element, "bCommandShip"));
    if (ship->isCommandShip() && gameState)
        gameState->createCommandShipController(ship);
    return ship;
}

void WorldManager::loadShipGroup(XmlNode* document, const char* groupName, ObjectList& list)
{
    XmlNode* group = document ? document->first_node(groupName) : nullptr;
    if (!group)
        return;
    takeEach(group, saveSource, "ship", "shipID", [this](XmlNode* e) { return isSavedNameFree(e); },
             [this, &list](XmlNode* e) {
        PhysicalObject* ship = loadSavedShip(e);
        if (!ship)
            return ship;
        // Made like every ship, then taken where the save found it: in transit it is pushed on by the
        // frame, departed it waits off the scene for the next map.
        ships.pop_back();
        if (&list == &departedShips)
        {
            removeFromWorld(ship, true, true);
            ship->detachFromWorld();
        }
        list.push_back(ship);
        return ship;
    });
    // Each ship keeps its element, taken off the group but alive in the document, for the second pass.
}

void WorldManager::loadShips(XmlNode* document)
{
    noteSaveSource(document);
    takeEach(document, saveSource, "ship", "shipID", [this](XmlNode* e) { return isSavedNameFree(e); },
             [this](XmlNode* e) { return loadSavedShip(e); });
    loadShipGroup(document, TRANSIT_GROUP, shipsInGateTransit);
    loadShipGroup(document, DEPARTED_GROUP, departedShips);
}

bool savedGameHasPlayerShip(const XmlNode* document)
{
    const DefinitionManager* manager = DefinitionManager::getSingletonPtr();
    if (!document || !manager)
        return false;
    const int playerFactionID = hashString("player");
    // Only the ship list: ships in transit or departed are no one's to fly until they arrive.
    for (const XmlNode* element = document->first_node("ship"); element; element = element->next_sibling("ship"))
    {
        const bool playersShip = readBoolChild(element, "bPlayerShip") || readBoolChild(element, "bCommandShip") ||
                                 idChild(element, "faction") == playerFactionID;
        if (playersShip && !readStringChild(element, "name").empty() && manager->getShip(idChild(element, "shipID")))
            return true;
    }
    return false;
}
