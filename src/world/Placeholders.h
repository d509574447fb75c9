// PLACEHOLDER kinds: stand-ins for the world object classes whose own code is not written yet (sun,
// planet, gate, asteroid base, asteroid, debris, sun keep, station, ship, cargo pod, missile). Each is
// a plain PhysicalObject or Mover of the right ObjectType carrying only what the world core itself
// reads: the contact rules, the map loader and the frame update. Replace each by its real class and
// update the few casts in PhysicsWorld.cpp and WorldManager.cpp that name it.
#pragma once
#include <string>

#include "world/Mover.h"

// Suns, planets, gates, asteroid bases, asteroids, debris and the sun keep.
class PlaceholderObject : public PhysicalObject
{
public:
    PlaceholderObject(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                      const ObjectDefinition* definition, int objectType, int factionID);
    // Builds the entity, node and body from the definition (an object without definition stays bare).
    void build(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    // Stores the frame time, runs the death, and reports whether the object is finished.
    virtual bool update(float dt);

    // Map values that belong to the kinds' own classes, kept until those exist. Each starts unset
    // (negative counts, empty texts) so a map element only replaces what it gives.
    struct BaseSettings
    {
        int maxAttackShips = -1, minCorvettes = -1, maxFrigates = -1, maxCarriers = -1, maxDefenseStations = -1;
        float aiShipTimer = -1.0f, aiStationTimer = -1.0f;
        int startingCrew = -1, energy = -1, food = -1, ore = -1;
    } baseSettings;
    struct GateSettings
    {
        bool active = true;
        std::string linkedMap;
        std::string linkedGate;
    } gateSettings;
    float lifeTimer = -1.0f; // debris: remaining seconds; negative for none
};

class PlaceholderStation : public PlaceholderObject
{
public:
    PlaceholderStation(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                       const ObjectDefinition* definition, int stationClass, int factionID);
    int getStationClass() const { return stationClass; }
    // A transfer platform takes a pod's cargo; the count stands for the cargo itself.
    void receiveCargo(int cargoAmount) { cargoReceived += cargoAmount; ++deliveries; }
    int getDeliveries() const { return deliveries; }
    // Name of the owning asteroid base (its colony economy is not built yet).
    std::string parentBaseName;

private:
    int stationClass;
    int cargoReceived = 0;
    int deliveries = 0;
};

// Ships, cargo pods and missiles share this frame update: assist, thrust, turning.
class PlaceholderMover : public Mover
{
public:
    PlaceholderMover(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                     const ObjectDefinition* definition, int objectType, int factionID);
    void build(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    virtual bool update(float dt);
};

class PlaceholderShip : public PlaceholderMover
{
public:
    PlaceholderShip(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                    const ObjectDefinition* definition, bool playerShip, int factionID);
    bool update(float dt) override;
    // A contact with another object (the AI and docks would hear of it).
    void onCollision(PhysicalObject* other);
    int getBumpCount() const { return bumps; }
    PhysicalObject* getLastBumped() const { return lastBumped; }
    void setAIActive(bool on) { aiActive = on; }
    bool isAIActive() const { return aiActive; }
    bool isPlayerShip() const { return playerShip; }
    void setPendingTargetName(const std::string& targetName) { pendingTarget = targetName; }
    // Second pass of a map load: turns the pending target name into the object.
    void resolveReferences();
    PhysicalObject* getTarget() const override { return target; }
    std::string getTargetName() const override;
    void forgetObject(PhysicalObject* object);

private:
    bool playerShip;
    bool aiActive = false;
    int bumps = 0;
    PhysicalObject* lastBumped = nullptr;
    std::string pendingTarget;
    PhysicalObject* target = nullptr;
};

class PlaceholderCargoPod : public PlaceholderMover
{
public:
    using PlaceholderMover::PlaceholderMover;
    int cargoAmount = 1;
};

class PlaceholderMissile : public PlaceholderMover
{
public:
    PlaceholderMissile(WorldManager* worldManager, const std::string& name, const ObjectDefinition* definition,
                       int missileType, int factionID);
    void onMissileCollision(PlaceholderMissile* other);
    PhysicalObject* getTarget() const override { return target; }

    int missileType;
    float damage = 10.0f;
    float push = 0.0f;
    PhysicalObject* launcher = nullptr;
    PhysicalObject* target = nullptr;
    bool shotDown = false;
};

// The frame update of whichever placeholder the object is; true when it is finished.
bool updatePlaceholder(PhysicalObject* object, float dt);
