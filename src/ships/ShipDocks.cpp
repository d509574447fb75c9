/*
 * Lets a ship carry whole objects as cargo and writes them to and reads them from its save. A dock
 * counts as taken exactly while its scene node exists, so showing the visual occupies it and
 * removing the visual frees it. The dock kinds share that base and differ in what they accept,
 * what load they take over and which definition they remember. Docking checks the object first,
 * then takes its data and shows its mesh, and last marks the object for removal. Loading looks the
 * definition up by its hashed id and makes the node before any saved placement is applied.
 */
#include "ships/ShipDocks.h"

#include <algorithm>
#include <ostream>

#include <OgreEntity.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "common/Log.h"
#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/AsteroidDefinition.h"
#include "data/CargoPodDefinition.h"
#include "data/DefinitionManager.h"
#include "data/ObjectDefinition.h"
#include "data/ShipDefinition.h"
#include "world/CargoPod.h"
#include "world/Asteroid.h"
#include "world/PhysicalObject.h"

namespace {

// One set of codes serves both for the way a docked mesh faces and for the side an object leaves
// by.
constexpr int DIRECTION_RIGHT = 2, DIRECTION_LEFT = 3, DIRECTION_UP = 4, DIRECTION_DOWN = 5, DIRECTION_FORWARD = 6,
              DIRECTION_BACK = 8;
constexpr int ORE_DOCK_CAPACITY = 100000;

const DefinitionManager* definitions() { return DefinitionManager::getSingletonPtr(); }

// The unit vector of an eject side in the dock's frame; zero for a side without one.
Ogre::Vector3 sideVector(int code)
{
    switch (code)
    {
    case DIRECTION_RIGHT:
        return Ogre::Vector3::UNIT_X;
    case DIRECTION_LEFT:
        return Ogre::Vector3::NEGATIVE_UNIT_X;
    case DIRECTION_UP:
        return Ogre::Vector3::UNIT_Y;
    case DIRECTION_DOWN:
        return Ogre::Vector3::NEGATIVE_UNIT_Y;
    case DIRECTION_FORWARD:
        return Ogre::Vector3::NEGATIVE_UNIT_Z;
    case DIRECTION_BACK:
        return Ogre::Vector3::UNIT_Z;
    default:
        return Ogre::Vector3::ZERO;
    }
}

} // namespace

// --- Dock -------------------------------------------------------------------------------------------

Dock::Dock(int type, int capacity, Ogre::SceneManager* sceneManager, Ogre::SceneNode* parentNode,
           const DockEntry& entry, int index)
    : CargoBay(type, capacity), sceneManager(sceneManager), parentNode(parentNode), position(entry.position),
      orientationCode(entry.orientation), ejectCode(entry.ejectOrientation), shipIds(entry.objectIDs), index(index)
{
}

// The scene manager owns the node and the entity, so a taken dock has to be destroyed while that
// scene manager still exists.
Dock::~Dock()
{
    removeDockedVisual();
}

// Replaces whatever the dock showed before. Node and entity share a name built from the ship's
// node and the dock's index: "Ship7" and index 1 give "Ship7dock1", which keeps the docks of one
// ship apart.
void Dock::showDockedVisual(const std::string& meshName)
{
    // Without a scene or a ship node no dock node is made, so the dock goes on counting as free
    // after this call.
    if (!sceneManager || !parentNode)
        return;
    // The old pair has to go first, because Ogre refuses a second node or entity of the same name
    // in one scene.
    removeDockedVisual();
    const std::string nodeName = parentNode->getName() + "dock" + std::to_string(index);
    dockNode = parentNode->createChildSceneNode(nodeName);
    dockNode->setPosition(position);
    if (canLoadMesh(meshName))
    {
        entity = sceneManager->createEntity(nodeName, meshName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        entity->setCastShadows(false);
        setUnpickable(entity);
        entity->setLightMask(1);
        dockNode->attachObject(entity);
    }
    else
        logMessage("Dock: mesh \"" + meshName + "\" not found; \"" + nodeName + "\" shows nothing");
    // The node is new and unturned here, so the turn is relative to the ship. DIRECTION_FORWARD
    // and unknown codes leave the mesh facing as the ship does.
    switch (orientationCode)
    {
    case DIRECTION_RIGHT:
        dockNode->yaw(Ogre::Degree(90));
        break;
    case DIRECTION_LEFT:
        dockNode->yaw(Ogre::Degree(-90));
        break;
    case DIRECTION_UP:
        dockNode->pitch(Ogre::Degree(90));
        break;
    case DIRECTION_DOWN:
        dockNode->pitch(Ogre::Degree(-90));
        break;
    case DIRECTION_BACK:
        dockNode->yaw(Ogre::Degree(180));
        break;
    default:
        break;
    }
}

// The entity is detached and destroyed before the node that holds it. Both pointers are then
// reset: a null dockNode is what isFree() tests, and it makes a second call do nothing.
void Dock::removeDockedVisual()
{
    if (entity)
    {
        entity->detachFromParent();
        sceneManager->destroyEntity(entity);
        entity = nullptr;
    }
    if (dockNode)
    {
        if (dockNode->getParentSceneNode())
            dockNode->getParentSceneNode()->removeChild(dockNode);
        sceneManager->destroySceneNode(dockNode);
        dockNode = nullptr;
    }
}

// World orientation, so it includes the ship's own turn as well as the dock's. A free dock has no
// node and answers identity.
Ogre::Quaternion Dock::getDockOrientation() const
{
    return dockNode ? dockNode->_getDerivedOrientation() : Ogre::Quaternion::IDENTITY;
}

// World position for a released object. With ejectCode 2 and a mesh box of 10 × 4 × 20 the offset
// is (12, 0, 0) in the dock's frame, which is then turned into the world. Without a mesh the
// offset is zero and the node's own position is returned. Read it before removeDockedVisual, since
// a free dock answers the zero vector.
Ogre::Vector3 Dock::getEjectPosition() const
{
    if (!dockNode)
        return Ogre::Vector3::ZERO;
    const Ogre::Vector3 size = entity ? entity->getBoundingBox().getSize() : Ogre::Vector3::ZERO;
    const Ogre::Vector3 side = sideVector(ejectCode);
    // The object leaves beside the mesh: 1.2 × its extent along the eject side.
    const Ogre::Vector3 offset = side * (size * 1.2f);
    return dockNode->_getDerivedPosition() + getDockOrientation() * offset;
}

// A world vector of length 10, not a unit vector. It is zero for a free dock or an eject code
// without a side, so check before normalising it.
Ogre::Vector3 Dock::getEjectDirection() const
{
    if (!dockNode)
        return Ogre::Vector3::ZERO;
    return getDockOrientation() * (sideVector(ejectCode) * 10.0f);
}

// The object is about to leave the world, so its names are copied here for the release and for the
// save. The pointer is used unchecked; the docking methods have already refused null.
void Dock::copyNames(const PhysicalObject* object)
{
    objectName = object->getName();
    objectDisplayName = object->getDisplayName();
}

void Dock::writeNames(std::ostream& file) const
{
    writeStringElement(file, "originalName", objectName, 2);
    writeStringElement(file, "originalDisplayName", objectDisplayName, 2);
}

void Dock::readNames(const rapidxml::xml_node<char>* element)
{
    objectName = readStringChild(element, "originalName");
    objectDisplayName = readStringChild(element, "originalDisplayName");
}

// Needs a taken dock, as dockNode is used unchecked. The callers write a placement only inside
// their !isFree() branch.
void Dock::writePlacement(std::ostream& file) const
{
    writeQuaternionElement(file, "orientation", dockNode->getOrientation(), 2);
    writeVector3Element(file, "position", dockNode->getPosition(), 2);
}

// Has to follow showDockedVisual, which makes the node and gives it its default placement. On a
// free dock it does nothing.
void Dock::readPlacement(const rapidxml::xml_node<char>* element)
{
    if (!dockNode)
        return;
    // A dock kept off its ship's own mesh by a broken value would carry the scene's bounds with it.
    std::string source = documentFileName(element);
    source = (source.empty() ? std::string("save game") : source) + ": dock \"" + readStringChild(element, "name") + "\"";
    // Orientation and position both start from the node's current values, so a save that lacks one
    // of the elements keeps what showDockedVisual set.
    Ogre::Quaternion orientation = dockNode->getOrientation();
    if (element->first_node("orientation"))
        readOrientationChild(orientation, element, "orientation", source);
    Ogre::Vector3 placed = dockNode->getPosition();
    if (element->first_node("position"))
        readBoundedVector3Child(placed, element, "position", WORLD_BOUND, source);
    dockNode->setOrientation(orientation);
    dockNode->setPosition(placed);
}

// --- Pod dock ---------------------------------------------------------------------------------------

PodDock::PodDock(Ogre::SceneManager* sceneManager, Ogre::SceneNode* parentNode, const DockEntry& entry, int index)
    : Dock(0, 0, sceneManager, parentNode, entry, index)
{
}

// An empty pod or a taken dock is refused before anything changes, so the caller still has the pod
// as it was.
bool PodDock::dockPod(CargoPod* pod)
{
    if (!pod || !isFree() || pod->isEmpty())
        return false;
    CargoBay& podBay = pod->getCargoBay();
    // The dock starts with type 0 and capacity 0 and takes both from the pod. This comes before
    // receiveFrom so that the bay already matches the pod's when the load moves over.
    type = podBay.getType();
    setCapacity(podBay.getCapacity());
    receiveFrom(podBay);
    podDefinition = pod->getPodDefinition();
    showDockedVisual(podDefinition ? podDefinition->meshName : std::string());
    copyNames(pod);
    pod->setRemoveNow(true);
    return true;
}

// Removing the visual frees the dock. Type, capacity and names keep their old values until the
// next dockPod or loadXml overwrites them.
void PodDock::clearPod()
{
    removeDockedVisual();
    podDefinition = nullptr;
}

// A free dock still writes its element, but without isDocked, which loadXml takes as nothing
// aboard. Type and capacity are saved because they came from the pod and not from the dock's
// entry.
void PodDock::saveXml(std::ostream& file) const
{
    writeTag(file, "podDock", 1);
    if (!isFree())
    {
        writeRealElement(file, "isDocked", 1, 2);
        writeStringElement(file, "podID", podDefinition ? podDefinition->objectID : std::string(), 2);
        writeRealElement(file, "resourceType", type, 2);
        writeRealElement(file, "max", getCapacity(), 2);
        writeNames(file);
        saveAmounts(file);
    }
    writeTag(file, "/podDock", 1);
}

// Returns without clearing anything when the save holds no pod or an unknown one, so it expects a
// dock that is still free.
void PodDock::loadXml(const rapidxml::xml_node<char>* element)
{
    if (!element || !readBoolChild(element, "isDocked"))
        return;
    const std::string podID = readStringChild(element, "podID");
    const CargoPodDefinition* definition = definitions() ? definitions()->getCargoPod(hashString(podID)) : nullptr;
    if (!definition)
    {
        logMessage("PodDock: saved pod \"" + podID + "\" names no cargo pod; the dock stays free");
        return;
    }
    podDefinition = definition;
    // Type and capacity are set before loadAmounts, since a new pod dock has room for nothing.
    type = readIntChild(element, "resourceType");
    setCapacity(readIntChild(element, "max"));
    readNames(element);
    loadAmounts(element);
    showDockedVisual(definition->meshName);
}

// --- Ore dock ---------------------------------------------------------------------------------------

OreDock::OreDock(Ogre::SceneManager* sceneManager, Ogre::SceneNode* parentNode, const DockEntry& entry, int index)
    : Dock(RESOURCE_ORE, ORE_DOCK_CAPACITY, sceneManager, parentNode, entry, index)
{
}

// An object that is not an Asteroid counts as holding no ore, yet it can still be docked. The
// definition pointer is null if the object's definition is of another kind, and the dock then
// shows no asteroid mesh.
bool OreDock::dockAsteroid(PhysicalObject* asteroid)
{
    if (!asteroid || !isFree())
        return false;
    asteroidDefinition = dynamic_cast<const AsteroidDefinition*>(asteroid->getDefinition());
    // After addResource, oreValue holds what did not fit, and that is written back. With an empty
    // hold of 100000, an asteroid of 120000 keeps 20000.
    int oreValue = getAsteroidOre(asteroid);
    storage.addResource(RESOURCE_ORE, oreValue);
    setAsteroidOre(asteroid, oreValue);
    showDockedVisual(asteroidDefinition ? asteroidDefinition->meshName : std::string());
    if (dockNode)
    {
        // The asteroid's own orientation replaces the turn given by orientationCode. The shift is
        // made in the ship's frame, so the asteroid's turn does not bend it: a getRadius2() of 40
        // moves the node 20 units towards the ship's -Z.
        dockNode->setOrientation(asteroid->getOrientation());
        dockNode->translate(Ogre::Vector3(0, 0, -0.5f * asteroid->getRadius2()), Ogre::Node::TS_PARENT);
    }
    copyNames(asteroid);
    asteroid->setRemoveNow(true);
    return true;
}

void OreDock::saveXml(std::ostream& file) const
{
    writeTag(file, "oreDock", 1);
    if (!isFree())
    {
        writeRealElement(file, "isDocked", 1, 2);
        writeStringElement(file, "asteroidID", asteroidDefinition ? asteroidDefinition->objectID : std::string(), 2);
        writeNames(file);
        // Docking moved and turned the node to suit this asteroid, so the placement can't be
        // rebuilt from the dock's entry and is saved.
        writePlacement(file);
        saveAmounts(file);
    }
    writeTag(file, "/oreDock", 1);
}

void OreDock::loadXml(const rapidxml::xml_node<char>* element)
{
    if (!element || !readBoolChild(element, "isDocked"))
        return;
    const std::string asteroidID = readStringChild(element, "asteroidID");
    const AsteroidDefinition* definition =
        definitions() ? definitions()->getAsteroid(hashString(asteroidID)) : nullptr;
    if (!definition)
    {
        logMessage("OreDock: saved asteroid \"" + asteroidID + "\" names no asteroid; the dock stays free");
        return;
    }
    asteroidDefinition = definition;
    readNames(element);
    loadAmounts(element);
    // The visual comes first because readPlacement needs the node it creates.
    showDockedVisual(definition->meshName);
    readPlacement(element);
}

// --- Ship dock --------------------------------------------------------------------------------------

ShipDock::ShipDock(Ogre::SceneManager* sceneManager, Ogre::SceneNode* parentNode, const DockEntry& entry, int index)
    : Dock(0, 0, sceneManager, parentNode, entry, index)
{
}

// The list comes from the dock's entry; an empty list accepts no ship.
bool ShipDock::acceptsShip(int shipDefinitionID) const
{
    return std::find(shipIds.begin(), shipIds.end(), shipDefinitionID) != shipIds.end();
}

bool ShipDock::dockShip(PhysicalObject* ship)
{
    if (!ship || !isFree())
        return false;
    // A refused ship leaves the dock as it was: the ship may go on to try the next one.
    const auto* definition = dynamic_cast<const ShipDefinition*>(ship->getDefinition());
    if (!definition || !acceptsShip(definition->id))
        return false;
    shipDefinition = definition;
    showDockedVisual(shipDefinition->meshName);
    copyNames(ship);
    ship->setRemoveNow(true);
    return true;
}

// An id of 0 means the entry has no preset. A ship missing from the dock's own list is not put
// aboard either.
void ShipDock::attachPreset(int shipDefinitionID)
{
    if (shipDefinitionID == 0 || !isFree())
        return;
    const ShipDefinition* definition = definitions() ? definitions()->getShip(shipDefinitionID) : nullptr;
    if (!definition)
        return;
    if (!acceptsShip(shipDefinitionID))
    {
        shipDefinition = nullptr;
        return;
    }
    shipDefinition = definition;
    showDockedVisual(definition->meshName);
    // No world object exists to copy names from, so one is built: "Ship7", index 2 and count 0
    // give "Ship7carried20". Raising count afterwards gives the next preset of this dock a
    // different name, "Ship7carried21".
    objectName = (parentNode ? parentNode->getName() : std::string()) + "carried" + std::to_string(index) +
                 std::to_string(count);
    objectDisplayName = definition->displayName;
    ++count;
}

void ShipDock::saveXml(std::ostream& file) const
{
    writeTag(file, "shipDock", 1);
    if (!isFree())
    {
        writeRealElement(file, "isDocked", 1, 2);
        writeStringElement(file, "shipID", shipDefinition ? shipDefinition->objectID : std::string(), 2);
        writeNames(file);
        writePlacement(file);
        saveAmounts(file);
    }
    // Written for a free dock too, so that names of later presets go on from the saved number.
    writeRealElement(file, "count", count, 2);
    writeTag(file, "/shipDock", 1);
}

// A preset may already be aboard when the save is read. A dock saved as free, or holding an
// unknown ship, is therefore emptied rather than left alone, or the preset would come back after
// every load.
void ShipDock::loadXml(const rapidxml::xml_node<char>* element)
{
    if (!element)
        return;
    count = readIntChild(element, "count");
    if (!readBoolChild(element, "isDocked"))
    {
        removeDockedVisual();
        shipDefinition = nullptr;
        return;
    }
    const std::string shipID = readStringChild(element, "shipID");
    const ShipDefinition* definition = definitions() ? definitions()->getShip(hashString(shipID)) : nullptr;
    if (!definition)
    {
        logMessage("ShipDock: saved ship \"" + shipID + "\" names no ship; the dock is left free");
        removeDockedVisual();
        shipDefinition = nullptr;
        return;
    }
    shipDefinition = definition;
    readNames(element);
    loadAmounts(element);
    showDockedVisual(definition->meshName);
    readPlacement(element);
}

// --- Asteroid ore -----------------------------------------------------------------------------------

int getAsteroidOre(const PhysicalObject* asteroid)
{
    // The cast gives null for a null pointer and for any other kind of object, and both count as
    // no ore.
    const auto* rock = dynamic_cast<const Asteroid*>(asteroid);
    return rock ? rock->getOreValue() : 0;
}

// Negative amounts are stored as 0, and an object that is not an Asteroid is left unchanged.
void setAsteroidOre(PhysicalObject* asteroid, int ore)
{
    if (auto* rock = dynamic_cast<Asteroid*>(asteroid))
        rock->setOreValue(std::max(0, ore));
}
