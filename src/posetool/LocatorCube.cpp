/*
 * Tags scene nodes with an object kind and a particle flag, kept in each node's user bindings
 * under separate keys, and builds the locator cube and light that carry those tags. The light's
 * constructor runs the cube's first, then hangs a point light on the same node, so cube and light
 * move together.
 */
#include "posetool/LocatorCube.h"

#include <Ogre.h>

namespace posetool {

namespace {
const char* const kKindKey = "ObjectKind";
const char* const kParticleKey = "hasParticleSystem";
} // namespace

const float kNewObjectDepth = -50.0f;
const char* const kLocatorMesh = "unitCube.mesh";

void setObjectKind(Ogre::SceneNode* node, ObjectKind kind)
{
    node->getUserObjectBindings().setUserAny(kKindKey, Ogre::Any(static_cast<std::uint32_t>(kind)));
}

ObjectKind getObjectKind(const Ogre::SceneNode* node)
{
    const Ogre::Any& value = node->getUserObjectBindings().getUserAny(kKindKey);
    // A node that was never tagged reads as KIND_NONE. The cast must name std::uint32_t, the very
    // type setObjectKind stores, because any_cast throws on a different one.
    return value.has_value() ? static_cast<ObjectKind>(Ogre::any_cast<std::uint32_t>(value)) : KIND_NONE;
}

void setHasParticleSystem(Ogre::SceneNode* node, bool has)
{
    node->getUserObjectBindings().setUserAny(kParticleKey, Ogre::Any(has));
}

bool getHasParticleSystem(const Ogre::SceneNode* node)
{
    const Ogre::Any& value = node->getUserObjectBindings().getUserAny(kParticleKey);
    return value.has_value() && Ogre::any_cast<bool>(value);
}

LocatorCube::LocatorCube(ObjectKind kind, Ogre::SceneManager* sceneManager) : sceneManager(sceneManager), kind(kind)
{
    entity = sceneManager->createEntity(kLocatorMesh);
    // The node takes the entity's generated name, so several cubes in one scene do not clash.
    node = sceneManager->getRootSceneNode()->createChildSceneNode(entity->getName(),
                                                                  Ogre::Vector3(0, 0, kNewObjectDepth));
    entity->setMaterialName("Model_Position/Wireframe", Ogre::RGN_AUTODETECT);
    node->attachObject(entity);
    setObjectKind(node, kind);
    setHasParticleSystem(node, false);
}

LocatorLight::LocatorLight(Ogre::SceneManager* sceneManager) : LocatorCube(KIND_LOCATOR_LIGHT, sceneManager)
{
    light = sceneManager->createLight(entity->getName() + " light");
    light->setType(Ogre::Light::LT_POINT);
    light->setDiffuseColour(1, 1, 1);
    light->setSpecularColour(1, 1, 1);
    node->attachObject(light);
}

} // namespace posetool
