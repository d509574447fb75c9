// STAND-IN until the hangar's own code is written: the fighter bay of a carrier, hangar station or
// asteroid base builds fighters on its definition's timer, launches them on request straight from the
// tube's dock point (no launch animation), keeps the list of its launched fighters, lends its tubes as
// dock points and saves its "hangar" element.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

class DockingCollisionObject;
class HangarDefinition;
class PhysicalObject;
class ShipDefinition;
class WorldManager;
namespace rapidxml { template <class Ch> class xml_node; }

class Hangar
{
public:
    // name: "ship" for a carrier's bay, "base" for an asteroid base's, "platform" or "drone" for a
    // hangar station's. A missing definition gives a bay without tubes or fighters.
    Hangar(WorldManager* world, const std::string& name, PhysicalObject* owner, const HangarDefinition* definition);
    ~Hangar();
    Hangar(const Hangar&) = delete;
    Hangar& operator=(const Hangar&) = delete;

    // Once per frame from the owner: launches on request, builds fighters up to the bay's size.
    void update(float dt);
    void launch() { bLaunch = true; }
    void launchAll() { bLaunchAll = true; }
    bool isLaunchRequested() const { return bLaunch; }
    bool isLaunchAllRequested() const { return bLaunchAll; }

    // Lists a fighter as launched from this bay (the world's tests set up bays this way).
    void addFighter(PhysicalObject* ship) { launchedFighters.push_back(ship); }
    // Takes a launched fighter off the list and frees its tube; a ship the bay does not list changes nothing.
    void forgetFighter(PhysicalObject* ship);
    // Reserves the first free tube for a returning fighter; false when every tube is taken.
    bool getDockPoint(PhysicalObject* ship, Ogre::Vector3& position, Ogre::Vector3& direction);
    void releaseDockPoint(PhysicalObject* ship);
    // A returning fighter is taken in: one more aboard, its tube freed, the ship leaves the world.
    void dockFighter(PhysicalObject* ship);

    // "hangar" at level 1 inside the owner's element.
    void save(std::ostream& file) const;
    // Reads the element when it is a "hangar", else the parent's "hangar" child; nothing without one.
    void load(rapidxml::xml_node<char>* element);

    PhysicalObject* getOwner() const { return owner; }
    const std::string& getName() const { return name; }
    const HangarDefinition* getDefinition() const { return definition; }
    // The fighter the bay builds (its "fighterShipID"); null when that names no ship.
    const ShipDefinition* getFighterDefinition() const { return fighterDefinition; }
    const std::vector<PhysicalObject*>& getFighters() const { return launchedFighters; }
    int getMaxFighters() const { return maxFighters; }
    int getDockedCount() const { return dockedCount; }
    int getLaunchedCount() const { return static_cast<int>(launchedFighters.size()); }
    float getBuildProgress() const;
    bool isAutoLaunch() const { return bAutoLaunch; }
    void setAutoLaunch(bool value) { bAutoLaunch = value; }
    // Names a mission asks the bay to launch; they take the faction when it is given.
    void queueTriggerFighter(const std::string& shipName) { triggerFighterQueue.push_back(shipName); }
    void setTriggerFaction(const std::string& factionName) { triggerFaction = factionName; }

private:
    struct Tube
    {
        Ogre::Vector3 dockPosition = Ogre::Vector3::ZERO;
        Ogre::Vector3 dockSize = Ogre::Vector3(2.0f, 2.0f, 2.0f);
        int direction = 6;
        PhysicalObject* occupant = nullptr;
        DockingCollisionObject* dockingVolume = nullptr;
    };

    bool launchOne(bool fromQueue);
    bool nameInUse(const std::string& shipName) const;
    // The new fighter's parent, AI, order and posture.
    void giveOrders(PhysicalObject* fighter, bool regular) const;
    void buildStep();
    void releaseTube(PhysicalObject* ship);
    void freeIdleVolumes();
    static Ogre::Vector3 directionOf(int code);
    // The fighter leaves along the tube's side: right, left, back or forward.
    static Ogre::Quaternion launchTurn(int code);

    WorldManager* world;
    std::string name;
    PhysicalObject* owner;
    const HangarDefinition* definition;
    const ShipDefinition* fighterDefinition = nullptr;
    std::vector<Tube> tubes;
    int currentTube = 0;
    int maxFighters = 0;
    bool bBuilding = false;
    float fighterBuildTime = 20.0f;
    float buildTimer = 0.0f;
    float launchSpeedMultiplier = 1.5f;
    int fighterCount = 0;
    int dockedCount = 0;
    std::vector<PhysicalObject*> launchedFighters;
    std::vector<std::string> triggerFighterQueue;
    std::string triggerFaction;
    bool bAutoLaunch = true;
    bool bLaunch = false;
    bool bLaunchAll = false;
    float frameTime = 0.0f;
};
