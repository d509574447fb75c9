// Registry and owner of every object of the current map: creates, updates, finds and deletes them,
// owns the physics world, the factions and the shared ribbon trails, and loads map files.
//
// Each list holds one kind as its own class (ships as Ship, stations as Station, ...): the world reaches
// an element's class by a plain cast.
#pragma once
#include <array>
#include <cstddef>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>
#include <rapidxml/rapidxml.hpp>

#include "world/BodyChanges.h"
#include "world/MissilePool.h"
#include "world/ObjectPlacement.h"
#include "world/ProjectilePool.h"

class AsteroidBase;
class Base;
class ExplosionManager;
class Gate;
class Ship;
class Hangar;
struct MissionReward;
struct Research;
class ResearchManager;
class SoundObject;
class SpatialIndex;
class Faction;
class Hardpoint;
class ParticleEffect;
class ParticleEffectManager;
class PhysicalObject;
class PhysicsWorld;
class ProjectileDefinition;
class ShipyardStation;
class Turret;
class WorldEvents;
class WorkerPool;
struct PlannedRay;
struct TurretMount;
namespace Ogre { class RibbonTrail; class SceneManager; class SceneNode; }

struct RibbonTrailSlot
{
    Ogre::RibbonTrail* trail;
    int ribbonID;
    int chainCount;
    int nodesAttached;
};

// Name and display name of the game's command ship.
inline constexpr const char* COMMAND_SHIP_NAME = "Vorever";

// Where the frame stands in the list it is walking, so that a removal during the walk keeps it on the
// element that moved into the freed place, and objects appended meanwhile wait for the next frame.
struct ListPass
{
    const void* list = nullptr;
    std::ptrdiff_t index = 0;
    std::ptrdiff_t count = 0;
};

struct MessageLine
{
    std::string text = " ";
    float secondsLeft = 0.0f;
};

class WorldManager
{
public:
    using XmlNode = rapidxml::xml_node<char>;
    using ObjectList = std::vector<PhysicalObject*>;

    // gameState may be null: a world without a running game tells nobody and is never paused.
    WorldManager(Ogre::SceneManager* sceneManager, Ogre::SceneManager* tacticalSceneManager, WorldEvents* gameState);
    ~WorldManager();
    WorldManager(const WorldManager&) = delete;
    WorldManager& operator=(const WorldManager&) = delete;

    void clear(bool bKeepShips, bool bKeepStations);
    // fileName names the map in data warnings.
    bool loadMap(XmlNode* document, const std::string& fileName = std::string());
    void loadBackground(XmlNode* document);
    void applyBackground();
    void createDefaultSunLight();
    void createSunKeep();

    Ogre::RibbonTrail* attachRibbonTrail(Ogre::SceneNode* node, int ribbonID);
    void detachRibbonTrail(Ogre::RibbonTrail* trail, Ogre::SceneNode* node);
    void destroyRibbonTrails();

    // Map element readers: the first of each pair takes the document, the second one element.
    void loadSunObjects(XmlNode* document);
    void loadSunObject(XmlNode* element);
    void loadPlanetObjects(XmlNode* document);
    void loadPlanetObject(XmlNode* element);
    void loadAsteroidBaseObjects(XmlNode* document);
    void loadAsteroidBaseObject(XmlNode* element);
    void loadStationObjects(XmlNode* document);
    void loadStationObject(XmlNode* element);
    void loadGateObjects(XmlNode* document);
    void loadGateObject(XmlNode* element);
    void loadShipObjects(XmlNode* document);
    void loadShipObject(XmlNode* element);
    void loadAsteroidObjects(XmlNode* document);
    void loadAsteroidObject(XmlNode* element);
    void loadDebrisObjects(XmlNode* document);
    void loadDebrisObject(XmlNode* element);
    // A pod of a map carries its load in a "cargoBay" group, as in a save, and may name its target.
    void loadCargoPodObjects(XmlNode* document);
    void loadCargoPodObject(XmlNode* element);
    ObjectPlacement readPlacement(XmlNode* element);
    void applyPlacement(PhysicalObject* object, const ObjectPlacement& placement);
    void readVelocities(PhysicalObject* object, XmlNode* element);
    void resolveLinks();

    // Save games (WorldSaving.cpp): the writers in the save file's order, the first-pass loaders that
    // create each object from its element, and the second pass once every object exists.
    void saveBackground(std::ostream& file) const;
    void saveFactions(std::ostream& file) const;
    void saveSuns(std::ostream& file) const;
    void savePlanets(std::ostream& file) const;
    void saveAsteroidBases(std::ostream& file) const;
    void saveStations(std::ostream& file) const;
    void saveCargoPods(std::ostream& file) const;
    void saveGates(std::ostream& file) const;
    void saveProjectiles(std::ostream& file) const;
    void saveMissiles(std::ostream& file) const;
    void saveAsteroids(std::ostream& file) const;
    void saveDebris(std::ostream& file) const;
    // Ships, then the ships in gate transit and the departed ships, each list in a group of its own.
    void saveShips(std::ostream& file) const;
    void loadFactions(XmlNode* document);
    void loadSuns(XmlNode* document);
    void loadPlanets(XmlNode* document);
    void loadAsteroidBases(XmlNode* document);
    void loadStations(XmlNode* document);
    void loadCargoPods(XmlNode* document);
    void loadGates(XmlNode* document);
    void loadProjectiles(XmlNode* document);
    void loadMissiles(XmlNode* document);
    void loadAsteroids(XmlNode* document);
    void loadDebris(XmlNode* document);
    void loadShips(XmlNode* document);
    void finishLoad();

    // Spawning, each kind as its own class; null for an id without definition.
    PhysicalObject* spawnSun(const std::string& name, const std::string& displayName, int sunID,
                             const Ogre::Vector3& position);
    PhysicalObject* spawnPlanet(const std::string& name, const std::string& displayName, int planetID,
                                const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID);
    PhysicalObject* spawnAsteroidBase(const std::string& name, const std::string& displayName, int baseID,
                                      const Ogre::Quaternion& orientation, const Ogre::Vector3& position,
                                      bool bHasFaction, int factionID);
    // parentBaseName is the node name of the asteroid base whose colony economy owns the station ("" for none).
    PhysicalObject* spawnStation(const std::string& parentBaseName, const std::string& name,
                                 const std::string& displayName, bool bBuilt, int stationID,
                                 const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID,
                                 bool bCheckPlacement);
    void onStationBuilt(PhysicalObject* station);
    Gate* spawnGate(const std::string& name, const std::string& displayName, int factionID,
                    const Ogre::Vector3& position, const Ogre::Quaternion& orientation, int gateID);
    PhysicalObject* spawnShip(const std::string& name, const std::string& displayName, int shipID, bool bPlayerShip,
                              const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID,
                              bool bCheckPlacement);
    PhysicalObject* spawnCommandShip(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    void createCommandShip(PhysicalObject* ship);
    PhysicalObject* spawnCargoPod(const std::string& name, const std::string& displayName, int podID,
                                  const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID);
    PhysicalObject* spawnAsteroid(const std::string& name, const std::string& displayName, int asteroidID,
                                  const Ogre::Quaternion& orientation, const Ogre::Vector3& position);
    // lifeTimer is the caller's to apply to the child.
    PhysicalObject* spawnChildAsteroid(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                       int asteroidID, float lifeTimer, float spreadX, float spreadY, float spreadZ,
                                       int explosionID);
    PhysicalObject* spawnDebris(const std::string& name, int debrisID, const Ogre::Quaternion& orientation,
                                const Ogre::Vector3& position);
    void spawnDeathDebris(PhysicalObject* object);
    int nextAsteroidNumber();
    int nextDebrisNumber();
    void refreshTacticalObject(PhysicalObject* object);
    // One step: moves the object clear of its nearest neighbour; false when there was nothing to clear.
    bool nudgeUntilClear(PhysicalObject* object);

    // Weapon and turret factories by their definition's type code; the owner keeps what they make.
    // Null for an id without definition or a code without class.
    Turret* createTurret(PhysicalObject* owner, const std::string& name, TurretMount mount);
    Hardpoint* createProjectileWeapon(const std::string& name, PhysicalObject* owner, Ogre::SceneNode* ownerNode,
                                      std::vector<Ogre::Vector3> points, int weaponID, bool flag);
    Hardpoint* createInstantWeapon(const std::string& name, PhysicalObject* owner, Ogre::SceneNode* ownerNode,
                                   std::vector<Ogre::Vector3> points, int weaponID, bool flag);
    Hardpoint* createBeamWeapon(const std::string& name, PhysicalObject* owner, Ogre::SceneNode* ownerNode,
                                std::vector<Ogre::Vector3> points, int weaponID, bool flag);
    Hardpoint* createMissileWeapon(const std::string& name, PhysicalObject* owner, Ogre::SceneNode* ownerNode,
                                   std::vector<Ogre::Vector3> points, int weaponID, Ogre::Vector3 mountVector,
                                   bool flag);

    // Projectile and missile pools: finished shots wait in their pool and are reused first in, first out.
    Projectile* fireProjectile(int projectileID, const ProjectileFiring& firing);
    Projectile* restoreProjectile(int projectileID, const ProjectileSavedState& state);
    Missile* launchMissile(int missileID, const MissileFiring& firing);
    Missile* restoreMissile(int missileID, const MissileSavedState& state);
    Projectile* acquireProjectile(int projectileID, int& poolIndex);
    bool findProjectilePool(int projectileID, int& poolIndex) const;
    int createProjectilePool(int projectileID);
    void createProjectileBillboardSets(ProjectilePool& pool, const ProjectileDefinition& definition);
    Projectile* createPooledProjectile(int projectileID, int poolIndex);
    Projectile* createProjectile(const ProjectileDefinition& definition, const std::string& name);
    Missile* acquireMissile(int missileID, int& poolIndex);
    bool findMissilePool(int missileID, int& poolIndex) const;
    int createMissilePool(int missileID);
    Missile* createPooledMissile(int missileID, int poolIndex);
    // Deques: a shot fired during the pass over its pool's shots may add a pool without moving the others.
    const std::deque<ProjectilePool>& getProjectilePools() const { return projectilePools; }
    const std::deque<MissilePool>& getMissilePools() const { return missilePools; }

    // Frame update: every list in the world's order, finished objects removed at once, then the step,
    // the explosions and the message lines.
    void update(float dt);
    // Tells everyone that the object leaves; neither takes it out of its list nor deletes it.
    void removeFromWorld(PhysicalObject* object, bool bNoDebris, bool bQuiet);
    void forgetObject(PhysicalObject* object);
    // The same for an object that leaves the world for good (bLeavesWorld): its launched fighters die.
    void forgetObject(PhysicalObject* object, bool bLeavesWorld);
    // Announces, takes out and deletes an object of the world on request, all exactly once.
    void destroyObject(PhysicalObject* object, bool bNoDebris, bool bQuiet);

    // Message lines: 1 general notices, 2 losses, 3 the player's faction only.
    void showMessage(const std::string& text, float seconds);
    void showMessage2(const std::string& text, float seconds);
    void showFactionMessage(const std::string& text, float seconds, int factionID);
    std::string getMessage(int lineNumber) const;

    // ---- Worker threads for the frame's decide work ----------------------------------------------
    // Threads that share the read-only work of the frame (the AI's obstacle rays, cast ahead of the
    // ships' pass); 1 means none: everything runs on the calling thread in the ships' order. The answers
    // are the same with any number. Below 1 counts as 1; at most MAX_WORKERS.
    void setWorkerCount(int count);
    int getWorkerCount() const { return workerCount; }
    // Hardware threads less one (the main thread), within 1 and MAX_WORKERS.
    static int defaultWorkerCount();
    static constexpr int MAX_WORKERS = 8;
    // Frames updated so far (paused frames do not count).
    unsigned long getFrameNumber() const { return frameNumber; }
    // Bodies and volumes that joined, left or jumped during the ships' pass and the shots' pass.
    BodyChanges& getBodyChanges() { return bodyChanges; }
    // A ray planned for this frame: the answer cast ahead when the question is the same and nothing noted
    // since lies on its way; false (ask the world) otherwise. Takes the plan either way.
    bool takePlannedRay(PlannedRay& plan, const Ogre::Vector3& from, const Ogre::Vector3& to,
                        PhysicalObject* excluded, PhysicalObject*& hit, Ogre::Vector3& hitPoint,
                        Ogre::Vector3& hitNormal);
    // Planned rays this world's frames cast, and how many of them their ships took.
    unsigned long getPlannedRayCount() const { return plannedRays; }
    unsigned long getTakenRayCount() const { return takenRays; }
    // Whether a shot's sweep cast ahead for the segment from..to still holds: nothing noted since the
    // cast meets it. Counts the sweep taken when it does.
    bool sweepStillHolds(const Ogre::Vector3& from, const Ogre::Vector3& to);
    // Shots' sweeps this world's frames cast ahead, and how many of them were taken.
    unsigned long getPlannedSweepCount() const { return plannedSweeps; }
    unsigned long getTakenSweepCount() const { return takenSweeps; }

    ExplosionManager* getExplosionManager() const { return explosionManager; }
    // The grid the nearest-hostile questions use during the frame's object passes.
    SpatialIndex& getSpatialIndex() const { return *spatialIndex; }

    Faction* findFaction(int factionID, bool bOrDefault) const;
    Faction* getPlayerFaction() const { return findFaction(playerFactionID, true); }
    int getPlayerFactionID() const { return playerFactionID; }

    // ---- Queries, factions, finders, research unlocks and effect services ------------------------
    // (WorldQueries.cpp, WorldFinders.cpp, WorldFactions.cpp, WorldServices.cpp)
    // Queries walk the lists in order and never change them; result lists belong to the caller.

    // Nearest to the point; among equally near objects the earliest in the list. bRemove also takes
    // it out of the list. Null for an empty list.
    PhysicalObject* nearestInList(ObjectList& list, const Ogre::Vector3& point, bool bRemove = false) const;
    // Nearest first; equally near objects keep their order.
    ObjectList sortByDistance(const ObjectList& list, const Ogre::Vector3& point) const;
    // Smallest bounding-box volume; among equal smallest volumes the last.
    PhysicalObject* smallestByVolume(const ObjectList& list) const;
    // Ships, cargo pods, (missiles in flight), stations, planets, asteroid bases, asteroids.
    ObjectList collectObjects(PhysicalObject* excluded, bool bIncludeMissiles) const;
    ObjectList getPlayerShips() const;
    ObjectList getPlayerShipsOfClass(int shipClass) const;
    ObjectList getSwitchableShips() const;
    // Ships, then stations, hostile to the object's faction (with bOnlyTargetingMe only those
    // targeting the object).
    PhysicalObject* nearestHostileShip(PhysicalObject* object, bool bOnlyTargetingMe) const;
    PhysicalObject* nearestHostileShipInRange(PhysicalObject* object, float range) const;
    PhysicalObject* nearestHostileMissile(PhysicalObject* object, bool bOnlyTargetingMe) const;
    PhysicalObject* nearestShipHostileTo(Faction* faction, const Ogre::Vector3& point) const;
    ObjectList getBuiltStations(Faction* faction, bool bHostileOnly) const;
    PhysicalObject* nearestHostileBase(Faction* faction, const Ogre::Vector3& point) const;
    PhysicalObject* nearestOwnBase(Faction* faction, const Ogre::Vector3& point) const;
    PhysicalObject* nearestFriendlyBase(PhysicalObject* object) const;
    PhysicalObject* nearestOwnShipyard(Faction* faction, const Ogre::Vector3& point) const;
    PhysicalObject* nearestMineableAsteroid(const Ogre::Vector3& point) const;
    PhysicalObject* nearestOreAsteroid(const Ogre::Vector3& point) const;
    int countOreAsteroidsInRange(const Ogre::Vector3& point, float radius) const;
    // Target categories: 0 to 9 hostile ships of that ShipClass, 10 hostile finished stations; the
    // first category whose nearest candidate is within range wins.
    PhysicalObject* findTargetByCategories(PhysicalObject* object, const std::vector<int>& codes,
                                           float range) const;
    // Gravity-drive hops toward the goal, the last hop first; empty when the goal is near.
    ObjectList planGravityHopRoute(PhysicalObject* object, const Ogre::Vector3& goal) const;
    ObjectList getNextGravityHops(PhysicalObject* object) const;

    // Finders: exact names, first match in list order, null when nothing matches.
    PhysicalObject* findShipByName(const std::string& name) const;
    PhysicalObject* findStationByName(const std::string& name) const;
    Gate* findGateByName(const std::string& name) const;
    PhysicalObject* findBaseByName(const std::string& name) const;
    PhysicalObject* findBaseByDisplayName(const std::string& displayName) const;
    PhysicalObject* findAsteroidByName(const std::string& name) const;
    PhysicalObject* findCargoPodByName(const std::string& name) const;
    PhysicalObject* findDebrisByName(const std::string& name) const;
    // Ships, stations, gates, asteroid bases, asteroids, cargo pods, debris: the first list wins.
    PhysicalObject* findObjectByName(const std::string& name) const;
    // The object behind a scene entity or node name; null when the scene has no such name.
    PhysicalObject* getObjectOfSceneObject(const std::string& entityName) const;
    PhysicalObject* findObjectByNodeName(const std::string& nodeName) const;
    // A name no object, departed ship or scene object of the world bears: wanted itself when it is free,
    // else wanted + " " + the first free number from 2. Generated names go through here, since the
    // scene refuses a second object of one name.
    std::string makeUniqueName(const std::string& wanted) const;
    Base* findParentBase(const std::string& nodeName) const;
    Hangar* findHangarByName(const std::string& name) const;
    void releaseFighterFromHangar(PhysicalObject* ship, Hangar* hangar);
    void releaseFighterFromHangarByName(PhysicalObject* ship, const std::string& name);

    // Factions of the game.
    Faction* getDefaultFaction() const;
    void setObjectFactionById(PhysicalObject* object, int factionID);
    // The object changes sides: whoever held it under its old faction lets go.
    void setObjectFaction(PhysicalObject* object, Faction* faction);

    // Research and rewards: unlocks only add to buildable lists, each class once.
    void applyCompletedResearch(const std::vector<Research*>& items);
    void unlockShipForFaction(int shipID, int factionID);
    void unlockStationForFaction(int stationID, int factionID);
    void grantReward(const MissionReward& reward);
    void applyResearchedShipsTo(ShipyardStation* shipyardStation);
    void applyResearchTo(AsteroidBase* asteroidBase);
    ResearchManager* getResearchOf(PhysicalObject* object) const;

    // Effects bound to the world's scene.
    void spawnExplosion(const Ogre::Vector3& position, int explosionID, const Ogre::Vector3& velocity,
                        const Ogre::Quaternion& orientation, bool bPlaySound);
    SoundObject* createSound(int soundID, const std::string& name, Ogre::SceneNode* node);
    void togglePhysicsDebug();
    void toggleObjectsVisible();

    // ---- end of queries, factions, finders, unlocks and services ---------------------------------

    // ---- Gate transit, departures, arrivals, the player's ship and map-change requests -------------
    // (WorldGateTransit.cpp)
    // A ship touched an open gate's volume; true while the ship is not taken into transit.
    bool enterGate(Ship* ship, Gate* gate);
    // Pushes the ships in transit on through their gates; those far enough away depart.
    void updateGateTransits(float dt);
    // After a map change through a gate: the departed ships come out at the named gate (or the
    // first gate; without any gate they stay departed).
    void placeArrivingShips(const std::string& gateName, bool bPreserveShips);
    // A ship the arrival gate lets out joins the world again.
    void returnShipToWorld(Ship* ship);
    void restorePlayerShipControl();
    void requestMapChange(const std::string& mapName, bool bPreserveShips, bool bPreserveStations);
    void setPreserveShips(bool flag);
    // The player's ship; with bCreate a new one when the player has none, else null.
    Ship* getPlayerShip(bool bCreate);
    // A saved ship that was still inside its arrival gate: made from its "ship" element, out of the
    // world's lists and scene, for the gate to bring out. Null when the element names no ship.
    Ship* restoreArrivingShip(XmlNode* element);
    const ObjectList& getDepartedShips() const { return departedShips; }
    // ---- end of gate transit -----------------------------------------------------------------------

    // Particle systems of the world's scene (null when the particle layer is not running).
    ParticleEffect* createParticleSystem(const std::string& name, const std::string& templateName);
    void destroyParticleSystem(ParticleEffect* system);

    Ogre::SceneManager* getSceneManager() const { return sceneManager; }
    Ogre::SceneManager* getTacticalSceneManager() const { return tacticalSceneManager; }
    PhysicsWorld* getPhysicsWorld() const { return physicsWorld; }
    WorldEvents* getGameState() const { return gameState; }
    // The bare-bones graphics option: every model of the world wears its faction's plain material.
    bool isBareBones() const { return bBareBones; }
    void setBareBones(bool bareBones) { bBareBones = bareBones; }
    float getClock() const { return clock; }
    void setClock(float seconds) { clock = seconds; }
    bool hasSunKeep() const { return bHasSunKeep; }
    const std::string& getShipModeBackground() const { return shipModeBackground; }
    const std::string& getTacticalBackground() const { return tacticalBackground; }

    const ObjectList& getSuns() const { return suns; }
    const ObjectList& getPlanets() const { return planets; }
    const ObjectList& getGates() const { return gates; }
    const ObjectList& getStations() const { return stations; }
    const ObjectList& getAsteroidBases() const { return asteroidBases; }
    PhysicalObject* getSunKeep() const { return sunKeep; }
    const ObjectList& getShips() const { return ships; }
    const ObjectList& getShipsInGateTransit() const { return shipsInGateTransit; }
    const ObjectList& getCargoPods() const { return cargoPods; }
    const ObjectList& getAsteroids() const { return asteroids; }
    const ObjectList& getDebris() const { return debris; }
    const std::vector<Faction*>& getFactions() const { return factions; }
    const std::vector<RibbonTrailSlot>& getRibbonTrails() const { return ribbonTrails; }
    const std::array<MessageLine, 3>& getMessageLines() const { return messageLines; }
    void clearMessages();
    // The save file being read, for the warnings of the objects' own readers: the file the loaders'
    // document was parsed from, or a general name when it is not known.
    const std::string& getSaveSource() const { return saveSource; }

private:
    // Save-game steps (WorldSaving.cpp).
    void noteSaveSource(const XmlNode* document);
    // While a map or save loads, the names of the world's objects are kept in a set, so that checking
    // each element's name is a lookup and not a walk over every object made so far (which made a file of
    // many objects load in quadratic time). A name in the set is only taken for certain once the object
    // lists confirm it; a name not in it is free of them.
    void indexNames();
    void forgetNameIndex();
    bool isIndexedNameTaken(const std::string& name) const;
    // A saved object's name must be new to the world and its scene, or its element is skipped.
    bool isSavedNameFree(XmlNode* element) const;
    PhysicalObject* loadSavedShip(XmlNode* element);
    void loadShipGroup(XmlNode* document, const char* groupName, ObjectList& list);

    // Queries' own steps.
    ObjectList hostileCandidates(PhysicalObject* object, bool bOnlyTargetingMe) const;
    ObjectList activeMissiles() const;
    ObjectList gravityHopObjects() const;
    ObjectList buildHopChain(Ogre::Vector3 start, const Ogre::Vector3& goal) const;
    PhysicalObject* nearestHostileShipByIndex(PhysicalObject* object, bool bOnlyTargetingMe, float range) const;
    void deleteMissilePools();

    void createFactions();
    void syncPlayerRelations();
    void deleteFactions();
    void deleteDepartedShips();
    void deleteList(ObjectList& list, bool forget);
    Ogre::RibbonTrail* createRibbonTrail(int ribbonID);
    RibbonTrailSlot* findRibbonTrailWithRoom(int ribbonID);
    void setSkyBox(Ogre::SceneManager* scene, const std::string& material);
    void destroySunLights();
    // Gives an unnamed element a generated name; false (and a warning) when the name is taken.
    bool claimName(ObjectPlacement& placement, XmlNode* element);
    bool isNameFree(const std::string& name) const;
    // Tell the game (when there is one) of an object that joins the world.
    void announceObject(PhysicalObject* object);
    void notifyBuild(int objectType, int objectID, int factionID);
    // Repeats the nudge step until the object is clear (or gives up in a crowd that never clears).
    void placeClear(PhysicalObject* object);
    void deleteProjectilePools();

    // The frame's passes (WorldFrame.cpp).
    void updateAndRemove(ObjectList& list, float dt, bool (*update)(PhysicalObject*, float));
    void updateProjectiles(float dt);
    void updateProjectilePools(float dt);
    void updateMissiles(float dt);
    // Casts the obstacle rays the ships' AI is expected to ask for this frame, on the workers.
    void planObstacleRays();
    // Casts the sweeps every shot in flight will make in this frame's shots' pass, on the workers.
    void planSweeps(float dt);
    void ageMessageLines(float dt);
    // Takes the object out of whichever list holds it (the pass under way keeps its place); false
    // when no list holds it.
    bool takeOutOfWorld(PhysicalObject* object);
    // Whether a list of the world (or the sun keep) holds the object.
    bool holdsObject(PhysicalObject* object) const;
    void returnMissileToPool(MissilePool& pool, Missile* missile);

    // Gates' own steps (WorldFrame.cpp, WorldGateTransit.cpp).
    void updateGates(float dt);
    void finishGateTransit(Ship* ship);
    // Takes a ship out of the map into the departed list; it survives the map change.
    void departShip(Ship* ship);

    ListPass pass;

    WorldEvents* gameState;
    float clock = 0.0f;
    Ogre::SceneManager* sceneManager;
    Ogre::SceneManager* tacticalSceneManager;
    PhysicsWorld* physicsWorld = nullptr;
    ObjectList suns;
    ObjectList planets;
    ObjectList gates;
    ObjectList stations;
    ObjectList asteroidBases;
    PhysicalObject* sunKeep = nullptr;
    ObjectList ships;
    ObjectList shipsInGateTransit;
    ObjectList departedShips;
    ObjectList cargoPods;
    ObjectList asteroids;
    int asteroidCounter = 0;
    ObjectList debris;
    int debrisCounter = 0;
    int unnamedCounter = 0;
    std::vector<Faction*> factions;
    int playerFactionID = 0;
    std::vector<RibbonTrailSlot> ribbonTrails;
    std::deque<ProjectilePool> projectilePools;
    std::deque<MissilePool> missilePools;
    ParticleEffectManager* particleSystemManager = nullptr;
    ExplosionManager* explosionManager = nullptr;
    SpatialIndex* spatialIndex = nullptr;
    std::array<MessageLine, 3> messageLines;
    bool bHasSunKeep = false;
    bool bBareBones = false;
    std::string shipModeBackground;
    std::string tacticalBackground;
    std::string mapSource = "map";
    std::string saveSource = "save game";
    mutable std::unordered_set<std::string> loadingNames;
    bool loadingNamesValid = false;
    int workerCount = defaultWorkerCount();
    std::unique_ptr<WorkerPool> workers;
    unsigned long frameNumber = 0;
    BodyChanges bodyChanges;
    std::vector<PlannedRay*> rayPlans;
    unsigned long plannedRays = 0;
    unsigned long takenRays = 0;
    std::vector<Projectile*> sweepPlans;
    unsigned long plannedSweeps = 0;
    unsigned long takenSweeps = 0;
    // The sun keep's record is made here, not read from data; it lives as long as the keep.
    class ObjectDefinition* sunKeepDefinition = nullptr;
};
