#include "world/SunKeep.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include "common/SceneQueries.h"
#include "data/ObjectDefinition.h"
#include "world/PhysicsWorld.h"

namespace {
constexpr float KEEP_SCALE = 3.0f;
} // namespace

SunKeep::SunKeep(WorldManager* worldManager, const std::string& name, const std::string& displayName,
                 const ObjectDefinition* definition, const Ogre::Vector3& position)
    : PhysicalObject(worldManager, name, displayName, definition, OBJECT_SUN_KEEP, 0)
{
    if (definition)
    {
        maxHealth = health = definition->health;
        createEntity(definition->meshName);
    }
    if (entity)
    {
        setPickable(entity);
        entity->setCastShadows(false);
        entity->setLightMask(1);
    }
    createNode(position, Ogre::Quaternion::IDENTITY);
    sceneNode->setScale(Ogre::Vector3(KEEP_SCALE));
    // The body takes the node's scale too: a body a third of the size shown would let ships fly through
    // the ring they see and stop them at one they do not.
    createBody(SHAPE_TRIMESH, true, KEEP_SCALE, false);
    tagSceneObjects();
}
