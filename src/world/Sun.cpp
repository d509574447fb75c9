/*
 * Builds a sun out of scene parts chosen by its type: a point light and a directional fill light
 * in every case, a flare billboard for flare and physical suns, and a mesh with a collision body
 * for physical ones. The constructor makes the scene node first, because the other parts hang on
 * it or read its position. The fill light and the flare live outside that node, so its spin and
 * scale do not reach them. After a load the fill light is aimed again from the node's position,
 * and the destructor takes down the lights and the flare.
 */
#include "world/Sun.h"

#include <ostream>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/Log.h"
#include "common/SceneQueries.h"
#include "common/XmlValues.h"
#include "data/SunDefinition.h"

namespace {
constexpr float LIGHT_RANGE = 10000000.0f;
// The fill: a share of the sun's colour, pulled toward the blue of the sky it stands in for.
constexpr float FILL_SHARE = 0.35f;
const Ogre::ColourValue FILL_TINT(0.75f, 0.85f, 1.0f);
} // namespace

// A null definition is allowed: the sun then counts as invisible and keeps just its two lights,
// with the fill worked out from white.
Sun::Sun(WorldManager* worldManager, const std::string& name, const std::string& displayName,
         const SunDefinition* definition, const Ogre::Vector3& position)
    : PhysicalObject(worldManager, name, displayName, definition, OBJECT_SUN, 0), sunDefinition(definition),
      sunType(definition ? definition->sunType : SUN_INVISIBLE)
{
    if (definition)
        maxHealth = health = definition->health;
    sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(name, position, Ogre::Quaternion::IDENTITY);
    if (definition)
        sceneNode->setScale(Ogre::Vector3(definition->scale));
    createLight();
    createFillLight();
    if (sunType == SUN_FLARE || sunType == SUN_PHYSICAL)
        createFlare();
    if (sunType == SUN_PHYSICAL)
        createSolidBody();
}

// Each part is detached before the scene manager destroys it, and parts that were not made are
// skipped. The billboard belongs to its set and goes with it, so its pointer is merely cleared.
Sun::~Sun()
{
    if (flareSet)
    {
        if (flareSet->getParentSceneNode())
            flareSet->getParentSceneNode()->detachObject(flareSet);
        sceneManager->destroyBillboardSet(flareSet);
        flareSet = nullptr;
        flare = nullptr;
    }
    if (light)
    {
        if (light->getParentSceneNode())
            light->getParentSceneNode()->detachObject(light);
        sceneManager->destroyLight(light);
        light = nullptr;
    }
    if (fillLight)
    {
        fillNode->detachObject(fillLight);
        sceneManager->destroyLight(fillLight);
        sceneManager->destroySceneNode(fillNode);
        fillLight = nullptr;
        fillNode = nullptr;
    }
}

void Sun::createLight()
{
    light = sceneManager->createLight(name + "SunLight");
    light->setType(Ogre::Light::LT_POINT);
    light->setCastShadows(true);
    if (sunDefinition)
    {
        light->setDiffuseColour(sunDefinition->diffuseColor);
        light->setSpecularColour(sunDefinition->specularColor);
    }
    // No fall-off over the whole system. The constant term stays 1: with all three terms 0 OpenGL
    // divides by zero and burns everything white.
    light->setAttenuation(LIGHT_RANGE, 1.0f, 0.0f, 0.0f);
    sceneNode->attachObject(light);
}

// Directional, on a node of its own: the sun's node spins and is scaled, which would swing the fill round.
void Sun::createFillLight()
{
    fillLight = sceneManager->createLight(name + "SunFill");
    fillLight->setType(Ogre::Light::LT_DIRECTIONAL);
    fillLight->setCastShadows(false);
    const Ogre::ColourValue sunColour = sunDefinition ? sunDefinition->diffuseColor : Ogre::ColourValue::White;
    // The product is taken per channel: a white sun gives 0.2625, 0.2975, 0.35. The share scales
    // alpha as well, which is why it is put back to 1 afterwards.
    Ogre::ColourValue fill = sunColour * FILL_TINT * FILL_SHARE;
    fill.a = 1.0f;
    fillLight->setDiffuseColour(fill);
    // Black specular keeps the fill from adding a second highlight to hulls.
    fillLight->setSpecularColour(Ogre::ColourValue::Black);
    fillNode = sceneManager->getRootSceneNode()->createChildSceneNode();
    fillNode->attachObject(fillLight);
    aimFillLight();
}

// From the system's middle away from the sun, so it lights the faces the sun cannot see.
void Sun::aimFillLight()
{
    if (!fillNode)
        return;
    // The sun's position doubles as the direction from the origin to the sun. Light travelling
    // that way strikes the faces turned from the sun: a sun at (0, 0, 5000) gives (0, 0, 1). A sun
    // at the origin has no such direction, so the Y axis stands in.
    Ogre::Vector3 direction = sceneNode->getPosition();
    if (direction.isZeroLength())
        direction = Ogre::Vector3::UNIT_Y;
    fillNode->setDirection(direction.normalisedCopy(), Ogre::Node::TS_WORLD);
}

void Sun::createFlare()
{
    // Without a material name no set is made and both flare pointers stay null, so callers of the
    // getters must expect that. A name that is given but not found still yields a flare, with a
    // warning logged.
    if (!sunDefinition || sunDefinition->billboardFlareMaterial.empty())
        return;
    const std::string& material = sunDefinition->billboardFlareMaterial;
    // The flare stands at the sun's place but hangs on the root, so the sun's scale leaves its size alone.
    flareSet = sceneManager->createBillboardSet(name + "SunFlare", 1);
    if (Ogre::MaterialManager::getSingleton().resourceExists(material))
        flareSet->setMaterialName(material, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    else
        logDataWarning(sunDefinition->sourceFile,
                       "flare material \"" + material + "\" not found for \"" + name + "\"; the flare is plain");
    setUnpickable(flareSet);
    sceneManager->getRootSceneNode()->attachObject(flareSet);
    // The set hangs on the unmoved root, so the node's position, itself relative to the root, can
    // be used as it is.
    flare = flareSet->createBillboard(sceneNode->getPosition(), sunDefinition->billboardFlareColor);
    flare->setDimensions(sunDefinition->flareSize, sunDefinition->flareSize);
}

void Sun::createSolidBody()
{
    // Without a mesh name the sun gets neither an entity nor a collision body.
    if (!sunDefinition || sunDefinition->meshName.empty())
        return;
    createEntity(sunDefinition->meshName);
    if (entity)
    {
        if (!sunDefinition->materialName.empty())
            entity->setMaterialName(sunDefinition->materialName,
                                    Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        setPickable(entity);
        // The point light sits on the same node, inside this mesh; if the mesh cast shadows it
        // would block the sun's own light.
        entity->setCastShadows(false);
        entity->setLightMask(1);
        sceneNode->attachObject(entity);
    }
    PhysicalObject::createBody(sunDefinition->collisionShape, sunDefinition->isMassInfinite,
                               sunDefinition->collisionShapeScale, false);
    tagSceneObjects();
}

void Sun::update(float dt)
{
    frameTime = dt;
    // The turn is in degrees and scales with the frame time: a rotateSpeed of 2 over a dt of 0.5
    // turns the node by 1 degree.
    if (sunType == SUN_PHYSICAL && sunDefinition)
        sceneNode->yaw(Ogre::Degree(dt * sunDefinition->rotateSpeed), Ogre::Node::TS_LOCAL);
}

void Sun::save(std::ostream& file) const
{
    writeTag(file, "sun", 0);
    saveXml(file);
    writeStringElement(file, "sunID", sunDefinition ? sunDefinition->objectID : std::string(), 1);
    writeTag(file, "/sun", 0);
}

void Sun::load()
{
    loadXml();
    // Has to follow loadXml, since the aim is computed once from wherever the node stands at the
    // time of the call.
    aimFillLight();
}
