// Sends ships out of an asteroid base or a shipyard station: the ship's model slides out of its owner
// along the owner's launch axis (mirrored on the tactical map), and once it has cleared the launch point
// the real ship takes its place, gets its cruise speed and first order, and is announced. One ship
// launches at a time; the rest wait first in, first out.
#pragma once
#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

class PhysicalObject;
class Ship;
class ShipDefinition;
namespace Ogre { class Entity; class SceneManager; class SceneNode; }
namespace rapidxml { template <class Ch> class xml_node; }

struct QueuedShip
{
    const ShipDefinition* definition = nullptr; // null: no ship
    std::string optionalName;                   // empty: a generated name
    std::string factionIdText;                  // the faction the ship will belong to
};

class ShipLauncher
{
public:
    // launchPosition and launchEnd are in the owner's local space. The owner's node is the scene node
    // named ownerName in the main scene; its tactical node the one of the same name in the tactical scene
    // (the tactical root when the map draws none).
    ShipLauncher(PhysicalObject* owner, const Ogre::Vector3& launchPosition, const Ogre::Vector3& launchEnd,
                 const std::string& ownerName, Ogre::SceneManager* sceneManager,
                 Ogre::SceneManager* tacticalSceneManager);
    ~ShipLauncher();
    ShipLauncher(const ShipLauncher&) = delete;
    ShipLauncher& operator=(const ShipLauncher&) = delete;

    // An id without a ship definition is ignored; an empty faction text means the owner's faction now.
    void queueShip(int shipID, const std::string& optionalName, const std::string& factionIdText);
    // A finished ship of the shipyard: generated name, the owner's faction.
    void queueDefinition(const ShipDefinition* definition);
    void launch(const ShipDefinition* definition) { queueDefinition(definition); }
    bool isLaunching() const { return launching.definition != nullptr; }

    // Moves the launch on or starts the next one; the ship spawned this frame, else null.
    Ship* update(float dt);
    // Spawns a launching ship at once and empties the queue (a base being abandoned).
    void clear();

    // "shipLauncher" at level 1 inside the owner's element.
    void save(std::ostream& file) const;
    // Reads the first "shipLauncher" child of the owner's element; its queued entries are consumed.
    void load(rapidxml::xml_node<char>* element);

    const std::deque<QueuedShip>& getQueue() const { return queue; }
    const QueuedShip& getLaunching() const { return launching; }
    int getLaunchCount() const { return launchCount; }
    void setLaunchCount(int count) { launchCount = count; }
    Ogre::SceneNode* getModelNode() const { return modelNode; }
    Ogre::SceneNode* getTacticalModelNode() const { return tacticalModelNode; }
    const std::vector<Ogre::SceneNode*>& getTurretNodes() const { return turretNodes; }
    const Ogre::Vector3& getLaunchPosition() const { return launchPosition; }
    const Ogre::Vector3& getLaunchEnd() const { return launchEnd; }

private:
    void startLaunch();
    void createModel();
    void createTurretModels();
    void createTacticalModel();
    // Removes the models and remembers where the launch model stood.
    void removeModels();
    Ship* spawnLaunched();
    std::string generatedName(const ShipDefinition* definition) const;
    std::string ownerFactionText() const;
    void saveEntry(std::ostream& file, const QueuedShip& entry, unsigned level, bool withModel) const;

    PhysicalObject* owner;
    std::string ownerName;
    Ogre::SceneNode* ownerNode = nullptr;
    Ogre::SceneManager* sceneManager;
    Ogre::SceneManager* tacticalSceneManager;
    std::deque<QueuedShip> queue;
    QueuedShip launching;
    int launchCount = 0;
    Ogre::SceneNode* modelNode = nullptr;
    Ogre::Entity* modelEntity = nullptr;
    std::vector<Ogre::SceneNode*> turretNodes;
    Ogre::SceneNode* tacticalModelNode = nullptr;
    Ogre::Entity* tacticalEntity = nullptr;
    Ogre::Vector3 launchPosition;
    Ogre::Vector3 launchEnd;
    // Where the launch model last stood, in the owner's space: the spawn point.
    Ogre::Vector3 lastModelPosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion lastModelOrientation = Ogre::Quaternion::IDENTITY;
    int modelSerial = 0; // keeps the model entities' scene names apart from one launch to the next
};
