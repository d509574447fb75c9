// A colonised asteroid: a world object that never takes damage and carries a colony economy. It builds
// ships in its shipyard and sends them out through its launcher, builds stations, takes in docking
// ships (its own add their crew, foreign ones board it and fight the crew), changes hands when the
// boarders win and is abandoned when everyone aboard is gone. Bases not of the player's faction are run
// by a simple AI that sets the shares, builds attack ships and sends them at the nearest hostile base.
#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "ships/Base.h"
#include "world/PhysicalObject.h"

class AsteroidBaseDefinition;
class DockingCollisionObject;
class Hangar;
class Ship;
class ShipDefinition;
class ShipLauncher;
class Shipyard;
class Station;
class StationDefinition;

struct BoardingParty
{
    int enemyCount = 0; // crew of that faction aboard
    int faction = 0;    // faction id
};

class AsteroidBase : public PhysicalObject, public Base
{
public:
    AsteroidBase(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                 const AsteroidBaseDefinition* definition, bool inhabited, const Ogre::Quaternion& orientation,
                 const Ogre::Vector3& position, int factionID);
    ~AsteroidBase() override;

    // Asteroid bases are never damaged.
    void takeDamage(float, PhysicalObject*, const Ogre::Vector3&, const Ogre::Quaternion&, PhysicalObject*) override
    {
    }
    void setFaction(Faction* faction) override;
    const ObjectDefinition* getDefinition() const override;
    bool canDock(PhysicalObject* ship) override;
    bool getDockPoint(PhysicalObject* ship, Ogre::Vector3& position, Ogre::Vector3& direction) override;
    void releaseDockPoint(PhysicalObject* ship) override;
    void completeDocking(PhysicalObject* ship) override;

    // The frame update; a base never leaves the world through it.
    void update(float dt);

    // Pays the station's cost and starts its construction; null for an unknown id or a cost the base
    // cannot pay.
    Station* buildStation(int stationID, const Ogre::Quaternion& orientation, const Ogre::Vector3& position);
    // Research, rewards and map loading; each class is listed once.
    void addBuildableStation(const StationDefinition* station);
    void addBuildableShip(const ShipDefinition* ship);
    const std::vector<const ShipDefinition*>& getBuildableShips() const;
    const std::vector<const StationDefinition*>& getBuildableStations() const { return buildableStations; }
    std::vector<std::string> getShipyardStatusLines() const;
    // Null unless the base is lived in and active.
    ShipLauncher* getShipLauncher() const;
    Shipyard* getShipyard() const { return shipyard.get(); }
    Hangar* getHangar() const { return hangar.get(); }
    const AsteroidBaseDefinition* getBaseDefinition() const { return baseDefinition; }
    Base* getEconomy() { return this; }

    // Called by the world for every object that leaves it.
    void onObjectRemoved(PhysicalObject* object);

    bool hasBoardingParties() const { return !boardingParties.empty(); }
    int getBoardingEnemyCount() const;
    // Adds to the party of that faction, or starts one.
    void addBoardingParty(int count, int factionID);
    const std::vector<BoardingParty>& getBoardingParties() const { return boardingParties; }

    // The base changes hands; every choice that depends on the owner is made with the new one.
    void capture(int factionID);
    // Once, while the base still has an owner: it falls to the world's default faction.
    void abandon();

    void save(std::ostream& file) const;
    // Second load pass, from the kept element.
    void load();
    // After a map has loaded: the named built ships and stations become links.
    void resolveReferences();

    // Map values (the map may override the definition's).
    bool aiControlled = false;
    float aiShipTimer = 60.0f;
    int attackShips = 3;
    int maxAttackShips = 5;
    int minCorvettes = 4;
    int maxFrigates = 2;
    int maxCarriers = 1;
    float aiStationTimer = 120.0f;
    int maxDefenseStations = 1;
    std::vector<std::string> pendingShipNames;
    std::vector<std::string> pendingStationNames;

    bool isEnemyNear() const { return enemyNear; }
    const std::vector<Ship*>& getBuiltShips() const { return builtShips; }
    const std::vector<Station*>& getBuiltStations() const { return builtStations; }
    const std::string& getStatusText() const { return statusText; }
    float getShareTimer() const { return shareTimer; }

private:
    void setup(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    void createHangar();
    void createDockingVolume();
    void initEconomy();
    // Fills the shipyard with the definition's list and what the owner's research has unlocked.
    void refillBuildLists();

    void updateBoarding(float dt);
    void fightBoarders();
    void settleBoarding();
    void checkThreat(float dt);
    void runAI(float dt);
    void queueAttackShip();
    const ShipDefinition* chooseAttackShip() const;
    void launchAttack();
    void setShares(float dt);
    void handOverProduction(float dt);
    std::string uniqueStationName(const StationDefinition& station);

    std::unique_ptr<Shipyard> shipyard;
    std::unique_ptr<ShipLauncher> launcher;
    std::unique_ptr<Hangar> hangar;
    const AsteroidBaseDefinition* baseDefinition;
    float threatTimer = 1.0f;
    std::string statusText = "Idle...";
    Ogre::Vector3 dockingArms = Ogre::Vector3::ZERO;
    Ogre::Vector3 dockingArmsEnd = Ogre::Vector3::ZERO;
    std::unique_ptr<DockingCollisionObject> dockingVolume;
    float boardingTimer = 0.0f;
    std::vector<BoardingParty> boardingParties;
    bool enemyNear = false;
    std::vector<Ship*> builtShips;
    std::vector<Station*> builtStations;
    float shareTimer = 1.0f;
};
