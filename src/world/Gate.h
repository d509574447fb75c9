// A jump gate: sends waves of hostile ships into the map on a growing budget, brings out the ships
// missions queue by name, and is the door to another map: open, its volume hands every ship that
// touches it to the world's gate entry; after a map change it brings the arriving ships out.
#pragma once
#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>
#include <rapidxml/rapidxml.hpp>

#include "world/PhysicalObject.h"

class GateCollisionObject;
class GateDefinition;
class ParticleEffect;
class Ship;
class ShipDefinition;
class SoundObject;

enum GateStatus
{
    GATE_IDLE = 0,
    GATE_SPAWNING = 1,
    GATE_OPEN = 2,
    GATE_ARRIVING = 3
};

// A ship a mission queued at the gate, with the name it is to carry (empty: a generated one).
struct GateSpawnEntry
{
    const ShipDefinition* definition = nullptr;
    std::string name;
};

class Gate : public PhysicalObject
{
public:
    using XmlNode = rapidxml::xml_node<char>;

    Gate(WorldManager* worldManager, const std::string& name, const std::string& displayName, int factionID,
         const Ogre::Vector3& position, const Ogre::Quaternion& orientation, const GateDefinition* definition);
    ~Gate() override;
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // True when the gate is to be removed.
    bool update(float dt);
    void onDestroyed() override;
    const ObjectDefinition* getDefinition() const override;
    const GateDefinition* getGateDefinition() const { return gateDefinition; }

    // Waves.
    void setTimeTillSpawn(float seconds);
    // Ship id texts; ids without a definition are skipped.
    void setSpawnList(const std::vector<std::string>& shipIDs);
    // Replaces the named queue: one entry per id with a definition, names given out in order.
    void queueIncomingShips(const std::vector<std::string>& shipIDs, const std::vector<std::string>& names);

    // Travel.
    // The player's request from the tactical map.
    void toggleActivation();
    bool canActivate() const;
    void activate(bool bSound);
    void deactivate();
    int getStatus() const { return gateStatus; }
    void setLinkedMap(const std::string& text);
    void setLinkedGate(const std::string& text);
    const std::string& getLinkedMap() const { return linkedMap; }
    const std::string& getLinkedGate() const { return linkedGate; }
    // A ship was taken into transit through this gate: three more minutes open.
    void onShipEntered();

    // Arrivals: takes every ship of the list (which is left empty) into the arrival queue.
    void receiveArrivingShips(std::vector<PhysicalObject*>& arriving);
    // One step of bringing the arriving ships out through the gate.
    void updateArrival(float dt);

    // bLeavesWorld: the object is leaving (or being cleared), so a ship coming out gets no orders.
    void forgetObject(PhysicalObject* object, bool bLeavesWorld = true);

    // The "gate" element; its queues of named ships and arriving ships included.
    void save(std::ostream& file) const;
    // Second load pass, from the element the first pass kept (or the given one).
    void load(XmlNode* element);
    void load() { load(keptElement); }

    // State read by the overlays, the AI and tests.
    bool isGateActive() const { return bGateActive; }
    void setGateActive(bool value) { bGateActive = value; }
    bool canTravel() const { return bCanTravel; }
    float getTimeTillSpawn() const { return timeTillSpawn; }
    float getSpawnTimer() const { return spawnTimer; }
    float getSpawnBudget() const { return spawnBudget; }
    int getSpawnCount() const { return spawnCount; }
    float getActiveTimer() const { return activeTimer; }
    float getSpawnDelay() const { return spawnDelay; }
    int getShipStage() const { return shipStage; }
    Ship* getCurrentShip() const { return currentShip; }
    Ogre::Vector3 getStartPosition() const { return startPosition; }
    int getSignX() const { return signX; }
    int getSignY() const { return signY; }
    const std::vector<const ShipDefinition*>& getPossibleShipsToSpawn() const { return possibleShipsToSpawn; }
    const std::deque<const ShipDefinition*>& getSpawnQueue() const { return spawnQueue; }
    const std::deque<GateSpawnEntry>& getNamedSpawnQueue() const { return namedSpawnQueue; }
    const std::vector<Ship*>& getSpawnedShips() const { return spawnedShips; }
    const std::deque<Ship*>& getArrivalQueue() const { return arrivalQueue; }
    GateCollisionObject* getGateCollision() const { return gateCollision; }
    ParticleEffect* getInParticleSystem() const { return inParticleSystem; }
    ParticleEffect* getOutParticleSystem() const { return outParticleSystem; }

private:
    void setStatus(int status, bool bSound);
    void goIdle();
    void updateActiveSound();
    void playSound(SoundObject*& sound, int soundID, const char* suffix);

    void updateIdle(float dt);
    void startWave();
    void queueShipsOfClass(int shipClass, int count, int& budget);
    const ShipDefinition* randomShipOfClass(int shipClass) const;
    void updateSpawning(float dt);
    std::string generatedShipName(const ShipDefinition& definition) const;
    void spawnNextShip();
    void prepareShipExit();
    void moveShipOut();
    // bOrder false: the ship is leaving the world, so it is let go without orders.
    void releaseShip(bool bOrder = true);
    void releaseArrivalsOnDestruction();
    void finishWave();

    void updateActive(float dt);
    void createGateCollision();
    void destroyGateCollision();
    void placeArrivingShips();

    void createParticleSystems();
    void destroyParticleSystems();

    void saveSpawning(std::ostream& file) const;
    void saveNamedSpawnQueue(std::ostream& file) const;
    void saveArrivalQueue(std::ostream& file) const;
    void loadSpawning(XmlNode* group);
    void loadNamedSpawnQueue(XmlNode* group);
    void loadArrivalQueue(XmlNode* group);

    const GateDefinition* gateDefinition;
    int gateStatus = GATE_IDLE;
    bool bGateActive = true;
    float spawnTimer = 0.0f;
    float timeTillSpawn = 0.0f;
    int spawnCount = 0;
    std::vector<const ShipDefinition*> possibleShipsToSpawn;
    std::deque<const ShipDefinition*> spawnQueue;
    std::deque<GateSpawnEntry> namedSpawnQueue;
    Ship* currentShip = nullptr;
    std::vector<Ship*> spawnedShips;
    int shipStage = 0;
    Ogre::Vector3 startPosition = Ogre::Vector3::ZERO;
    float endDistanceFromGate = 50.0f;
    float spawnDelay = 0.0f;
    int signX = 1;
    int signY = -1;
    ParticleEffect* inParticleSystem = nullptr;
    ParticleEffect* outParticleSystem = nullptr;
    float spawnBudget = 40.0f;
    bool bCanTravel = false;
    GateCollisionObject* gateCollision = nullptr;
    float activeTimer = 0.0f;
    std::string linkedMap;
    std::string linkedGate;
    std::deque<Ship*> arrivalQueue;
    SoundObject* activeSound = nullptr;
    SoundObject* enterSound = nullptr;
    SoundObject* exitSound = nullptr;
};
