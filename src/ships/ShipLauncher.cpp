/*
 * Sends queued ships out of an owner one at a time. For each launch a bare model, without a ship
 * behind it, slides along the owner's -Z axis, with a copy in the tactical scene. Once it has
 * passed the launch end, removeModels records its world pose and destroys it, and spawnLaunched
 * then creates the real ship at that pose. That order matters, because the recorded pose is the
 * only link between model and ship. Saving keeps the running launch, the queue and the name
 * counter, and loading resumes the launch where the model stood.
 */
#include "ships/ShipLauncher.h"

#include <cstdlib>
#include <ostream>

#include <OgreEntity.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "common/Faction.h"
#include "common/Log.h"
#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/DefinitionManager.h"
#include "data/ShipDefinition.h"
#include "data/TurretDefinition.h"
#include "ships/Ship.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

namespace {

constexpr float LAUNCH_MESSAGE_SECONDS = 5.0f;

// Mount sides whose turret meshes turn on the hull (the ship's own turrets use the same rule).
constexpr int MOUNT_BOTTOM = 1;
constexpr int MOUNT_RIGHT = 2;
constexpr int MOUNT_LEFT = 3;
constexpr int MOUNT_FRONT = 7;

DefinitionManager* definitions() { return DefinitionManager::getSingletonPtr(); }

// Turns a turret's upright mesh to its mount side in the hull's frame. For MOUNT_RIGHT, -90
// degrees about Z carries the up vector (0, 1, 0) to (1, 0, 0). MOUNT_FRONT turns about the
// vertical axis instead, so up stays up. Other codes need no turn.
Ogre::Quaternion mountTurn(int code)
{
    switch (code)
    {
    case MOUNT_BOTTOM:
        return Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z);
    case MOUNT_RIGHT:
        return Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Z);
    case MOUNT_LEFT:
        return Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z);
    case MOUNT_FRONT:
        return Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y);
    default:
        return Ogre::Quaternion::IDENTITY;
    }
}

// Null (and a warning naming the definition's file) when the mesh is missing: the launch then runs
// without a model rather than ending the game.
Ogre::Entity* createModelEntity(Ogre::SceneManager* scene, const std::string& entityName,
                                const ShipDefinition* definition)
{
    if (!scene)
        return nullptr;
    if (!canLoadMesh(definition->meshName))
    {
        logDataWarning(definition->sourceFile, "mesh \"" + definition->meshName + "\" not found for the launch of \"" +
                                                   definition->name + "\"; it launches without a model");
        return nullptr;
    }
    // Entity names are unique within an Ogre scene, so one left under this name would make
    // createEntity throw.
    if (scene->hasEntity(entityName))
        scene->destroyEntity(entityName);
    Ogre::Entity* entity =
        scene->createEntity(entityName, definition->meshName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    setUnpickable(entity);
    entity->setCastShadows(false);
    return entity;
}

} // namespace

// Both launch points are in the owner node's frame, not the world's: the model becomes a child of
// that node. A scene node carrying the owner's name is preferred to the one the owner itself
// reports.
ShipLauncher::ShipLauncher(PhysicalObject* owner, const Ogre::Vector3& launchPosition,
                           const Ogre::Vector3& launchEnd, const std::string& ownerName,
                           Ogre::SceneManager* sceneManager, Ogre::SceneManager* tacticalSceneManager)
    : owner(owner), ownerName(ownerName), sceneManager(sceneManager), tacticalSceneManager(tacticalSceneManager),
      launchPosition(launchPosition), launchEnd(launchEnd)
{
    if (sceneManager && sceneManager->hasSceneNode(ownerName))
        ownerNode = sceneManager->getSceneNode(ownerName);
    else if (owner)
        ownerNode = owner->getSceneNode();
}

// Only the models go. A ship still on its way out is not spawned and the queue is dropped; call
// clear() first if that ship should appear.
ShipLauncher::~ShipLauncher()
{
    removeModels();
}

std::string ShipLauncher::ownerFactionText() const
{
    Faction* faction = owner ? owner->getFaction() : nullptr;
    return faction ? faction->getFactionIdText() : std::string();
}

// An unknown id is ignored without a message. An empty faction text is filled in with the owner's
// faction now, not at launch, so a ship already waiting keeps its side if the owner changes its
// own.
void ShipLauncher::queueShip(int shipID, const std::string& optionalName, const std::string& factionIdText)
{
    const ShipDefinition* definition = definitions() ? definitions()->getShip(shipID) : nullptr;
    if (!definition)
        return;
    queue.push_back({definition, optionalName, factionIdText.empty() ? ownerFactionText() : factionIdText});
}

// Queues without a name, which makes spawnLaunched generate one.
void ShipLauncher::queueDefinition(const ShipDefinition* definition)
{
    if (definition)
        queue.push_back({definition, std::string(), ownerFactionText()});
}

// Returns the new ship in the one call that completes a launch and null in the others. Starting a
// launch and moving its model happen in separate calls, so a model is first moved on the update
// after it appears.
Ship* ShipLauncher::update(float dt)
{
    if (isLaunching())
    {
        const float cruiseSpeed = launching.definition->cruiseSpeed;
        float depth = 0.0f;
        if (modelNode)
        {
            modelNode->translate(0.0f, 0.0f, -cruiseSpeed * dt, Ogre::Node::TS_PARENT);
            if (tacticalModelNode)
                tacticalModelNode->setPosition(modelNode->getPosition());
            if (modelEntity)
                depth = modelEntity->getBoundingBox().getSize().z;
        }
        // Without a model node this value lies one unit past the limit, so the launch ends on its
        // first update instead of waiting for a model that never moves.
        const float modelZ = modelNode ? modelNode->getPosition().z : launchEnd.z - depth - 1.0f;
        // The model has to clear the launch end by its own length. With launchEnd.z -50 and a
        // depth of 20 the limit is -70. At 20 units a call from z 0 the model stands at -20, -40,
        // -60 and -80, so the fourth call spawns the ship.
        if (launchEnd.z - depth > modelZ)
        {
            removeModels();
            return spawnLaunched();
        }
        return nullptr;
    }
    if (!queue.empty())
        startLaunch();
    return nullptr;
}

// The ship already on its way is spawned at once where its model stands, while the ships still
// waiting are dropped.
void ShipLauncher::clear()
{
    if (isLaunching())
    {
        removeModels();
        spawnLaunched();
    }
    queue.clear();
}

// The queue must not be empty. The entry is copied to launching before the models are made, since
// they read it, and createModel comes before createTurretModels because the turrets hang on its
// node.
void ShipLauncher::startLaunch()
{
    launching = queue.front();
    queue.pop_front();
    createModel();
    createTurretModels();
    createTacticalModel();
}

void ShipLauncher::createModel()
{
    if (!sceneManager || !ownerNode)
        return;
    modelEntity = createModelEntity(sceneManager, ownerName + "launchNode", launching.definition);
    Ogre::Vector3 centre = Ogre::Vector3::ZERO;
    if (modelEntity)
    {
        const int factionID = hashString(launching.factionIdText);
        const std::string bareBonesMaterial =
            definitions() ? definitions()->getFactionBareBonesMaterial(factionID) : std::string();
        // The new ship rolls out already in its faction's livery.
        applyModelMaterial(modelEntity, owner && owner->getWorldManager() && owner->getWorldManager()->isBareBones(),
                           definitions() ? &bareBonesMaterial : nullptr, launching.definition->materialName,
                           definitions() ? definitions()->getFaction(factionID) : nullptr);
        // A mesh need not be centred on its origin. Subtracting the centre of its box puts the
        // middle of the hull on launchPosition: with a centre of (0, 2, 0) the node sits 2 units
        // lower.
        centre = modelEntity->getBoundingBox().getCenter();
    }
    // The node is made even when the mesh is missing, so the launch still takes its travel time
    // and has a pose to spawn the ship at.
    modelNode = ownerNode->createChildSceneNode(launchPosition - centre, Ogre::Quaternion::IDENTITY);
    if (modelEntity)
        modelNode->attachObject(modelEntity);
}

// Turret nodes are children of the model node and so travel with it. A node exists only if
// createModel found a scene, which is why sceneManager is used unchecked below.
void ShipLauncher::createTurretModels()
{
    if (!modelNode || !definitions())
        return;
    int index = 0;
    for (const TurretMount& mount : launching.definition->turrets)
    {
        const TurretDefinition* turret = definitions()->getTurret(mount.turretID);
        if (!turret || !canLoadMesh(turret->meshName))
            continue;
        // The index rises only for turrets that get a model, so skipped mounts leave no gap in the
        // names.
        const std::string entityName = ownerName + "launchTurret" + std::to_string(index++);
        if (sceneManager->hasEntity(entityName))
            sceneManager->destroyEntity(entityName);
        Ogre::Entity* entity = sceneManager->createEntity(entityName, turret->meshName,
                                                          Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        if (!turret->materialName.empty())
            entity->setMaterialName(turret->materialName);
        entity->setCastShadows(false);
        setUnpickable(entity);
        Ogre::SceneNode* node = modelNode->createChildSceneNode(mount.position, mountTurn(mount.turretOrientation));
        node->attachObject(entity);
        turretNodes.push_back(node);
    }
}

void ShipLauncher::createTacticalModel()
{
    if (!tacticalSceneManager)
        return;
    // The tactical scene may have no node for the owner; the model then hangs on the root.
    Ogre::SceneNode* parent = tacticalSceneManager->hasSceneNode(ownerName)
                                  ? tacticalSceneManager->getSceneNode(ownerName)
                                  : tacticalSceneManager->getRootSceneNode();
    tacticalEntity = createModelEntity(tacticalSceneManager, ownerName + "launchNode", launching.definition);
    if (tacticalEntity && definitions())
        tacticalEntity->setMaterialName(definitions()->getFactionTacticalMaterial(hashString(launching.factionIdText)));
    // It starts at its parent's origin, and update then copies the launch model's local position
    // to it.
    tacticalModelNode = parent->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (tacticalEntity)
        tacticalModelNode->attachObject(tacticalEntity);
}

// Call it right before spawnLaunched, which reads the pose recorded here. Once the model is gone,
// a second call would replace that pose with the launch end whenever there is an owner node.
void ShipLauncher::removeModels()
{
    // Turret nodes go before the model node, as they are its children. The cast relies on
    // createTurretModels attaching nothing but one entity to each.
    for (Ogre::SceneNode* node : turretNodes)
    {
        Ogre::Entity* entity =
            node->numAttachedObjects() > 0 ? static_cast<Ogre::Entity*>(node->getAttachedObject(0)) : nullptr;
        destroyNodeAndEntity(sceneManager, node, entity);
    }
    turretNodes.clear();
    if (modelNode)
    {
        // The derived values are world ones and have to be read before the node is destroyed.
        lastModelPosition = modelNode->_getDerivedPosition();
        lastModelOrientation = modelNode->_getDerivedOrientation();
        destroyNodeAndEntity(sceneManager, modelNode, modelEntity);
    }
    else if (ownerNode)
    {
        // With no model to read, the launch end is turned and moved by the owner's pose into the
        // world.
        lastModelPosition = ownerNode->_getDerivedPosition() + ownerNode->_getDerivedOrientation() * launchEnd;
        lastModelOrientation = ownerNode->_getDerivedOrientation();
    }
    modelNode = nullptr;
    modelEntity = nullptr;
    if (tacticalModelNode)
        destroyNodeAndEntity(tacticalSceneManager, tacticalModelNode, tacticalEntity);
    tacticalModelNode = nullptr;
    tacticalEntity = nullptr;
}

// Builds the definition's name, up to three letters of the owner, the count and the first letter
// of the class. Definition "Wasp", owner "Ship7", count 3 and a class starting with F give "Wasp
// Sp73F". A one-letter owner gives that letter alone, which avoids reading before the start of the
// string.
std::string ShipLauncher::generatedName(const ShipDefinition* definition) const
{
    std::string letters;
    if (!ownerName.empty())
    {
        letters += ownerName.front();
        if (ownerName.size() >= 2)
        {
            letters += ownerName[ownerName.size() - 2];
            letters += ownerName.back();
        }
    }
    const std::string className = shipClassName(definition->shipClass);
    return definition->name + " " + letters + std::to_string(launchCount) + className.substr(0, 1);
}

// Settles a free name, creates the ship at the recorded pose and gives it a first order and speed.
// Returns null without a world or when the world makes no ship; the queue entry is used up either
// way.
Ship* ShipLauncher::spawnLaunched()
{
    const QueuedShip entry = launching;
    // Cleared before the early returns, so a launch that can't produce a ship ends too.
    launching = QueuedShip();
    WorldManager* world = owner ? owner->getWorldManager() : nullptr;
    if (!world)
        return nullptr;

    std::string name = entry.optionalName;
    std::string displayName = entry.optionalName;
    if (name.empty())
    {
        // Two owners can share their three letters: skip counts whose name is already in the world.
        do
        {
            name = generatedName(entry.definition);
            // The count rises after every try, so the next launch starts with an untried number.
            ++launchCount;
        } while (world->findObjectByName(name) || (sceneManager && sceneManager->hasEntity(name)));
        displayName = entry.definition->displayName;
    }
    else if (world->findObjectByName(name) || (sceneManager && sceneManager->hasEntity(name)))
    {
        // A second ship of a mission's name would clash in the scene.
        int suffix = 2;
        // Numbering starts at 2: if "Scout" and "Scout 2" are both taken, the ship becomes "Scout
        // 3". Its display name stays "Scout".
        while (world->findObjectByName(entry.optionalName + " " + std::to_string(suffix)) ||
               (sceneManager && sceneManager->hasEntity(entry.optionalName + " " + std::to_string(suffix))))
            ++suffix;
        name = entry.optionalName + " " + std::to_string(suffix);
        logMessage("Launcher of \"" + ownerName + "\": the name \"" + entry.optionalName + "\" is taken; the ship is \"" +
                   name + "\"");
    }

    const int factionID = hashString(entry.factionIdText);
    auto* ship = static_cast<Ship*>(world->spawnShip(name, displayName, entry.definition->id, false,
                                                     lastModelOrientation, lastModelPosition, factionID, false));
    if (!ship)
        return nullptr;

    // A ship of the owner's side patrols around it. Any other flies to a random point in its own
    // frame, up to 99 units above or below and up to 99 ahead: side 1, r1 30 and r2 80 give 30 up
    // and 80 forward.
    if (owner && ship->getFactionID() == owner->getFactionID())
        ship->patrolObject(owner);
    else
    {
        const float side = (std::rand() % 2 == 0) ? 1.0f : -1.0f;
        const float r1 = static_cast<float>(std::rand() % 100);
        const float r2 = static_cast<float>(std::rand() % 100);
        const Ogre::Vector3 goal = ship->getPosition() + ship->getOrientation() * Ogre::Vector3(0.0f, side * r1, -r2);
        ship->goToPosition(goal, false, false);
    }
    // The model moved at cruise speed, so the ship starts with the same speed along its nose and
    // doesn't stop dead where it appears.
    const Ogre::Vector3 velocity = ship->getOrientation() * Ogre::Vector3(0.0f, 0.0f, -entry.definition->cruiseSpeed);
    ship->setLinearVelocity(velocity.x, velocity.y, velocity.z);
    world->showFactionMessage("Ship launched: " + ship->getDisplayName(), LAUNCH_MESSAGE_SECONDS,
                              ship->getFactionID());
    return ship;
}

// The definition is used unchecked, because both queue methods refuse a null one. The id is
// written as text and hashed again on loading. The model's pose is relative to the owner node, so
// it still fits if the owner has moved.
void ShipLauncher::saveEntry(std::ostream& file, const QueuedShip& entry, unsigned level, bool withModel) const
{
    writeStringElement(file, "shipID", entry.definition->objectID, level);
    writeStringElement(file, "optionalName", entry.optionalName, level);
    // Without its faction a ship a mission queued for another side would change sides on loading.
    writeStringElement(file, "faction", entry.factionIdText, level);
    if (withModel && modelNode)
    {
        writeVector3Element(file, "position", modelNode->getPosition(), level);
        writeQuaternionElement(file, "orientation", modelNode->getOrientation(), level);
    }
}

void ShipLauncher::save(std::ostream& file) const
{
    writeTag(file, "shipLauncher", 1);
    if (isLaunching())
    {
        writeTag(file, "launchingShip", 2);
        saveEntry(file, launching, 3, true);
        writeTag(file, "/launchingShip", 2);
    }
    writeTag(file, "launchQueue", 2);
    for (const QueuedShip& entry : queue)
    {
        writeTag(file, "queuedShip", 3);
        saveEntry(file, entry, 4, false);
        writeTag(file, "/queuedShip", 3);
    }
    writeTag(file, "/launchQueue", 2);
    writeIntElement(file, "launchCount", launchCount, 2);
    writeTag(file, "/shipLauncher", 1);
}

// Entries are added to the queue as it stands, which is not emptied first. An owner saved without
// a launcher element leaves everything as it was.
void ShipLauncher::load(rapidxml::xml_node<char>* element)
{
    XmlNode* group = element ? element->first_node("shipLauncher") : nullptr;
    if (!group)
        return;
    if (XmlNode* saved = group->first_node("launchingShip"))
    {
        // The launch goes on from where it was: it is queued ahead of everything else and started.
        std::deque<QueuedShip> waiting;
        // The waiting ships are set aside so that the saved one is alone in the queue and
        // startLaunch picks it. If its id is unknown the queue stays empty and no launch starts.
        // The swap at the end puts the waiting ships back.
        waiting.swap(queue);
        queueShip(hashString(readStringChild(saved, "shipID")), readStringChild(saved, "optionalName"),
                  readStringChild(saved, "faction"));
        if (!queue.empty())
        {
            // Models of a launch already running would otherwise be left in the scene, as
            // startLaunch overwrites their pointers.
            removeModels();
            startLaunch();
            if (modelNode && saved->first_node("position"))
            {
                const std::string source =
                    owner->getWorldManager()->getSaveSource() + ": launcher of \"" + owner->getName() + "\"";
                Ogre::Vector3 position = Ogre::Vector3::ZERO;
                readBoundedVector3Child(position, saved, "position", WORLD_BOUND, source);
                // startLaunch put the model at the start of its path, so the saved position has to
                // be applied afterwards.
                modelNode->setPosition(position);
                Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
                readOrientationChild(orientation, saved, "orientation", source);
                modelNode->setOrientation(orientation);
                if (tacticalModelNode)
                    tacticalModelNode->setPosition(modelNode->getPosition());
            }
        }
        queue.swap(waiting);
    }
    if (XmlNode* saved = group->first_node("launchQueue"))
    {
        // Each entry is removed from the document once it is read, which is how the loop reaches
        // the next one and ends. The loaded document therefore loses its queue and can't be read
        // for it again.
        while (XmlNode* entry = saved->first_node("queuedShip"))
        {
            queueShip(hashString(readStringChild(entry, "shipID")), readStringChild(entry, "optionalName"),
                      readStringChild(entry, "faction"));
            saved->remove_node(entry);
        }
    }
    // Generated names go on from the saved number instead of trying the used ones again.
    launchCount = readIntChild(group, "launchCount");
}
