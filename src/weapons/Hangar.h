// The fighter bay of a carrier, an asteroid base or a hangar station: builds fighters one at a time up
// to its size, launches them through its tubes with a short run along the tube (in the main scene and
// as a symbol on the tactical map), gives each its orders, keeps the list of fighters it has out, lends
// its tubes to returning fighters through docking volumes, and launches a mission's named fighters
// from a queue of their own.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include <OgreVector.h>

class DockingCollisionObject;
class HangarDefinition;
class PhysicalObject;
class ShipDefinition;
class WorldManager;
namespace Ogre { class Entity; class SceneManager; class SceneNode; }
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

    // Once per frame from the owner: runs a launch, serves the mission queue and requests, builds.
    void update(float dt);
    void launch() { bLaunch = true; }
    void launchAll() { bLaunchAll = true; }
    bool isLaunchRequested() const { return bLaunch; }
    bool isLaunchAllRequested() const { return bLaunchAll; }
    bool isLaunching() const { return bLaunching; }

    // Lists a fighter as launched from this bay (the world's tests set up bays this way).
    void addFighter(PhysicalObject* ship) { launchedFighters.push_back(ship); }
    // Takes a launched fighter off the list and frees its tube; a ship the bay does not list changes nothing.
    void forgetFighter(PhysicalObject* ship);
    // Reserves a tube for a returning fighter: its dock point and approach direction in the owner's
    // frame; false when every tube is held by a fighter still docking.
    bool requestDock(PhysicalObject* ship, Ogre::Vector3& dockPoint, Ogre::Vector3& dockDirection);
    bool getDockPoint(PhysicalObject* ship, Ogre::Vector3& position, Ogre::Vector3& direction)
    {
        return requestDock(ship, position, direction);
    }
    // The tube the ship holds is let go; its volume goes at the next update.
    void releaseTube(PhysicalObject* ship);
    void releaseDockPoint(PhysicalObject* ship) { releaseTube(ship); }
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
    int getFighterCount() const { return fighterCount; }
    bool isBuilding() const { return bBuilding; }
    float getBuildProgress() const;
    bool isAutoLaunch() const { return bAutoLaunch; }
    void setAutoLaunch(bool value) { bAutoLaunch = value; }

    // Names a mission asks the bay to launch; they take the faction when it is given.
    void addTriggerFighterName(const std::string& shipName) { triggerFighterQueue.push_back(shipName); }
    void setTriggerFighterFaction(const std::string& factionName) { triggerFaction = factionName; }
    void queueTriggerFighter(const std::string& shipName) { addTriggerFighterName(shipName); }
    void setTriggerFaction(const std::string& factionName) { setTriggerFighterFaction(factionName); }
    const std::vector<std::string>& getTriggerFighterQueue() const { return triggerFighterQueue; }
    const std::string& getTriggerFaction() const { return triggerFaction; }

    // Tubes, for the HUD and for tests.
    int getTubeCount() const { return static_cast<int>(launchTubes.size()); }
    int getCurrentTube() const { return currentTube; }
    PhysicalObject* getTubeOccupant(int tube) const;
    bool hasDockingVolume(int tube) const;
    // The node the fighter model runs along during a launch (child of the owner's node), and its
    // counterpart on the tactical map (null when the world has no tactical scene); both null until the
    // owner has a scene node.
    Ogre::SceneNode* getLaunchNode() const { return launchNode; }
    Ogre::SceneNode* getTacticalNode() const { return tacticalNode; }

private:
    struct Tube
    {
        Ogre::Vector3 launchDeckBeg = Ogre::Vector3::ZERO;
        Ogre::Vector3 launchDeckEnd = Ogre::Vector3::ZERO;
        Ogre::Vector3 dockPosition = Ogre::Vector3::ZERO;
        Ogre::Vector3 dockSize = Ogre::Vector3(2.0f, 2.0f, 2.0f);
        int direction = 6;
        PhysicalObject* occupant = nullptr;
        DockingCollisionObject* dockingVolume = nullptr;
        bool bFreed = false;
    };

    void createNodes();
    void retireDockingVolumes();
    void serveRequests();
    void buildStep();
    // Picks the tube for the next launch; false (and a one-second pause) when none is free.
    bool checkTube();
    bool startLaunch();
    void placeLaunchModel(const Tube& tube);
    void showTacticalSymbol(const Tube& tube);
    void animateLaunch();
    bool launchRunIsOver() const;
    void finishLaunch();
    void giveOrders(PhysicalObject* fighter) const;
    void removeLaunchModels();
    // An occupant that has left the world, docked, or given up docking with the owner holds its tube
    // for nothing.
    bool occupantIsStale(const PhysicalObject* occupant) const;
    bool nameTaken(const std::string& shipName) const;
    std::string freeMissionName(const std::string& wanted) const;
    std::string nextRegularName();
    Ogre::SceneManager* tacticalScene() const;

    const HangarDefinition* definition;
    const ShipDefinition* fighterDefinition = nullptr;
    int currentTube = 0;
    std::vector<Tube> launchTubes;
    WorldManager* world;
    PhysicalObject* owner;
    std::string name;
    bool bBuilding = false;
    float fighterBuildTime = 20.0f;
    float buildTimer = 0.0f;
    float launchSpeedMultiplier = 1.5f;
    float launchTimer = 0.0f;
    int fighterCount = 0;
    int maxFighters = 0;
    int dockedCount = 0;
    std::vector<PhysicalObject*> launchedFighters;
    bool bAutoLaunch = true;
    bool bLaunch = false;
    bool bLaunchAll = false;
    bool bLaunching = false;
    Ogre::SceneNode* launchNode = nullptr;
    Ogre::Entity* launchEntity = nullptr;
    Ogre::SceneNode* tacticalNode = nullptr;
    Ogre::Entity* tacticalEntity = nullptr;
    float frameTime = 0.0f;
    std::vector<std::string> triggerFighterQueue;
    std::string triggerFaction;
    bool bTriggerLaunch = false;
};
