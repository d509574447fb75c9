// Research and mission rewards that make ship and station classes buildable, and the effects the
// world's objects ask of the scene: explosions, sounds and the two debug switches.
#include <OgreSceneNode.h>

#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "world/WorldEvents.h"
#include "missions/MissionReward.h"
#include "ships/AsteroidBase.h"
#include "ships/ShipyardStation.h"
#include "sound/SoundObject.h"
#include "tactical/ResearchManager.h"
#include "world/ExplosionManager.h"
#include "world/PhysicalObject.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

namespace {

const char* const RESEARCH_COMPLETED = "Research completed...";
// How long showFactionMessage is asked to keep the research notice up.
constexpr float NOTICE_SECONDS = 5.0f;

// Gives null when no DefinitionManager exists, so callers need just one null test to cover both a
// missing manager and a lookup that found nothing.
const ShipDefinition* shipDefinition(int shipID)
{
    const DefinitionManager* manager = DefinitionManager::getSingletonPtr();
    return manager ? manager->getShip(shipID) : nullptr;
}

const StationDefinition* stationDefinition(int stationID)
{
    const DefinitionManager* manager = DefinitionManager::getSingletonPtr();
    return manager ? manager->getStation(stationID) : nullptr;
}

} // namespace

// --- Unlocks ----------------------------------------------------------------------------------------

void WorldManager::unlockShipForFaction(int shipID, int factionID)
{
    // An id without a definition unlocks nothing, and the caller is not told.
    const ShipDefinition* ship = shipDefinition(shipID);
    if (!ship)
        return;
    // bBaseShipyardOk limits asteroid bases only; shipyard stations of the faction receive the
    // class whatever the flag says. The static_cast below depends on asteroidBases holding nothing
    // but AsteroidBase objects, which is what spawnAsteroidBase puts there.
    if (ship->bBaseShipyardOk)
        for (PhysicalObject* base : asteroidBases)
            if (base->getFactionID() == factionID)
                static_cast<AsteroidBase*>(base)->addBuildableShip(ship);
    // Shipyard stations build every unlocked class; the other stations build none.
    for (PhysicalObject* station : stations)
        if (station->getFactionID() == factionID)
            if (auto* shipyard = dynamic_cast<ShipyardStation*>(station))
                shipyard->addBuildableShip(ship);
}

// Stations are offered at asteroid bases only, so the station list is not visited. The loop
// reaches the bases that exist at this moment; applyResearchTo brings completed research to one
// that appears later.
void WorldManager::unlockStationForFaction(int stationID, int factionID)
{
    const StationDefinition* station = stationDefinition(stationID);
    if (!station)
        return;
    for (PhysicalObject* base : asteroidBases)
        if (base->getFactionID() == factionID)
            static_cast<AsteroidBase*>(base)->addBuildableStation(station);
}

void WorldManager::applyCompletedResearch(const std::vector<Research*>& items)
{
    for (const Research* item : items)
    {
        // Null entries are skipped, so one empty slot does not stop the items after it.
        if (!item)
            continue;
        if (item->kind == RESEARCH_SHIP)
            unlockShipForFaction(item->objectId, playerFactionID);
        else if (item->kind == RESEARCH_STATION)
            unlockStationForFaction(item->objectId, playerFactionID);
    }
    // Shown once per call, after all unlocks, however many items there were. It also appears when
    // the list is empty or holds only kinds that unlock nothing here.
    showFactionMessage(RESEARCH_COMPLETED, NOTICE_SECONDS, playerFactionID);
}

// The meaning of reward.id depends on rewardType: a ship id for one, a station id for the other.
// Any other reward type passes through without effect here.
void WorldManager::grantReward(const MissionReward& reward)
{
    if (reward.rewardType == REWARD_SHIP)
        unlockShipForFaction(reward.id, playerFactionID);
    else if (reward.rewardType == REWARD_STATION)
        unlockStationForFaction(reward.id, playerFactionID);
}

// --- Late arrivals: bases and shipyards that appear after research completed ------------------------

ResearchManager* WorldManager::getResearchOf(PhysicalObject* object) const
{
    // The gate for both methods below: it yields the research manager only if its faction is the
    // object's own. Without a game state, a research manager or an object the result is null, and
    // the callers then change nothing.
    ResearchManager* research = gameState ? gameState->getResearchManager() : nullptr;
    if (!research || !object || research->getFactionId() != object->getFactionID())
        return nullptr;
    return research;
}

void WorldManager::applyResearchedShipsTo(ShipyardStation* shipyardStation)
{
    const ResearchManager* research = getResearchOf(shipyardStation);
    if (!research)
        return;
    // Replays completed ship research on a single shipyard. As in unlockShipForFaction,
    // bBaseShipyardOk is not consulted for shipyards.
    for (const Research* item : research->getItems())
        if (item->completed && item->kind == RESEARCH_SHIP)
            if (const ShipDefinition* ship = shipDefinition(item->objectId))
                shipyardStation->addBuildableShip(ship);
}

void WorldManager::applyResearchTo(AsteroidBase* asteroidBase)
{
    const ResearchManager* research = getResearchOf(asteroidBase);
    if (!research)
        return;
    for (const Research* item : research->getItems())
    {
        if (!item->completed)
            continue;
        if (item->kind == RESEARCH_STATION)
        {
            if (const StationDefinition* station = stationDefinition(item->objectId))
                asteroidBase->addBuildableStation(station);
        }
        else if (item->kind == RESEARCH_SHIP)
        {
            // The same filter as in unlockShipForFaction, so a late base ends up with the ships it
            // would have gained had it stood there when the research completed.
            const ShipDefinition* ship = shipDefinition(item->objectId);
            if (ship && ship->bBaseShipyardOk)
                asteroidBase->addBuildableShip(ship);
        }
    }
}

// --- Effects ----------------------------------------------------------------------------------------

void WorldManager::spawnExplosion(const Ogre::Vector3& position, int explosionID, const Ogre::Vector3& velocity,
                                  const Ogre::Quaternion& orientation, bool bPlaySound)
{
    // spawn takes orientation before velocity, the reverse of this method's own parameters.
    if (explosionManager)
        explosionManager->spawn(position, explosionID, orientation, velocity, bPlaySound);
}

SoundObject* WorldManager::createSound(int soundID, const std::string& name, Ogre::SceneNode* node)
{
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function taking the scene manager.
    return ::createSound(soundID, name, sceneManager, node);
}

void WorldManager::togglePhysicsDebug()
{
    physicsWorld->toggleDebugDrawing();
}

void WorldManager::toggleObjectsVisible()
{
    // The first ship tells the current state; on a map without ships the first other object switched
    // does, so that the key turns the boxes off again there too.
    PhysicalObject* reference = nullptr;
    // List order decides the reference, because the first object with a scene node wins and later
    // ones are passed over. Missiles are switched below but never consulted here.
    for (const ObjectList* list : {&ships, &stations, &asteroidBases, &gates, &cargoPods, &asteroids, &planets, &suns})
        for (PhysicalObject* object : *list)
            if (!reference && object->getSceneNode())
                reference = object;
    if (!reference && sunKeep && sunKeep->getSceneNode())
        reference = sunKeep;
    // All objects get one common state rather than each flipping its own. If the reference shows
    // its box, show is false and every box goes off, including those of objects that differed from
    // it. With no reference at all, show is true.
    const bool show = !(reference && reference->getSceneNode()->getShowBoundingBox());
    if (sunKeep)
        sunKeep->showBoundingBox(show);
    // Suns and missiles are switched in loops of their own, so the list further down leaves them
    // out.
    for (PhysicalObject* sun : suns)
        sun->showBoundingBox(show);
    for (PhysicalObject* missile : activeMissiles())
        missile->showBoundingBox(show);
    for (const ObjectList* list : {&ships, &stations, &asteroidBases, &gates, &cargoPods, &asteroids, &planets})
        for (PhysicalObject* object : *list)
            object->showBoundingBox(show);
}
