#include "world/Placeholders.h"

#include "common/Faction.h"
#include "data/DefinitionManager.h"
#include "data/ObjectDefinition.h"
#include "ships/Ship.h"
#include "world/CargoPod.h"
#include "world/WorldManager.h"

#include <OgreSceneNode.h>

namespace {

// Health and the body come from the definition, as every real kind does it.
template <typename Object>
void buildFromDefinition(Object& object, const ObjectDefinition* definition, const Ogre::Vector3& position,
                         const Ogre::Quaternion& orientation)
{
    if (!definition)
    {
        // Only a node is made: health, mesh, material and tags are left untouched.
        object.createNode(position, orientation);
        return;
    }
    object.setMaxHealth(definition->health);
    object.setHealth(definition->health);
    object.setMustSurvive(definition->bMustSurvive);
    object.createVisualAndBody(definition->meshName, position, orientation, definition->collisionShape,
                               definition->isMassInfinite, definition->collisionShapeScale);
    object.applyMaterial();
    object.tagSceneObjects();
}

} // namespace

PlaceholderObject::PlaceholderObject(WorldManager* worldManager, const std::string& name,
                                     const std::string& displayName, const ObjectDefinition* definition,
                                     int objectType, int factionID)
    : PhysicalObject(worldManager, name, displayName, definition, objectType, factionID)
{
}

void PlaceholderObject::build(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    buildFromDefinition(*this, definition, position, orientation);
}

bool PlaceholderObject::update(float dt)
{
    frameTime = dt;
    updateDeath();
    // Read after updateDeath, so a removal it flags is reported in this same frame.
    return removeNow;
}

bool updatePlaceholder(PhysicalObject* object, float dt)
{
    if (auto* ship = dynamic_cast<Ship*>(object))
        return ship->update(dt);
    if (auto* pod = dynamic_cast<CargoPod*>(object))
        return pod->update(dt);
    if (auto* still = dynamic_cast<PlaceholderObject*>(object))
        return still->update(dt);
    // Reached by an object of none of these classes: it just stores the frame time and reports its
    // flag. The pointer must not be null, since the casts let null through to this line.
    object->setFrameTime(dt);
    return object->isRemoveNow();
}
