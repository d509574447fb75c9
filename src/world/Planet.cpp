/*
 * Builds a planet from its definition, turns it each frame and writes it to a save. The
 * constructor makes the node and body first, because the optional atmosphere shell hangs on that
 * node as a child. Each frame turns the planet, and the shell follows and adds its own turn. The
 * shell's node and entity belong to the planet, which destroys them itself.
 */
#include "world/Planet.h"

#include <ostream>

#include <OgreEntity.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/Faction.h"
#include "common/Log.h"
#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "data/PlanetDefinition.h"

Planet::Planet(WorldManager* worldManager, const std::string& name, const std::string& displayName,
               const PlanetDefinition* definition, const Ogre::Vector3& position,
               const Ogre::Quaternion& orientation, int factionID)
    : PhysicalObject(worldManager, name, displayName, definition, OBJECT_PLANET, factionID),
      planetDefinition(definition)
{
    // A planet without definition gets a bare node. The stored definition stays null, which update
    // and save test for.
    if (!definition)
    {
        createNode(position, orientation);
        return;
    }
    maxHealth = health = definition->health;
    createVisualAndBody(definition->meshName, position, orientation, definition->collisionShape,
                        definition->isMassInfinite, definition->collisionShapeScale);
    // This scale goes to the node alone; the body was made just above with its own
    // collisionShapeScale.
    sceneNode->setScale(Ogre::Vector3(definition->scale));
    gravityHop = true;
    tagSceneObjects();
    applyMaterial();
    createAtmosphere();
}

Planet::~Planet()
{
    // Runs before the base class destructor, while the parent node can still be reached. The
    // entity is detached first, so that no node holds it when it is destroyed below.
    if (atmosphereNode)
    {
        atmosphereNode->detachAllObjects();
        if (atmosphereNode->getParent())
            atmosphereNode->getParent()->removeChild(atmosphereNode);
        sceneManager->destroySceneNode(atmosphereNode);
        atmosphereNode = nullptr;
    }
    if (atmosphereEntity)
    {
        sceneManager->destroyEntity(atmosphereEntity);
        atmosphereEntity = nullptr;
    }
}

void Planet::createAtmosphere()
{
    const std::string& mesh = planetDefinition->atmosphereMeshName;
    if (mesh.empty())
        return;
    // Tested before anything is created: Ogre's createEntity throws for a mesh it cannot find, and
    // an exception leaving the constructor would cost the whole planet, not just its shell.
    if (!canLoadMesh(mesh))
    {
        logDataWarning(planetDefinition->sourceFile,
                       "atmosphere mesh \"" + mesh + "\" not found for \"" + name + "\"; the planet has none");
        return;
    }
    const std::string shellName = name + "atmosphere";
    // The shell keeps its own size: the planet's scale must not multiply it.
    atmosphereNode = sceneNode->createChildSceneNode(shellName);
    // With a planet scale of 10 and an atmosphere scale of 11, the shell is drawn at 11;
    // inheriting would make it 110.
    atmosphereNode->setInheritScale(false);
    atmosphereNode->setScale(Ogre::Vector3(planetDefinition->atmosphereScale));
    atmosphereEntity =
        sceneManager->createEntity(shellName, mesh, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (!planetDefinition->atmosphereMaterial.empty())
        atmosphereEntity->setMaterialName(planetDefinition->atmosphereMaterial,
                                          Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    atmosphereEntity->setCastShadows(false);
    setUnpickable(atmosphereEntity);
    atmosphereNode->attachObject(atmosphereEntity);
}

void Planet::update(float dt)
{
    frameTime = dt;
    if (!planetDefinition || !sceneNode)
        return;
    // Speeds are degrees per second: at 4 a frame of 0.5 seconds turns the planet by 2 degrees. A
    // shell speed of 1 adds 0.5, so the shell turns 2.5 in all.
    sceneNode->yaw(Ogre::Degree(dt * planetDefinition->rotateSpeed), Ogre::Node::TS_LOCAL);
    // The shell is a child: it carries the planet's turn and adds its own.
    if (atmosphereNode)
        atmosphereNode->yaw(Ogre::Degree(dt * planetDefinition->atmosphereRotateSpeed), Ogre::Node::TS_LOCAL);
}

void Planet::save(std::ostream& file) const
{
    writeTag(file, "planet", 0);
    saveXml(file);
    // Both elements are written even without a definition or faction, then with empty text.
    writeStringElement(file, "planetID", planetDefinition ? planetDefinition->objectID : std::string(), 1);
    writeStringElement(file, "factionID", faction ? faction->getFactionIdText() : std::string(), 1);
    writeTag(file, "/planet", 0);
}

void Planet::load()
{
    loadXml();
}
