/*
 * Builds a world object straight from its definition and lets it die, adding no behaviour of its
 * own to PhysicalObject.
 */
#include "support/PlaceholderObject.h"

#include "data/ObjectDefinition.h"

PlaceholderObject::PlaceholderObject(WorldManager* worldManager, const std::string& name,
                                     const std::string& displayName, const ObjectDefinition* definition,
                                     int objectType, int factionID)
    : PhysicalObject(worldManager, name, displayName, definition, objectType, factionID)
{
}

void PlaceholderObject::build(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    // Health and the body come from the definition, as every real kind does it.
    if (!definition)
    {
        // Without a definition there is no mesh, shape or health to read, so the object gets its
        // node alone.
        createNode(position, orientation);
        return;
    }
    setMaxHealth(definition->health);
    setHealth(definition->health);
    setMustSurvive(definition->bMustSurvive);
    createVisualAndBody(definition->meshName, position, orientation, definition->collisionShape,
                        definition->isMassInfinite, definition->collisionShapeScale);
    applyMaterial();
    tagSceneObjects();
}

bool PlaceholderObject::update(float dt)
{
    // updateDeath takes no time argument, so this frame's time is stored before it runs.
    frameTime = dt;
    updateDeath();
    return removeNow;
}
