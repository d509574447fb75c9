/*
 * Gives a pooled projectile its visible body: billboards in shared sets, a mesh of its own or a
 * particle effect of its own. The constructors look up or create these resources once, and later
 * launches reuse them. Mesh and effect hang on the projectile's node and move with it, whereas
 * billboards belong to their sets and must be given the node's position every frame. When
 * something cannot be found or created, its pointer stays null and the projectile flies without
 * it.
 */
#include "weapons/ProjectileRenderers.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMath.h>
#include <OgreMesh.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/Log.h"
#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "data/ProjectileDefinition.h"
#include "platform/Particles.h"
#include "world/WorldManager.h"

namespace {

// A set of shots, never culled as a whole. Its bounds would be where its billboards were made, at the guns:
// shots fly hundreds of metres on, and a camera that sees only their flight would see none of them.
Ogre::BillboardSet* findSet(Ogre::SceneManager* sceneManager, const std::string& name)
{
    if (!sceneManager || !sceneManager->hasBillboardSet(name))
        return nullptr;
    Ogre::BillboardSet* set = sceneManager->getBillboardSet(name);
    // The set is shared, so the first projectile to find it widens the bounds and later ones see
    // them infinite already.
    if (!set->getBoundingBox().isInfinite())
        set->setBounds(Ogre::AxisAlignedBox(Ogre::AxisAlignedBox::EXTENT_INFINITE), Ogre::Math::POS_INFINITY);
    return set;
}

} // namespace

// --- Billboards -------------------------------------------------------------------------------------

Projectile_Billboard::Projectile_Billboard(WorldManager* world, const std::string& name,
                                           const ProjectileDefinition* definition)
    : Projectile(world, name, definition)
{
    // Billboard shots draw no ribbon.
    ribbonID = 0;
    // The local id hides the member of the same name. Projectiles with the same number therefore
    // look up the same two sets.
    const std::string id = std::to_string(static_cast<unsigned int>(this->id));
    headSet = findSet(sceneManager, "Projectile Head BBSet" + id);
    tailSet = findSet(sceneManager, "Projectile Tail BBSet" + id);
    const float tailLength = definition ? definition->projectileTailSize.y : 0.0f;
    // A tail of 20 units at speed 1000 gives a delay of 0.02 s; a speed of zero gives no delay
    // instead of a division by zero.
    tailDelay = speed > 0.0f ? tailLength / speed : 0.0f;
    tailDelayTimer = tailDelay;
    // Flight goes along the node's negative z, so a positive z puts the trail behind the shot.
    if (trailNode)
        trailNode->setPosition(0.0f, 0.0f, 2.0f * tailLength);
}

Projectile_Billboard::~Projectile_Billboard()
{
    // The sets are shared and not owned here, so a billboard left behind would stay in them after
    // its shot is gone.
    removeBillboards();
}

void Projectile_Billboard::launch(const ProjectileFiring& firing)
{
    // startFlight() leaves the trail particles off; showBillboards() starts them together with the
    // billboards. The timer is rearmed because a reused projectile still holds the run-down value
    // of its last flight.
    startFlight(firing);
    tailDelayTimer = tailDelay;
}

void Projectile_Billboard::setOrientationVelocity(const ProjectileSavedState& state)
{
    // A restored shot was already under way, so it is shown at once without the delay. The flight
    // has to be restored first, since showBillboards() reads the node's pose.
    restoreFlight(state);
    showBillboards();
}

void Projectile_Billboard::showBillboards()
{
    const Ogre::Vector3 position = getWorldPosition();
    if (tailSet && !tailBillboard)
    {
        tailBillboard = tailSet->createBillboard(position, Ogre::ColourValue::White);
        // The direction is set only here, which is enough because the shot flies straight.
        if (tailBillboard)
            tailBillboard->mDirection = getWorldOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    }
    if (headSet && !headBillboard)
        headBillboard = headSet->createBillboard(position, Ogre::ColourValue::White);
    startTrailParticles();
}

bool Projectile_Billboard::update(float dt)
{
    // The tail billboard doubles as the sign that the shot is shown. Positions are read before
    // fly() moves the node, so the billboards stand where this frame's step begins.
    if (tailBillboard)
    {
        const Ogre::Vector3 position = getWorldPosition();
        tailBillboard->setPosition(position);
        if (headBillboard)
            headBillboard->setPosition(position);
    }
    else
    {
        // Unseen for the time it takes to fly one tail length, so the tail never pokes out of the barrel.
        if (tailDelayTimer < 0.0f)
            showBillboards();
        // The timer is tested before it is reduced, and must be below zero. With a delay of 0.02 s
        // and frames of 0.016 s it goes to 0.004, then to -0.012, and the third update shows the
        // shot.
        tailDelayTimer -= dt;
    }
    return fly(dt);
}

void Projectile_Billboard::removeBillboards()
{
    if (tailBillboard && tailSet)
        tailSet->removeBillboard(tailBillboard);
    if (headBillboard && headSet)
        headSet->removeBillboard(headBillboard);
    // Clearing the pointers lets cleanup() and the destructor both come through here without
    // removing twice, and lets the next flight create new billboards.
    tailBillboard = nullptr;
    headBillboard = nullptr;
}

void Projectile_Billboard::cleanup()
{
    removeBillboards();
    Projectile::cleanup();
}

// --- Mesh -------------------------------------------------------------------------------------------

Projectile_Entity::Projectile_Entity(WorldManager* world, const std::string& name,
                                     const ProjectileDefinition* definition)
    : Projectile(world, name, definition)
{
    if (!sceneManager || !definition || definition->meshName.empty())
        return;
    if (!canLoadMesh(definition->meshName))
    {
        logDataWarning(definition->sourceFile, "the projectile \"" + definition->projectileID + "\" has no mesh \"" +
                                                   definition->meshName + "\"; it flies unseen");
        return;
    }
    try
    {
        // The entity takes the projectile's name, which must be unique among the scene manager's
        // entities; a duplicate throws and ends in the catch below.
        entity = sceneManager->createEntity(name, definition->meshName,
                                            Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    }
    catch (const Ogre::Exception& error)
    {
        logDataWarning(definition->sourceFile, "the projectile \"" + definition->projectileID + "\" has no mesh \"" +
                                                   definition->meshName + "\" (" + error.getDescription() +
                                                   "); it flies unseen");
        return;
    }
    if (!definition->materialName.empty())
        entity->setMaterialName(definition->materialName);
    entity->setCastShadows(false);
    // Twice the distance flown in a full life, plus a margin: speed 500 and a life of 2 s give
    // 2300 units.
    entity->setRenderingDistance(2.0f * speed * initialLife + 300.0f);
    setUnpickable(entity);
    node->attachObject(entity);
    if (trailNode)
    {
        // The trail leaves from the back of the mesh.
        const Ogre::AxisAlignedBox& box = entity->getMesh()->getBounds();
        // Centre plus half size is the box's largest z: a box from -2 to 4 has centre 1 and half
        // size 3, which gives 4.
        trailNode->setPosition(0.0f, 0.0f, box.getCenter().z + box.getHalfSize().z);
    }
}

Projectile_Entity::~Projectile_Entity()
{
    if (!entity)
        return;
    // This runs before the base destructor, so the node is still there to detach from. An entity
    // exists only if the scene manager did, which is why that needs no test.
    entity->detachFromParent();
    sceneManager->destroyEntity(entity);
}

// --- Particle body ----------------------------------------------------------------------------------

Projectile_ParticleUniverse::Projectile_ParticleUniverse(WorldManager* world, const std::string& name,
                                                         const ProjectileDefinition* definition)
    : Projectile(world, name, definition)
{
    if (!world || !node || !definition)
        return;
    bodyParticles = world->createParticleSystem(name + "projectile particle sys", definition->projectileParticleName);
    if (!bodyParticles)
        return;
    bodyParticles->setTightBoundingBox(true);
    setUnpickable(bodyParticles);
    bodyParticles->setRenderingDistance(2.0f * speed * initialLife);
    node->attachObject(bodyParticles);
}

Projectile_ParticleUniverse::~Projectile_ParticleUniverse()
{
    if (!bodyParticles)
        return;
    bodyParticles->detachFromParent();
    world->destroyParticleSystem(bodyParticles);
}

void Projectile_ParticleUniverse::launch(const ProjectileFiring& firing)
{
    // The base launch comes first so that the effect, which hangs on the node, starts with the new
    // flight already set up.
    Projectile::launch(firing);
    if (bodyParticles)
        bodyParticles->start();
}

void Projectile_ParticleUniverse::setOrientationVelocity(const ProjectileSavedState& state)
{
    Projectile::setOrientationVelocity(state);
    if (bodyParticles)
        bodyParticles->start();
}

void Projectile_ParticleUniverse::explode(bool bBurst)
{
    // Only stopped, not destroyed: the effect stays attached and the next launch starts it again.
    if (bodyParticles)
        bodyParticles->stop();
    Projectile::explode(bBurst);
}
