/*
 * Hangs a convex shield volume on a child node of a ship and keeps the two in step. The
 * constructor does all the set-up and may stop early, so each later method first checks the
 * pointers it needs. The ship's motion reaches the volume only through update, which copies the
 * node's world place into it. A hit shown by flash changes nothing in the shield itself.
 */
#include "world/HardShield.h"

#include <btBulletDynamicsCommon.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/Log.h"
#include "common/Meshes.h"
#include "common/SceneQueries.h"
#include "common/StringId.h"
#include "data/ShieldDefinition.h"
#include "platform/MeshToPhysics.h"
#include "world/PhysicalObject.h"
#include "world/PhysicsWorld.h"
#include "world/WorldManager.h"

namespace {

// Direction codes of the sides that turn a shield.
constexpr int SIDE_BOTTOM = 1;
constexpr int SIDE_RIGHT = 2;
constexpr int SIDE_LEFT = 3;
constexpr int SIDE_FRONT = 7;

} // namespace

// The turns carry the mesh's +Y side to the wanted side: right takes +Y to +X, left to -X and
// bottom to -Y. Front turns about Y instead, which brings the mesh's -X side to -Z.
Ogre::Quaternion HardShield::sideOrientation(int sideCode)
{
    switch (sideCode)
    {
    case SIDE_BOTTOM: return Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z);
    case SIDE_RIGHT: return Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Z);
    case SIDE_LEFT: return Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z);
    case SIDE_FRONT: return Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y);
    default: return Ogre::Quaternion::IDENTITY;
    }
}

HardShield::HardShield(WorldManager* worldManager, const std::string& name, PhysicalObject* ownerShip, int sideCode,
                       const Ogre::Vector3& offset, const ShieldDefinition* definition)
    : CollisionObject(worldManager, COLLISION_HARD_SHIELD), owner(ownerShip), sideCode(sideCode), offset(offset),
      definition(definition)
{
    if (!owner || !owner->getSceneNode() || !definition)
        return; // nothing to hang a shield on: it stays without mesh and volume
    Ogre::SceneNode* shipNode = owner->getSceneNode();
    Ogre::SceneManager* scene = shipNode->getCreator();
    // Tested first because Ogre throws when an entity is created from a mesh it cannot find.
    if (!canLoadMesh(definition->collisionMeshName))
    {
        logDataWarning(definition->sourceFile, "shield mesh \"" + definition->collisionMeshName +
                                                   "\" not found; the shield has no mesh and no volume");
        return;
    }
    entity = scene->createEntity(definition->collisionMeshName);
    entity->setMaterialName(definition->materialName);
    entity->setCastShadows(false);
    sceneNode = shipNode->createChildSceneNode(offset);
    sceneNode->attachObject(entity);
    // The turn applies to the shield's node alone; the offset stays in the ship's axes and is not
    // turned by it.
    sceneNode->setOrientation(sideOrientation(sideCode));
    if (physicsWorld)
        volume = physicsWorld->addShieldVolume(this, entity, SHAPE_SIMPLE_CONVEX);
    setUnpickable(entity);
}

HardShield::~HardShield()
{
    // The volume was added with this shield and its entity, so it is taken out before either is
    // gone.
    removeVolume();
    if (entity)
    {
        if (sceneNode)
            sceneNode->detachObject(entity);
        entity->_getManager()->destroyEntity(entity);
        entity = nullptr;
    }
}

void HardShield::update()
{
    if (!volume || !sceneNode)
        return;
    // The ship moved this frame; the scene graph would only catch up when the frame is drawn.
    sceneNode->_update(false, true);
    btTransform& transform = volume->getWorldTransform();
    // The derived position already includes the offset: a ship at (100, 0, 0), unturned and
    // unscaled, with offset (0, 5, 0) puts the volume at (100, 5, 0).
    transform.setOrigin(toBullet(sceneNode->_getDerivedPosition()));
    transform.setRotation(toBullet(sceneNode->_getDerivedOrientation()));
}

int HardShield::flashExplosionID()
{
    static const int id = hashString("kvShieldHit");
    return id;
}

void HardShield::flash(const Ogre::Vector3& hitPoint, const Ogre::Quaternion& orientation)
{
    if (!worldManager || !entity)
        return;
    const Ogre::Vector3 velocity = owner ? owner->getLinearVelocity() : Ogre::Vector3::ZERO;
    worldManager->spawnExplosion(hitPoint, flashExplosionID(), velocity, orientation, true);
}
