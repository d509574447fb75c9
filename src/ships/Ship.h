// Every flying vessel of the game, the player's ship and the command ship included. The ship owns all it
// carries (AI manager, drives, cargo bays and docks, weapons, turrets, shields, hangar, engine effects and
// sounds); every order reaches its AI manager through the ship's order operations.
//
// Ship.cpp: construction, frame update, engine effects, destruction and the map target.
// ShipOrders.cpp: orders, the AI link, gates. ShipCombat.cpp: damage, death, weapons, targeting, contacts.
// ShipSaving.cpp: the "ship" element of a save game.
#pragma once
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "data/ShipDefinition.h"
#include "ships/CargoBay.h"
#include "world/Mover.h"

class Afterburner;
class CargoBay;
class Faction;
class GravityDrive;
class Hangar;
class HardShield;
class Hardpoint;
class OreDock;
class ParticleEffect;
class PodDock;
class ShipAIManager;
class ShipDock;
class SoundObject;
class Turret;
namespace Ogre { class SceneNode; }

// The ship's own classes (a capture ship counts as a frigate once its AI manager is chosen).
enum ShipClassCode
{
    SHIP_CLASS_ORE_DRONE = 0,
    SHIP_CLASS_FIGHTER = 1,
    SHIP_CLASS_CORVETTE = 2,
    SHIP_CLASS_FRIGATE = 3,
    SHIP_CLASS_CAPTURE = 4,
    SHIP_CLASS_TRANSPORT = 5,
    SHIP_CLASS_DESTROYER = 6,
    SHIP_CLASS_CRUISER = 7,
    SHIP_CLASS_CARRIER = 8,
    SHIP_CLASS_DREADNAUGHT = 9
};

// The weapons and turrets one trigger fires.
struct WeaponGroup
{
    std::vector<Hardpoint*> hardpoints;
    std::vector<Turret*> turrets;
};

// One engine exhaust: lit while its thruster fires and a moment after.
struct EngineEffect
{
    ParticleEffect* system = nullptr;
    Ogre::SceneNode* node = nullptr;
    float litTimer = 0.0f; // seconds it stays lit after the last thrust
    int direction = 0;     // Direction code of the propulsion entry
    bool lit = false;
};

class Ship : public Mover
{
public:
    // How long an exhaust and the engine sound outlast the last thrust.
    static constexpr float ENGINE_LIT_SECONDS = 0.25f;
    static constexpr float ENGINE_SOUND_LINGER = 0.1f;
    // Pause after a hit before the hull starts repairing itself.
    static constexpr float REPAIR_PAUSE = 20.0f;

    Ship(WorldManager* worldManager, const std::string& name, const std::string& displayName,
         const ShipDefinition* definition, bool playerShip, const Ogre::Quaternion& orientation,
         const Ogre::Vector3& position, int factionID);
    ~Ship() override;

    // Frame update; true once the ship is finished and the world should remove it.
    bool update(float dt);

    const ShipDefinition* getDefinition() const override;
    const ShipDefinition* getShipDefinition() const { return shipDefinition; }
    // The class the ship shows the player: a capture ship stays a capture ship on its panels.
    int getShipClass() const { return shipClass; }
    // The class every rule goes by once the AI manager is chosen: a capture ship flies, turns, keeps
    // its distance and is counted as a frigate.
    int getRuleClass() const { return shipClass == SHIP_CLASS_CAPTURE ? SHIP_CLASS_FRIGATE : shipClass; }
    bool isPlayerShip() const { return playerShip; }
    void setPlayerShip(bool value) { playerShip = value; }
    bool isCommandShip() const { return commandShip; }
    // Set by the command-ship spawn and by loading.
    void setCommandShip(bool value) { commandShip = value; }
    bool isSelectableByPlayer() const;
    // The AI manager of a transport (the cargo routes run through it); null for other classes.
    ShipAIManager* getTransportAIManager() const;
    ShipAIManager* getAIManager() const { return aiManager; }
    // A short line the cargo orders keep up to date ("Heading to supplier ..."), shown by the HUD and map.
    const std::string& getStatusLine() const { return statusLine; }
    void setStatusLine(const std::string& text) { statusLine = text; }
    int getCrew() const { return crew; }
    void setCrew(int value) { crew = value; }
    int getCargoPodCount() const { return cargoPodCount; }
    void setCargoPodCount(int value) { cargoPodCount = value; }
    float getAutoRepairTimer() const { return autoRepairTimer; }
    void setAutoRepairTimer(float seconds) { autoRepairTimer = seconds; }
    float getRepairRate() const { return repairRate; }
    // Raised by the command ship's auto-repair upgrade.
    void setRepairRate(float value) { repairRate = value; }

    // Owned parts.
    const std::vector<CargoBay*>& getCargoBays() const { return cargoBays; }
    const std::vector<PodDock*>& getPodDocks() const { return podDocks; }
    const std::vector<OreDock*>& getOreDocks() const { return oreDocks; }
    const std::vector<ShipDock*>& getShipDocks() const { return shipDocks; }
    GravityDrive* getGravityDrive() const { return gravityDrive; }
    Afterburner* getAfterburner() const { return afterburner; }
    const std::vector<HardShield*>& getShields() const { return shields; }
    const std::vector<EngineEffect>& getEngineEffects() const { return engineEffects; }
    SoundObject* getEngineSound() const { return engineSound; }
    bool isEngineSoundPlaying() const { return engineSoundPlaying; }
    float getEngineSoundLinger() const { return engineSoundLinger; }
    // Set by the afterburner while it burns; the frame update then leaves flight assist alone.
    bool isAfterburnerBurning() const { return afterburnerBurning; }
    void setAfterburnerBurning(bool value) { afterburnerBurning = value; }
    // The afterburner lights the aft exhausts itself and pushes with its own share of this frame's thrust.
    std::vector<EngineEffect>& getEngineEffects() { return engineEffects; }
    void setForwardThrustRequest(float step) { thrustRequest.z = step; firedForward = true; }
    void setForwardThrusterFired() { firedForward = true; }

    // The carrier, hangar station or asteroid base whose hangar launched this ship; null for none.
    PhysicalObject* getParentHangar() const { return parentHangar; }
    void setParentHangar(PhysicalObject* object) { parentHangar = object; }
    std::string getParentHangarName() const;

    // ---- Orders and the AI link (ShipOrders.cpp) ----------------------------------------------
    void goToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget);
    void goToPositions(const std::vector<Ogre::Vector3>& route, bool bDirectCommand, bool bPreserveTarget);
    void goToObject(PhysicalObject* object, bool bDirectCommand, float distance);
    void turnToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget);
    void thrustToPosition(const Ogre::Vector3& position, bool bDirectCommand, bool bPreserveTarget);
    void moveAwayFrom(PhysicalObject* object);
    // AI on: the order that fits the object's kind (true). AI off: the object becomes the target;
    // returns whether the ship has a target now.
    bool orderOnObject(PhysicalObject* object, bool bDirectCommand, bool flag);
    void returnToNeutral(bool bDirectCommand, bool bPreserveTarget);
    void holdPosition(const Ogre::Vector3& position);
    void patrolPosition(const Ogre::Vector3& position, float radius);
    void patrolObject(PhysicalObject* object);
    void wait(float seconds, bool extend);
    void cancelWait();
    void retreat();
    void makeIdle();
    void dockWith(PhysicalObject* object);
    bool gravityTravelToPosition(const Ogre::Vector3& position);
    void gravityTravelToObject(PhysicalObject* object);
    void finishCurrentOrder();
    void clearOrders();
    void dropTargetedOrders();

    bool isAIActive() const;
    std::string getOrderStatusText() const;
    int getCurrentOrderType() const; // AINodeType; 28 without an order
    bool isCurrentOrderDirect() const;
    std::vector<Ogre::Vector3> getRoute() const;
    Ogre::Vector3 getTurnToPosition() const;
    Ogre::Vector3 getThrustToPosition() const;
    Ogre::Vector3 getPatrolCentre() const;
    float getPatrolRadius() const;
    int getAIPosture() const; // AIPosture: 0 pursue, 1 engage, 2 defend
    void setAIPosture(int posture);

    void setAIActive(bool on);
    void setAIActiveAndEngageTarget(bool on);

    float getTravelSpeed() const;
    void throttleToTravelSpeed();
    // The drives, for the player's controls and the AI; each does nothing (false) without its drive.
    bool hasGravityDrive() const;
    // Toward the current target, which must be a hop the ship can reach next.
    bool engageGravityDrive();
    void stopGravityDrive();
    bool isGravityJumping() const;
    void engageAfterburner();
    void engageAfterburnerFullSequence();
    void setFaction(Faction* faction) override;
    // Asked each frame by a gate the ship moves through: true while the ship is still in front of it.
    bool passGate(PhysicalObject* gate);
    bool isEnteringGate() const { return enteringGate; }
    void resetAfterGateTransit();
    void onDockingVolumeContact(PhysicalObject* volumeOwner) override;
    // A carrier takes its fighters back through its hangar's tubes.
    bool canDock(PhysicalObject* ship) override;
    bool getDockPoint(PhysicalObject* ship, Ogre::Vector3& position, Ogre::Vector3& direction) override;
    void releaseDockPoint(PhysicalObject* ship) override;
    void completeDocking(PhysicalObject* ship) override;
    void launchFighters();
    void launchAllFighters();
    Ogre::Vector3 getEvadeOffset(PhysicalObject* object, float z) const;
    Ogre::Vector3 getSeparationOffset(PhysicalObject* otherShip) const;

    // ---- Damage, death, weapons and targeting (ShipCombat.cpp) ----------------------------------
    void takeDamage(float amount, PhysicalObject* attacker, const Ogre::Vector3& hitPoint,
                    const Ogre::Quaternion& hitOrientation, PhysicalObject* aimedAt) override;
    void checkDeath() override;
    void kill() override;
    void beginDeath() override;
    void onDestroyed() override;

    void mountWeapon(const WeaponMount& mount, bool bUpdateRanges);
    void addTurret(int turretID, int direction, const Ogre::Vector3& position, float pitchLower, int turretRole,
                   int fireGroup, bool bUpdateRanges);

    void setPrimaryTrigger(bool on);
    void setSecondaryTrigger(bool on);
    void setPrimaryFireFlag(bool on) { primaryFire = on; }
    void setSecondaryFireFlag(bool on) { secondaryFire = on; }
    bool isPrimaryFire() const { return primaryFire; }
    bool isSecondaryFire() const { return secondaryFire; }

    bool hasPrimaryWeapons() const;
    bool hasSecondaryWeapons() const;
    bool hasWeapons() const { return hasPrimaryWeapons() || hasSecondaryWeapons(); }
    bool hasAutoTurrets() const { return !autoTurrets.empty(); }
    Hardpoint* getPrimaryWeapon() const;
    Hardpoint* getSecondaryWeapon() const;
    int getPrimaryWeaponType() const; // WeaponType; 7 without a primary weapon
    float getPrimaryWeaponRange() const;
    const WeaponGroup& getPrimaryGroup() const { return primaryGroup; }
    const WeaponGroup& getSecondaryGroup() const { return secondaryGroup; }
    const std::vector<Turret*>& getAutoTurrets() const { return autoTurrets; }
    std::vector<Turret*> getAllTurrets() const;
    std::vector<Turret*> getTurretsWithMesh() const;
    bool hasTurretWithMesh() const;
    float getEngageRange() const { return engageRange; }
    float getEngageRangeOrDefault() const;
    float getTurretRange() const;
    float getAimTolerance() const { return aimTolerance; }
    bool hasHangar() const { return hangar != nullptr; }
    Hangar* getHangar() const { return hangar; }

    void setTarget(PhysicalObject* object);
    void clearTarget();
    PhysicalObject* getTarget() const override { return target; }
    std::string getTargetName() const override;
    float getTargetDistance() const { return targetDistance; }
    // The AI's attack manoeuvres measure the distance each frame, so the lead point keeps up.
    void setTargetDistance(float distance) { targetDistance = distance; }
    Ogre::Vector3 getAimPoint() const { return aimPoint; }
    void updateAimPoint();
    void updateAimTolerance();
    void updateRanges();
    void resetTurrets();
    // Deletes every turret (primary, secondary and automatic) for good; the map redraws the ship without them.
    void removeAllTurrets();
    // An object leaves the world: orders, target and turrets let go of it, and a ship whose parent
    // hangar left dies with it.
    void onObjectRemoved(PhysicalObject* object);
    // The reference clearing alone, for an object that stays in the world but changes sides or enters
    // a gate: the ship lets go of it and lives on.
    void forgetObject(PhysicalObject* object);

    void onCollision(PhysicalObject* object);
    void onBump(PhysicalObject* object);

    // ---- What a dying ship lets go of (ShipCombat.cpp) ----------------------------------------
    void launchLoadedPods();
    void releaseAsteroids();
    void releaseDockedShips();

    // ---- Cargo bays and docks (ShipCargo.cpp) ---------------------------------------------------
    int getPodDockCount() const { return static_cast<int>(podDocks.size()); }
    bool hasCargoBays() const { return !cargoBays.empty(); }
    bool hasFreePodDock() const;
    bool hasFreeOreDock() const;
    bool hasFreeShipDock() const;
    // The type's amount over the pod docks; a ship without pod docks sums its cargo bays instead.
    int getPodDockResource(int resourceType) const;
    int getOre() const { return getPodDockResource(RESOURCE_ORE); }
    int getEnergy() const { return getPodDockResource(RESOURCE_ENERGY); }
    int getResourceCapacity(int resourceType) const;
    // Takes up to amount from the cargo bays in order; returns what was gathered.
    int takeFromCargoBays(int resourceType, int amount);
    // All the ore of the docked asteroids (they stay aboard).
    int takeOreFromOreDocks();
    // Sends the dock's pod out beside the ship with its load, to the ship's target when asked.
    void launchPodFromDock(PodDock* dock, bool bSendToTarget);
    // The first pod dock of the type, when it holds something.
    void launchPod(int resourceType, bool bSendToTarget);

    // ---- Save and load (ShipSaving.cpp; resolveReferences in Ship.cpp) ---------------------------
    void saveXml(std::ostream& file) const;
    void loadXml();
    // A map file named a target: after the whole map is loaded it becomes an order on that object.
    void setPendingTargetName(const std::string& targetName) { pendingTargetName = targetName; }
    const std::string& getPendingTargetName() const { return pendingTargetName; }
    void resolveReferences();

private:
    // Construction steps.
    void applyDefinitionValues();
    void createCargo();
    void createWeapons();
    void createHangar();
    void createShields();
    void createEngineEffects();
    void createAIManager();
    void destroyEngineEffects();

    // Frame update steps.
    void updateEngineEffects(float dt);
    void updateWeapons(float dt);
    void updateTurrets(float dt);
    void repairHull(float dt);

    // Weapon and turret naming, grouping and refreshing.
    std::string hardpointName(int weaponType, bool secondary) const;
    std::string turretName(int fireGroup) const;
    void refreshTargetForNewWeapon();
    // Every turret of the three lists (primary, secondary, auto), without building a list.
    template <typename Visit>
    void forEachTurret(Visit visit) const
    {
        for (const std::vector<Turret*>* list : {&primaryGroup.turrets, &secondaryGroup.turrets, &autoTurrets})
            for (Turret* turret : *list)
                visit(turret);
    }
    // Shortest range among the auto turrets of the two roles; 0 when there is none.
    float shortestAutoTurretRange(int roleA, int roleB) const;
    // The thruster flag that lights an exhaust of the direction; false for a direction thrust never lights.
    bool thrusterLights(int direction) const;

    // Docking on contact; each true when the object went in.
    bool dockShipOnContact(PhysicalObject* object);
    bool dockPodOnContact(PhysicalObject* object);
    bool dockAsteroidOnContact(PhysicalObject* object);
    void reportDocking(PhysicalObject* object);
    // What a dying ship lets go of: pods, asteroids and carried ships.
    void releaseCargoOnDeath();
    // The name a released object comes back with: its own, unless the scene has it by now.
    std::string releasedName(const std::string& objectName, const char* kind, size_t index) const;

    PhysicalObject* parentHangar = nullptr;
    int shipClass = 1;
    bool playerShip;
    bool commandShip = false;
    const ShipDefinition* shipDefinition;
    int crew = 0;
    std::vector<CargoBay*> cargoBays;
    int cargoPodCount = 0;
    std::vector<PodDock*> podDocks;
    std::vector<OreDock*> oreDocks;
    std::vector<ShipDock*> shipDocks;
    SoundObject* dockSound = nullptr;
    GravityDrive* gravityDrive = nullptr;
    Afterburner* afterburner = nullptr;
    std::string pendingTargetName;
    PhysicalObject* target = nullptr;
    ShipAIManager* aiManager = nullptr;
    std::string statusLine;
    float targetDistance = 0.0f;
    Ogre::Vector3 aimPoint = Ogre::Vector3::ZERO;
    WeaponGroup primaryGroup;
    WeaponGroup secondaryGroup;
    std::vector<Turret*> autoTurrets;
    std::vector<HardShield*> shields;
    Hangar* hangar = nullptr;
    bool primaryFire = false;
    bool secondaryFire = false;
    float engageRange = 0.0f;
    float turretRange = 0.0f;
    float aimTolerance = 0.0f;
    std::vector<EngineEffect> engineEffects;
    bool engineSoundPlaying = false;
    float engineSoundLinger = 0.0f;
    SoundObject* engineSound = nullptr;
    bool afterburnerBurning = false;
    float autoRepairTimer = REPAIR_PAUSE;
    float repairRate = 1.0f;
    bool enteringGate = false;
    bool previousThrusters[6] = {false, false, false, false, false, false}; // fwd, rev, left, right, up, down
};
