// The one Bullet dynamics world of a game: bodies made from meshes by collision-shape code (shared
// through a cache), trigger and shield volumes, stepping, contact dispatch and ray queries.
#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

class CollisionObject;
class NodeMotionState;
class PhysicalObject;
class PhysicsDebugDrawer;
class PhysicsObject;
class ShieldVolumes;
class WorldManager;
class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
namespace Ogre { class Entity; class SceneManager; }

enum CollisionShapeCode
{
    SHAPE_BOX = 0,
    SHAPE_SIMPLE_CONVEX = 1,
    SHAPE_CONVEX = 2,
    SHAPE_TRIMESH = 3,
    SHAPE_SPHERE = 4,
    SHAPE_PLANET_SPHERE = 5,
    SHAPE_CAPSULE = 6
};

class PhysicsWorld
{
public:
    struct BodyEntry
    {
        PhysicalObject* object;
        NodeMotionState* motionState;
        btRigidBody* body;
        // Shapes outside the cache belong to their body and go with it.
        btCollisionShape* ownedShape;
        // Keeps-spin clear on the motion state: the body is set from its node. Kept here too, so that the
        // walks that look for these bodies each step read the list alone.
        bool follows = false;
    };
    struct VolumeEntry
    {
        PhysicsObject* volume;
        btCollisionObject* collisionObject;
        // Box volumes own their shape; shield volumes share a cached one.
        btCollisionShape* ownedShape;
        // Filed with the shields, apart from the dynamics world.
        bool shield;
    };
    struct ShapeCacheEntry
    {
        std::string key;
        btCollisionShape* shape;
    };

    // The world manager may be null (tools and tests that only need bodies); then sceneManager names
    // the scene that carries the debug drawer.
    PhysicsWorld(WorldManager* worldManager, Ogre::SceneManager* sceneManager);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    btRigidBody* addBody(PhysicalObject* object, int shapeType, bool infiniteMass, float scale, bool noResponse);
    btRigidBody* addMissileBody(PhysicalObject* missile, float x, float y, float z, bool noResponse);
    void removeBody(PhysicalObject* object);
    btCollisionObject* addVolume(PhysicsObject* volume, float x, float y, float z);
    btCollisionObject* addShieldVolume(PhysicsObject* shield, Ogre::Entity* entity, int shapeType);
    void removeVolume(PhysicsObject* volume);
    void setKeepsSpin(PhysicalObject* object, bool keepsSpin);

    void step(float seconds);
    void toggleDebugDrawing();
    int getDebugMode() const { return debugMode; }
    size_t getDebugLineCount() const;

    PhysicalObject* rayTestNearestObject(const Ogre::Vector3& from, const Ogre::Vector3& to, Ogre::Vector3& hitPoint,
                                         Ogre::Vector3& hitNormal, PhysicalObject* excluded);
    PhysicalObject* rayTestClosest(const Ogre::Vector3& from, const Ogre::Vector3& to, Ogre::Vector3& hitPoint,
                                   Ogre::Vector3& hitNormal, PhysicalObject* excluded);
    PhysicalObject* sweepTest(const Ogre::Vector3& from, const Ogre::Vector3& to, Ogre::Vector3& hitPoint,
                              Ogre::Vector3& hitNormal, PhysicalObject* excluded, bool& stopped);
    // What the closest hit along the segment belongs to, volumes and shields included (null for none): a shot
    // that sweepTest reports stopped without an object asks this which shield took it.
    PhysicsObject* closestBlocker(const Ogre::Vector3& from, const Ogre::Vector3& to);
    PhysicalObject* rayTestBeam(const Ogre::Vector3& from, const Ogre::Vector3& to, Ogre::Vector3& hitPoint,
                                Ogre::Vector3& hitNormal, PhysicalObject* excluded, bool& hit);

    // The shape for a key, made from the entity and cached on first use.
    btCollisionShape* getShape(const std::string& key, Ogre::Entity* entity, int shapeType, float scale);
    // The cache key of a body: mesh, shape code, response and scale.
    static std::string shapeKey(const std::string& meshName, int shapeType, bool noResponse, float scale);

    // Runs the contact rules for one touching pair (the step calls it for each penetrating manifold).
    void dispatchContact(PhysicsObject* a, PhysicsObject* b, const Ogre::Vector3& point);

    float getStepTime() const { return stepTime; }
    // Thread CPU seconds spent in step() since the world was made (benchmarks compare it with a bare step).
    double getStepCpuSeconds() const { return stepCpuSeconds; }
    size_t bodyCount() const { return bodyEntries.size(); }
    size_t volumeCount() const { return volumeEntries.size(); }
    size_t shapeCacheSize() const { return shapeCache.size(); }
    // The bodies and the volumes other than shields; the shields are filed apart (only rays meet them).
    btDiscreteDynamicsWorld* getDynamicsWorld() const;

private:
    class DynamicsWorld;

    btRigidBody* finishBody(PhysicalObject* object, btCollisionShape* shape, btCollisionShape* ownedShape,
                            float mass, bool computeInertia, bool noResponse);
    void addCollisionObject(PhysicsObject* owner, btCollisionObject* object, btCollisionShape* ownedShape,
                            int filterGroup);
    btCollisionShape* findCachedShape(const std::string& key) const;
    void eraseBody(std::vector<BodyEntry>::iterator entry);
    void forgetVolume(const VolumeEntry& entry);
    // Keeps-spin clear: the body is set from its node before the step and never spins after it.
    void placeFollowers();
    void stopFollowerSpin();

    void dispatchObjects(PhysicalObject* a, PhysicalObject* b);
    void dispatchSun(PhysicalObject* sun, PhysicalObject* other);
    void dispatchStation(PhysicalObject* station, PhysicalObject* other);
    void dispatchShip(PhysicalObject* ship, PhysicalObject* other);
    void dispatchCargoPod(PhysicalObject* pod, PhysicalObject* other);
    void dispatchMissile(PhysicalObject* missile, PhysicalObject* other);
    void bump(PhysicalObject* ship, PhysicalObject* other);
    void missileImpact(PhysicalObject* missile, PhysicalObject* target);
    void deliverCargo(PhysicalObject* station, PhysicalObject* pod);

    WorldManager* worldManager;
    Ogre::SceneManager* sceneManager;
    float stepTime = 0.0f;
    double stepCpuSeconds = 0.0;
    std::vector<VolumeEntry> volumeEntries;
    std::vector<BodyEntry> bodyEntries;
    std::vector<ShapeCacheEntry> shapeCache;
    btBroadphaseInterface* broadphase;
    btDefaultCollisionConfiguration* collisionConfiguration;
    btCollisionDispatcher* dispatcher;
    btSequentialImpulseConstraintSolver* solver;
    ShieldVolumes* shieldVolumes;
    DynamicsWorld* dynamicsWorld;
    PhysicsDebugDrawer* debugDrawer;
    int debugMode = 0;
    // Body entries whose motion state has keeps-spin clear.
    int followerCount = 0;
};
