// A massless trigger volume: reports every world object touching it, once per frame and manifold.
// Owners make the volume and delete it with themselves; until the owner places it, it waits far from
// everything (where the physics world first puts it).
#pragma once
#include <OgreVector.h>

#include "world/PhysicsObject.h"

class PhysicalObject;
class PhysicsWorld;
class WorldManager;
class btCollisionObject;
namespace Ogre { class SceneNode; }

enum CollisionObjectType
{
    COLLISION_GATE = 0,
    COLLISION_DOCKING = 1,
    COLLISION_REPAIR = 2,
    COLLISION_HARD_SHIELD = 3,
    COLLISION_BUILD_PLACEHOLDER = 4,
    COLLISION_IMPACT = 5
};

class CollisionObject : public PhysicsObject
{
public:
    CollisionObject(WorldManager* worldManager, int type);
    ~CollisionObject() override;

    bool blocksProjectiles() const override { return false; }
    virtual void update() {}
    // Called for every contact alike; the inactive flag is for the owners that use it, not a filter here.
    virtual void onContact(PhysicalObject* object) {}
    virtual void setActive(bool active) { inactive = !active; }

    void createNode();
    void createVolume(float x, float y, float z);
    void removeVolume();
    void setPosition(const Ogre::Vector3& position);
    void setOrientation(float w, float x, float y, float z);
    Ogre::Vector3 getPosition() const;
    Ogre::SceneNode* getSceneNode() const { return sceneNode; }
    int getType() const { return type; }
    bool isActive() const { return !inactive; }
    btCollisionObject* getVolume() const { return volume; }

protected:
    void noteVolumeChange() const;
    // Docking and repair volumes: a box of the size, turned with the owner and placed at owner position +
    // owner orientation x offset, once (they do not follow the owner).
    void placeBesideOwner(PhysicalObject* owner, const Ogre::Vector3& offset, float x, float y, float z);

    WorldManager* worldManager;
    PhysicsWorld* physicsWorld;
    btCollisionObject* volume = nullptr;
    Ogre::SceneNode* sceneNode = nullptr;
    int type;
    bool inactive = true;
};
