// Registry and owner of every object of the current map: creates, updates, finds and deletes them,
// owns the physics world, the factions and the shared ribbon trails, and loads map files.
//
// Object kinds whose own classes are not written yet are held as the placeholders of Placeholders.h;
// the lists keep the PhysicalObject base type until those classes exist.
#pragma once
#include <array>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>
#include <rapidxml/rapidxml.hpp>

#include "world/ObjectPlacement.h"

class ExplosionManager;
class Faction;
class GameState;
class ParticleEffect;
class ParticleEffectManager;
class PhysicalObject;
class PhysicsWorld;
class PlaceholderMover;
class PlaceholderObject;
class PlaceholderShip;
class PlaceholderStation;
namespace Ogre { class RibbonTrail; class SceneManager; class SceneNode; }

struct RibbonTrailSlot
{
    Ogre::RibbonTrail* trail;
    int ribbonID;
    int chainCount;
    int nodesAttached;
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

    WorldManager(Ogre::SceneManager* sceneManager, Ogre::SceneManager* tacticalSceneManager, GameState* gameState);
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
    ObjectPlacement readPlacement(XmlNode* element);
    void applyPlacement(PhysicalObject* object, const ObjectPlacement& placement);
    void readVelocities(PhysicalObject* object, XmlNode* element);
    void resolveLinks();

    // Spawning (placeholder objects until each kind's class exists); null for an id without definition.
    PhysicalObject* spawnSun(const std::string& name, const std::string& displayName, int sunID,
                             const Ogre::Vector3& position);
    PhysicalObject* spawnPlanet(const std::string& name, const std::string& displayName, int planetID,
                                const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID);
    PhysicalObject* spawnAsteroidBase(const std::string& name, const std::string& displayName, int baseID,
                                      const Ogre::Quaternion& orientation, const Ogre::Vector3& position,
                                      bool bHasFaction, int factionID);
    PhysicalObject* spawnStation(const std::string& parentBaseName, const std::string& name,
                                 const std::string& displayName, bool bBuilt, int stationID,
                                 const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID,
                                 bool bCheckPlacement);
    PhysicalObject* spawnGate(const std::string& name, const std::string& displayName, int factionID,
                              const Ogre::Vector3& position, const Ogre::Quaternion& orientation, int gateID);
    PhysicalObject* spawnShip(const std::string& name, const std::string& displayName, int shipID, bool bPlayerShip,
                              const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID,
                              bool bCheckPlacement);
    PhysicalObject* spawnCommandShip(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    PhysicalObject* spawnAsteroid(const std::string& name, const std::string& displayName, int asteroidID,
                                  const Ogre::Quaternion& orientation, const Ogre::Vector3& position);
    PhysicalObject* spawnDebris(const std::string& name, int debrisID, const Ogre::Quaternion& orientation,
                                const Ogre::Vector3& position);
    PhysicalObject* spawnCargoPod(const std::string& name, const std::string& displayName, int podID,
                                  const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID);

    // Frame update: every list in the world's order, finished objects removed at once, then the step.
    void update(float dt);
    void removeFromWorld(PhysicalObject* object);
    void forgetObject(PhysicalObject* object);

    // Factions and finders.
    Faction* findFaction(int factionID, bool bOrDefault) const;
    Faction* getPlayerFaction() const { return findFaction(playerFactionID, true); }
    int getPlayerFactionID() const { return playerFactionID; }
    PhysicalObject* findObjectByName(const std::string& name) const;

    // Particle systems of the world's scene (null when the particle layer is not running).
    ParticleEffect* createParticleSystem(const std::string& name, const std::string& templateName);
    void destroyParticleSystem(ParticleEffect* system);

    Ogre::SceneManager* getSceneManager() const { return sceneManager; }
    Ogre::SceneManager* getTacticalSceneManager() const { return tacticalSceneManager; }
    PhysicsWorld* getPhysicsWorld() const { return physicsWorld; }
    GameState* getGameState() const { return gameState; }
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
    const ObjectList& getCargoPods() const { return cargoPods; }
    const ObjectList& getAsteroids() const { return asteroids; }
    const ObjectList& getDebris() const { return debris; }
    const std::vector<Faction*>& getFactions() const { return factions; }
    const std::vector<RibbonTrailSlot>& getRibbonTrails() const { return ribbonTrails; }
    const std::array<MessageLine, 3>& getMessageLines() const { return messageLines; }
    void clearMessages();

private:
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
    bool updateList(ObjectList& list, float dt);
    // Tell the game (when there is one) of an object that joins or leaves the world.
    void announceObject(PhysicalObject* object);
    void announceRemoval(PhysicalObject* object, bool bQuiet);

    GameState* gameState;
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
    ParticleEffectManager* particleSystemManager = nullptr;
    ExplosionManager* explosionManager = nullptr;
    std::array<MessageLine, 3> messageLines;
    bool bHasSunKeep = false;
    std::string shipModeBackground;
    std::string tacticalBackground;
    std::string mapSource = "map";
    // The sun keep's record is made here, not read from data; it lives as long as the keep.
    class ObjectDefinition* sunKeepDefinition = nullptr;
};
