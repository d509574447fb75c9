// A dock is a cargo bay that holds one whole picked-up object (a cargo pod, an ore asteroid or a ship).
// The object leaves the world while aboard and shows as a mesh on the dock; on release the ship brings
// it back beside itself under the names it had (Ship::launchPodFromDock, releaseAsteroids,
// releaseDockedShips).
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "ships/CargoBay.h"

class AsteroidDefinition;
class CargoPod;
class CargoPodDefinition;
class PhysicalObject;
class ShipDefinition;
struct DockEntry;
namespace Ogre {
class Entity;
class SceneManager;
class SceneNode;
}

class Dock : public CargoBay
{
public:
    // parentNode is the ship's node; index is the entry's place among the definition's docks.
    Dock(int type, int capacity, Ogre::SceneManager* sceneManager, Ogre::SceneNode* parentNode,
         const DockEntry& entry, int index);
    ~Dock() override;
    Dock(const Dock&) = delete;
    Dock& operator=(const Dock&) = delete;

    // Shows the mesh on the dock (a missing mesh leaves the node bare: the dock still counts as taken).
    void showDockedVisual(const std::string& meshName);
    // Takes the mesh off; the dock is free again.
    void removeDockedVisual();
    bool isFree() const { return dockNode == nullptr; }
    Ogre::Quaternion getDockOrientation() const;
    Ogre::Vector3 getEjectPosition() const;
    Ogre::Vector3 getEjectDirection() const;
    const std::string& getObjectName() const { return objectName; }
    const std::string& getObjectDisplayName() const { return objectDisplayName; }
    Ogre::Vector3 getPosition() const { return position; }
    int getOrientationCode() const { return orientationCode; }
    int getEjectCode() const { return ejectCode; }
    int getIndex() const { return index; }
    Ogre::SceneNode* getDockNode() const { return dockNode; }

protected:
    void copyNames(const PhysicalObject* object);
    // The dock node's orientation and position relative to the ship.
    void writePlacement(std::ostream& file) const;
    void readPlacement(const rapidxml::xml_node<char>* element);
    void readNames(const rapidxml::xml_node<char>* element);
    void writeNames(std::ostream& file) const;

    Ogre::SceneManager* sceneManager;
    Ogre::SceneNode* parentNode;
    Ogre::SceneNode* dockNode = nullptr;
    Ogre::Entity* entity = nullptr;
    Ogre::Vector3 position;
    int orientationCode;
    int ejectCode;
    std::string objectName;
    std::string objectDisplayName;
    std::vector<int> shipIds;
    int index;
};

class PodDock : public Dock
{
public:
    PodDock(Ogre::SceneManager* sceneManager, Ogre::SceneNode* parentNode, const DockEntry& entry, int index);

    // Takes the pod and its load; false when taken already or the pod is empty.
    bool dockPod(CargoPod* pod);
    const CargoPodDefinition* getPodDefinition() const { return podDefinition; }
    // After a release: forgets the pod (its load has gone with it).
    void clearPod();

    void saveXml(std::ostream& file) const;
    void loadXml(const rapidxml::xml_node<char>* element);

private:
    const CargoPodDefinition* podDefinition = nullptr;
};

class OreDock : public Dock
{
public:
    OreDock(Ogre::SceneManager* sceneManager, Ogre::SceneNode* parentNode, const DockEntry& entry, int index);

    // Takes the asteroid and as much of its ore as fits (the asteroid keeps the rest, which is lost with
    // it unless it comes back).
    bool dockAsteroid(PhysicalObject* asteroid);
    const AsteroidDefinition* getAsteroidDefinition() const { return asteroidDefinition; }

    void saveXml(std::ostream& file) const;
    void loadXml(const rapidxml::xml_node<char>* element);

private:
    const AsteroidDefinition* asteroidDefinition = nullptr;
};

class ShipDock : public Dock
{
public:
    ShipDock(Ogre::SceneManager* sceneManager, Ogre::SceneNode* parentNode, const DockEntry& entry, int index);

    // Takes a ship whose definition the dock accepts.
    bool dockShip(PhysicalObject* ship);
    // The entry's preset ship, called by the ship once the dock is made.
    void attachPreset(int shipDefinitionID);
    bool acceptsShip(int shipDefinitionID) const;
    const ShipDefinition* getShipDefinition() const { return shipDefinition; }
    int getCount() const { return count; }
    const std::vector<int>& getShipIds() const { return shipIds; }

    void saveXml(std::ostream& file) const;
    void loadXml(const rapidxml::xml_node<char>* element);

private:
    const ShipDefinition* shipDefinition = nullptr;
    int count = 0;
};

// The ore an asteroid still holds, and setting it. Mining and the ore docks go through these two, so
// the asteroid's own class answers them in one place.
int getAsteroidOre(const PhysicalObject* asteroid);
void setAsteroidOre(PhysicalObject* asteroid, int ore);
