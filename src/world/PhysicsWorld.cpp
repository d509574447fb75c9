#include "world/PhysicsWorld.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/SceneQueries.h"
#include "world/CollisionGroups.h"
#include "platform/MeshToPhysics.h"
#include "ships/Ship.h"
#include "weapons/Missile.h"
#include "ships/Station.h"
#include "world/CargoPod.h"
#include "world/CollisionObject.h"
#include "world/DbvtTouch.h"
#include "world/NearestRay.h"
#include "world/PhysicalObject.h"
#include "world/ShieldVolumes.h"

namespace {

constexpr int MAX_SUB_STEPS = 7;
constexpr float FIXED_STEP = 1.0f / 60.0f;
constexpr float SUN_DAMAGE_TO_SHIP = 3000.0f;
constexpr float SUN_DAMAGE_TO_POD = 1000.0f;
// Rays shorter than this walk the trees as Bullet's rayTest does.
constexpr float SHORT_RAY = 200.0f;

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string sixDigits(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

PhysicsObject* ownerOf(const btCollisionObject* object)
{
    return static_cast<PhysicsObject*>(object->getUserPointer());
}

PhysicalObject* asPhysical(PhysicsObject* object)
{
    return object && object->kind == PHYSICS_KIND_OBJECT ? static_cast<PhysicalObject*>(object) : nullptr;
}

Ogre::Vector3 entitySize(Ogre::Entity* entity)
{
    return entity ? entity->getBoundingBox().getSize() : Ogre::Vector3::ZERO;
}

btCollisionShape* makeShape(Ogre::Entity* entity, int shapeType)
{
    const Ogre::Vector3 size = entitySize(entity);
    const float largest = std::max(size.x, std::max(size.y, size.z));
    switch (shapeType)
    {
    case SHAPE_SIMPLE_CONVEX:
        if (btCollisionShape* hull = MeshShapeBuilder(entity).createReducedConvexHull())
            return hull;
        break;
    case SHAPE_CONVEX:
        if (btCollisionShape* hull = MeshShapeBuilder(entity).createConvexHull())
            return hull;
        break;
    case SHAPE_TRIMESH:
        if (btCollisionShape* mesh = MeshShapeBuilder(entity).createTriangleMesh())
            return mesh;
        break;
    case SHAPE_SPHERE:
        return new btSphereShape(largest / 2.0f);
    case SHAPE_PLANET_SPHERE:
        return new btSphereShape(largest / 2.0f * 1.5f);
    case SHAPE_CAPSULE:
        return new btCapsuleShape(size.x / 2.0f, size.y / 2.0f);
    default:
        break;
    }
    // A box also stands in for a mesh shape when the mesh has no vertices to build from.
    return new btBoxShape(toBullet(size / 2.0f));
}

// A hard shield's hull wraps its own ship's, so a pair of the two would have Bullet work out a deep
// penetration for every shielded ship twice a frame, only for the contact rules to ignore it.
struct SkipSilentVolumes : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
    {
        return collisiongroups::pairsWith(a->m_collisionFilterGroup, a->m_collisionFilterMask,
                                          b->m_collisionFilterGroup, b->m_collisionFilterMask);
    }
};

SkipSilentVolumes silentVolumeFilter;

// Bullet's dispatcher, which can pass over the pairs of two objects that have not changed since the last
// pass and already hold their contacts from it (a pair without an algorithm is new since then).
class KeepingDispatcher : public btCollisionDispatcher
{
public:
    explicit KeepingDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration)
    {
        setNearCallback(&KeepingDispatcher::nearCallback);
    }

    // Flags by place in the world's object array; null while every pair goes through the narrow phase.
    const std::vector<char>* unchanged = nullptr;

private:
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
    {
        const auto& self = static_cast<const KeepingDispatcher&>(dispatcher);
        if (self.unchanged && pair.m_algorithm)
        {
            const std::vector<char>& kept = *self.unchanged;
            const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (kept[static_cast<size_t>(a->getWorldArrayIndex())] && kept[static_cast<size_t>(b->getWorldArrayIndex())])
                return;
        }
        defaultNearCallback(pair, dispatcher, info);
    }
};

} // namespace

// Bullet's world with one saving. Every step ends with a collision pass of our own (its contacts are the
// ones the game hears of); the next step then opens with Bullet's pass, which for every object that has
// not changed since ours (not moved, turned, given another shape, filter or activation; between steps the
// game changes velocities, not places) can only find what ours found. So that pass keeps the bounds and
// the contacts our pass left for such objects, and works out afresh only the objects that changed, came
// or went, and every pair that holds one of them or is new. An object that changed goes through Bullet's
// own bounds update and narrow phase, as it would without the saving. When nothing changed at all (objects
// only went), the pass is left out whole. The shields, filed apart, go through the same pass for their
// bounds: they count among the objects that changed or not, as they did when they were filed here.
class PhysicsWorld::DynamicsWorld : public btDiscreteDynamicsWorld
{
public:
    DynamicsWorld(KeepingDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* configuration, ShieldVolumes* shields)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), keeping(dispatcher),
          shields(shields)
    {
    }

    using btDiscreteDynamicsWorld::addRigidBody;

    // A new object is no object our pass saw, whatever its memory held before.
    void addCollisionObject(btCollisionObject* object, int group, int mask) override
    {
        object->setUserIndex3(-1);
        btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    }
    void addRigidBody(btRigidBody* body) override
    {
        body->setUserIndex3(-1);
        btDiscreteDynamicsWorld::addRigidBody(body);
    }

    // The full pass after a step; remembers what it saw (as it files the bounds).
    void closingPass()
    {
        closing = true;
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        closing = false;
        closingPassCurrent = true;
    }

    void performDiscreteCollisionDetection() override
    {
        size_t kept = closingPassCurrent ? markUnchanged() : 0;
        // The shields count among the objects that changed or not only where they could decide what
        // follows: a pass that keeps nothing else, or none at all.
        if (closingPassCurrent && (kept == 0 || kept == unchanged.size()))
            kept += shields->countUnchanged();
        closingPassCurrent = false;
        // Nothing changed at all: the pass could only repeat ours, bounds and broadphase included.
        if (kept > 0 && kept == unchanged.size() + shields->size())
            return;
        const bool reuse = kept > 0;
        reusing = reuse;
        keeping->unchanged = reuse ? &unchanged : nullptr;
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        keeping->unchanged = nullptr;
        reusing = false;
    }

    void updateAabbs() override
    {
        if (closing)
        {
            shields->closingPass();
            updateAndRememberAll();
            return;
        }
        shields->putOffPass(reusing);
        if (!reusing)
        {
            btDiscreteDynamicsWorld::updateAabbs();
            return;
        }
        auto& broadphase = static_cast<btDbvtBroadphase&>(*getBroadphase());
        for (int i = 0; i < m_collisionObjects.size(); ++i)
        {
            btCollisionObject* object = m_collisionObjects[i];
            if (!unchanged[static_cast<size_t>(i)])
            {
                if (m_forceUpdateAllAabbs || object->isActive())
                    updateSingleAabb(object);
                continue;
            }
            // The bounds stay as our pass left them. Telling the broadphase so still counts as a touch,
            // which keeps a moving object among the moving ones instead of filing it with the resting.
            touchUnmovedProxy(broadphase, object->getBroadphaseHandle(), m_dispatcher1);
        }
    }

private:
    // What a collision pass reads of one object.
    struct Seen
    {
        const btCollisionObject* object;
        const btCollisionShape* shape;
        btTransform transform;
        int activation;
        int filterGroup;
        int filterMask;
    };

    static Seen look(const btCollisionObject* object)
    {
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        return {object, object->getCollisionShape(), object->getWorldTransform(), object->getActivationState(),
                proxy ? proxy->m_collisionFilterGroup : 0, proxy ? proxy->m_collisionFilterMask : 0};
    }

    static bool same(const Seen& a, const Seen& b)
    {
        return a.object == b.object && a.shape == b.shape && a.transform == b.transform &&
               a.activation == b.activation && a.filterGroup == b.filterGroup && a.filterMask == b.filterMask;
    }

    // Bullet's own bounds update, remembering each object as our pass sees it while the object is at hand
    // (nothing later in the pass changes what is remembered). Each object keeps its place in the list of
    // what our pass saw: objects that come and go between passes move others about in Bullet's own array.
    void updateAndRememberAll()
    {
        seen.resize(static_cast<size_t>(m_collisionObjects.size()));
        for (int i = 0; i < m_collisionObjects.size(); ++i)
        {
            btCollisionObject* object = m_collisionObjects[i];
            if (m_forceUpdateAllAabbs || object->isActive())
                updateSingleAabb(object);
            seen[static_cast<size_t>(i)] = look(object);
            object->setUserIndex3(i);
        }
    }

    // Marks, by place in the object array, the objects as our pass saw them, and counts them. An object
    // added since has no place in the list, or one of another object.
    size_t markUnchanged()
    {
        const btCollisionObjectArray& objects = getCollisionObjectArray();
        unchanged.assign(static_cast<size_t>(objects.size()), 0);
        size_t count = 0;
        for (int i = 0; i < objects.size(); ++i)
        {
            const int place = objects[i]->getUserIndex3();
            if (place >= 0 && static_cast<size_t>(place) < seen.size() &&
                same(seen[static_cast<size_t>(place)], look(objects[i])))
                unchanged[static_cast<size_t>(i)] = 1, ++count;
        }
        return count;
    }

    KeepingDispatcher* keeping;
    ShieldVolumes* shields;
    std::vector<Seen> seen;
    std::vector<char> unchanged;
    bool closingPassCurrent = false;
    bool reusing = false;
    bool closing = false;
};

PhysicsWorld::PhysicsWorld(WorldManager* worldManager, Ogre::SceneManager* sceneManager)
    : worldManager(worldManager), sceneManager(sceneManager)
{
    broadphase = new btDbvtBroadphase();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&silentVolumeFilter);
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 4096;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
    collisionConfiguration = new btDefaultCollisionConfiguration(info);
    auto* keepingDispatcher = new KeepingDispatcher(collisionConfiguration);
    dispatcher = keepingDispatcher;
    solver = new btSequentialImpulseConstraintSolver();
    shieldVolumes = new ShieldVolumes(collisionConfiguration);
    dynamicsWorld = new DynamicsWorld(keepingDispatcher, broadphase, solver, collisionConfiguration, shieldVolumes);
    dynamicsWorld->setGravity(btVector3(0, 0, 0));
    // Nodes show where bodies are now, not one fixed step back: game rules read positions from nodes.
    dynamicsWorld->setLatencyMotionStateInterpolation(false);
    debugDrawer = new PhysicsDebugDrawer(sceneManager, sceneManager->getRootSceneNode());
    dynamicsWorld->setDebugDrawer(debugDrawer);
    shieldVolumes->getWorld()->setDebugDrawer(debugDrawer);
    debugDrawer->setDebugMode(debugMode);
}

PhysicsWorld::~PhysicsWorld()
{
    // Whatever the owners left behind is freed here; only the cache outlives its bodies.
    while (!bodyEntries.empty())
        eraseBody(bodyEntries.end() - 1);
    for (VolumeEntry& entry : volumeEntries)
    {
        forgetVolume(entry);
        delete entry.collisionObject;
        deleteCollisionShape(entry.ownedShape);
    }
    volumeEntries.clear();
    for (ShapeCacheEntry& entry : shapeCache)
        deleteCollisionShape(entry.shape);
    shapeCache.clear();
    dynamicsWorld->setDebugDrawer(nullptr);
    shieldVolumes->getWorld()->setDebugDrawer(nullptr);
    delete debugDrawer;
    delete dynamicsWorld;
    delete shieldVolumes;
    delete solver;
    delete dispatcher;
    delete collisionConfiguration;
    delete broadphase;
}

btDiscreteDynamicsWorld* PhysicsWorld::getDynamicsWorld() const
{
    return dynamicsWorld;
}

std::string PhysicsWorld::shapeKey(const std::string& meshName, int shapeType, bool noResponse, float scale)
{
    // The shape code is part of the key: one mesh may be a box for one definition and a hull for another.
    std::string key = meshName + "#" + std::to_string(shapeType);
    if (noResponse)
        key += "noResponse";
    if (scale > 0.0f)
        key += sixDigits(scale);
    return key;
}

btCollisionShape* PhysicsWorld::findCachedShape(const std::string& key) const
{
    for (const ShapeCacheEntry& entry : shapeCache)
        if (entry.key == key)
            return entry.shape;
    return nullptr;
}

btCollisionShape* PhysicsWorld::getShape(const std::string& key, Ogre::Entity* entity, int shapeType, float scale)
{
    if (btCollisionShape* cached = findCachedShape(key))
        return cached;
    btCollisionShape* shape = makeShape(entity, shapeType);
    if (scale > 0.0f)
        shape->setLocalScaling(btVector3(scale, scale, scale));
    shapeCache.push_back({key, shape});
    return shape;
}

btRigidBody* PhysicsWorld::addBody(PhysicalObject* object, int shapeType, bool infiniteMass, float scale,
                                   bool noResponse)
{
    Ogre::Entity* entity = object->getEntity();
    if (entity)
        setPickable(entity);
    // Without a mesh the body is a unit sphere of its own (freed with it) and weighs as its unit box
    // would: a zero mass would pin a ship with a mistyped mesh to its spot for good.
    const Ogre::Vector3 size = entity ? entitySize(entity) : Ogre::Vector3::UNIT_SCALE;
    const float mass = infiniteMass ? 0.0f : size.x * size.y * size.z;
    btCollisionShape* shape = nullptr;
    btCollisionShape* owned = nullptr;
    if (entity)
        shape = getShape(shapeKey(entity->getMesh()->getName(), shapeType, noResponse, scale), entity, shapeType,
                         scale);
    else
        owned = shape = new btSphereShape(0.5f);
    return finishBody(object, shape, owned, mass, shapeType != SHAPE_TRIMESH, noResponse);
}

btRigidBody* PhysicsWorld::addMissileBody(PhysicalObject* missile, float x, float y, float z, bool noResponse)
{
    if (Ogre::Entity* entity = missile->getEntity())
        setPickable(entity);
    const float mass = x * y * z;
    std::string key = sixDigits(mass);
    if (noResponse)
        key += "noResponse";
    btCollisionShape* shape = findCachedShape(key);
    if (!shape)
    {
        shape = new btBoxShape(btVector3(x / 2.0f, y / 2.0f, z / 2.0f));
        shapeCache.push_back({key, shape});
    }
    return finishBody(missile, shape, nullptr, mass, true, noResponse);
}

btRigidBody* PhysicsWorld::finishBody(PhysicalObject* object, btCollisionShape* shape, btCollisionShape* ownedShape,
                                      float mass, bool computeInertia, bool noResponse)
{
    btVector3 inertia(0, 0, 0);
    if (computeInertia && mass > 0.0f)
        shape->calculateLocalInertia(mass, inertia);
    auto* motionState = new NodeMotionState(object->getSceneNode(), true);
    btRigidBody::btRigidBodyConstructionInfo info(mass, motionState, shape, inertia);
    auto* body = new btRigidBody(info);
    if (noResponse)
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    dynamicsWorld->addRigidBody(body);
    body->setUserPointer(static_cast<PhysicsObject*>(object));
    body->setActivationState(DISABLE_DEACTIVATION);
    bodyEntries.push_back({object, motionState, body, ownedShape});
    return body;
}

void PhysicsWorld::eraseBody(std::vector<BodyEntry>::iterator entry)
{
    if (entry->follows)
        --followerCount;
    dynamicsWorld->removeRigidBody(entry->body);
    delete entry->body;
    delete entry->motionState;
    deleteCollisionShape(entry->ownedShape);
    bodyEntries.erase(entry);
}

void PhysicsWorld::removeBody(PhysicalObject* object)
{
    auto entry = std::find_if(bodyEntries.begin(), bodyEntries.end(),
                              [object](const BodyEntry& e) { return e.object == object; });
    if (entry != bodyEntries.end())
        eraseBody(entry);
}

void PhysicsWorld::addCollisionObject(PhysicsObject* owner, btCollisionObject* object, btCollisionShape* ownedShape,
                                      int filterGroup)
{
    object->setActivationState(DISABLE_DEACTIVATION);
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object->setUserPointer(owner);
    const bool shield = (filterGroup & collisiongroups::SILENT_VOLUME) != 0;
    if (shield)
        shieldVolumes->add(object, filterGroup, -1);
    else
        dynamicsWorld->addCollisionObject(object, filterGroup, -1);
    volumeEntries.push_back({owner, object, ownedShape, shield});
}

void PhysicsWorld::forgetVolume(const VolumeEntry& entry)
{
    if (entry.shield)
        shieldVolumes->remove(entry.collisionObject);
    else
        dynamicsWorld->removeCollisionObject(entry.collisionObject);
}

btCollisionObject* PhysicsWorld::addVolume(PhysicsObject* volume, float x, float y, float z)
{
    auto* shape = new btBoxShape(btVector3(x / 2.0f, y / 2.0f, z / 2.0f));
    auto* object = new btCollisionObject();
    object->setCollisionShape(shape);
    // Far from everything until its owner places it.
    btTransform start;
    start.setIdentity();
    start.setOrigin(btVector3(10000 + std::rand() % 20000, 10000 + std::rand() % 20000, 10000 + std::rand() % 20000));
    object->setWorldTransform(start);
    addCollisionObject(volume, object, shape, btBroadphaseProxy::DefaultFilter);
    return object;
}

btCollisionObject* PhysicsWorld::addShieldVolume(PhysicsObject* shield, Ogre::Entity* entity, int shapeType)
{
    btCollisionShape* shape =
        getShape(shapeKey(entity ? entity->getMesh()->getName() : std::string(), shapeType, false, -1.0f), entity,
                 shapeType, -1.0f);
    auto* object = new btCollisionObject();
    object->setCollisionShape(shape);
    btTransform start;
    start.setIdentity();
    if (entity && entity->getParentSceneNode())
    {
        start.setOrigin(toBullet(entity->getParentSceneNode()->_getDerivedPosition()));
        start.setRotation(toBullet(entity->getParentSceneNode()->_getDerivedOrientation()));
    }
    object->setWorldTransform(start);
    // Filed with the shields, apart from the dynamics world: it pairs with nothing from its first moment
    // (its own ship, which it wraps, above all). Shots still find it: the rays that can stop on a shield
    // ask the shields too, and read the mask, which stays open.
    addCollisionObject(shield, object, nullptr, btBroadphaseProxy::DefaultFilter | collisiongroups::SILENT_VOLUME);
    return object;
}

void PhysicsWorld::removeVolume(PhysicsObject* volume)
{
    auto entry = std::find_if(volumeEntries.begin(), volumeEntries.end(),
                              [volume](const VolumeEntry& e) { return e.volume == volume; });
    if (entry == volumeEntries.end())
        return;
    forgetVolume(*entry);
    delete entry->collisionObject;
    deleteCollisionShape(entry->ownedShape);
    volumeEntries.erase(entry);
}

void PhysicsWorld::setKeepsSpin(PhysicalObject* object, bool keepsSpin)
{
    for (BodyEntry& entry : bodyEntries)
        if (entry.object == object)
        {
            if (entry.follows == keepsSpin)
                followerCount += keepsSpin ? -1 : 1;
            entry.follows = !keepsSpin;
            entry.motionState->setKeepsSpin(keepsSpin);
            return;
        }
}

void PhysicsWorld::step(float seconds)
{
    const double cpuBegin = threadCpuSeconds();
    stepTime = seconds;
    placeFollowers();
    dynamicsWorld->stepSimulation(seconds, MAX_SUB_STEPS, FIXED_STEP);
    if (debugMode)
    {
        dynamicsWorld->debugDrawWorld();
        shieldVolumes->getWorld()->debugDrawWorld();
        debugDrawer->setDebugMode(debugMode);
        debugDrawer->step();
    }
    dynamicsWorld->closingPass();

    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() < 0.0f)
            {
                dispatchContact(ownerOf(manifold->getBody0()), ownerOf(manifold->getBody1()),
                                toOgre(point.getPositionWorldOnA()));
                break;
            }
        }
    }

    stopFollowerSpin();
    stepCpuSeconds += threadCpuSeconds() - cpuBegin;
}

// Bodies that follow their nodes are rare (ships in a gate, flying missiles): a battle of thousands of
// bodies should not pay two walks over every body a frame to find none.
void PhysicsWorld::placeFollowers()
{
    if (followerCount == 0)
        return;
    for (BodyEntry& entry : bodyEntries)
    {
        if (!entry.follows)
            continue;
        Ogre::SceneNode* node = entry.object->getSceneNode();
        if (!node)
            continue;
        btTransform transform;
        transform.setOrigin(toBullet(node->_getDerivedPosition()));
        transform.setRotation(toBullet(node->_getDerivedOrientation()));
        entry.body->setWorldTransform(transform);
        entry.motionState->setWorldTransform(transform);
    }
}

void PhysicsWorld::stopFollowerSpin()
{
    if (followerCount == 0)
        return;
    for (BodyEntry& entry : bodyEntries)
        if (entry.follows)
            entry.body->setAngularVelocity(btVector3(0, 0, 0));
}

void PhysicsWorld::toggleDebugDrawing()
{
    const bool wasOn = debugMode != 0;
    debugMode = wasOn ? 0 : 1;
    if (wasOn)
    {
        dynamicsWorld->debugDrawWorld();
        shieldVolumes->getWorld()->debugDrawWorld();
    }
    debugDrawer->setDebugMode(debugMode);
    // With the mode off the drawer collected nothing new worth keeping: one step clears the lines.
    if (wasOn)
    {
        debugDrawer->step();
        debugDrawer->step();
    }
}

size_t PhysicsWorld::getDebugLineCount() const
{
    return debugDrawer->lineCount();
}

// ---------------------------------------------------------------------------------------------------
// Contact dispatch. The outcome of a pair never depends on which body Bullet lists first.

void PhysicsWorld::dispatchContact(PhysicsObject* a, PhysicsObject* b, const Ogre::Vector3& point)
{
    if (!a || !b)
        return;
    if (a->kind == PHYSICS_KIND_VOLUME && b->kind == PHYSICS_KIND_VOLUME)
        return;
    if (a->kind == PHYSICS_KIND_VOLUME)
    {
        static_cast<CollisionObject*>(a)->onContact(static_cast<PhysicalObject*>(b));
        return;
    }
    if (b->kind == PHYSICS_KIND_VOLUME)
    {
        static_cast<CollisionObject*>(b)->onContact(static_cast<PhysicalObject*>(a));
        return;
    }
    dispatchObjects(static_cast<PhysicalObject*>(a), static_cast<PhysicalObject*>(b));
}

void PhysicsWorld::dispatchObjects(PhysicalObject* a, PhysicalObject* b)
{
    const int ta = a->getType();
    const int tb = b->getType();
    if (ta == OBJECT_MISSILE || tb == OBJECT_MISSILE)
    {
        if (ta == OBJECT_MISSILE && tb == OBJECT_MISSILE)
        {
            auto* first = dynamic_cast<Missile*>(a);
            auto* second = dynamic_cast<Missile*>(b);
            if (first && second)
                first->onMissileContact(second);
        }
        else if (ta == OBJECT_MISSILE)
            dispatchMissile(a, b);
        else
            dispatchMissile(b, a);
    }
    else if (ta == OBJECT_SUN || tb == OBJECT_SUN)
        dispatchSun(ta == OBJECT_SUN ? a : b, ta == OBJECT_SUN ? b : a);
    else if (ta == OBJECT_SHIP || tb == OBJECT_SHIP)
        dispatchShip(ta == OBJECT_SHIP ? a : b, ta == OBJECT_SHIP ? b : a);
    else if (ta == OBJECT_CARGO_POD || tb == OBJECT_CARGO_POD)
        dispatchCargoPod(ta == OBJECT_CARGO_POD ? a : b, ta == OBJECT_CARGO_POD ? b : a);
}

void PhysicsWorld::dispatchSun(PhysicalObject* sun, PhysicalObject* other)
{
    // A ship burns at its own (harsher) rate; a pod at the sun's.
    if (other->getType() == OBJECT_SHIP)
        other->applyDamage(SUN_DAMAGE_TO_SHIP, sun->getPosition());
    else if (other->getType() == OBJECT_CARGO_POD)
        other->applyDamage(SUN_DAMAGE_TO_POD, sun->getPosition());
}

void PhysicsWorld::dispatchShip(PhysicalObject* ship, PhysicalObject* other)
{
    switch (other->getType())
    {
    case OBJECT_SHIP:
        bump(ship, other);
        bump(other, ship);
        break;
    case OBJECT_PLANET:
        break;
    default:
        bump(ship, other);
        break;
    }
}

void PhysicsWorld::dispatchCargoPod(PhysicalObject* pod, PhysicalObject* other)
{
    if (other->getType() == OBJECT_STATION)
        deliverCargo(other, pod);
}

void PhysicsWorld::dispatchMissile(PhysicalObject* missile, PhysicalObject* other)
{
    switch (other->getType())
    {
    case OBJECT_SUN:
    case OBJECT_OTHER:
    case OBJECT_SUN_KEEP:
        missile->onDestroyed();
        break;
    default:
        missileImpact(missile, other);
        break;
    }
}

void PhysicsWorld::bump(PhysicalObject* ship, PhysicalObject* other)
{
    auto* touching = dynamic_cast<Ship*>(ship);
    if (other && touching)
        touching->onCollision(other);
}

void PhysicsWorld::missileImpact(PhysicalObject* missileObject, PhysicalObject* target)
{
    auto* missile = dynamic_cast<Missile*>(missileObject);
    if (!missile || target == missile->getLauncher())
        return;
    target->takeDamage(missile->getDamage(), missile->getLauncher(), missile->getPosition(),
                       missile->getOrientation(), missile->getTarget());
    if (missile->getWeaponPush() > 0.0f)
        target->applyPush(-missile->getWeaponPush(), missile->getOrientation(), missile->getPosition());
    missile->onDestroyed();
}

void PhysicsWorld::deliverCargo(PhysicalObject* stationObject, PhysicalObject* podObject)
{
    auto* station = dynamic_cast<Station*>(stationObject);
    auto* pod = dynamic_cast<CargoPod*>(podObject);
    if (!station || !pod || station->getStationClass() != STATION_TRANSFER_PLATFORM || pod->isEmpty())
        return;
    // The platform hands the load to its base; without a base the load stays in the pod.
    station->receiveCargo(pod->getCargoBay());
}

// ---------------------------------------------------------------------------------------------------
// Ray queries.

namespace {

struct Candidate
{
    PhysicsObject* owner = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

// The closest hit on an object the filter accepts. Bullet shortens the ray at each closer hit and never
// tests the objects the filter turns away (volumes, the shooter's own hull), where a list of
// every hit paid for each of them along the whole segment and filled growing arrays on every call.
template <typename Filter>
struct FilteredClosestRay : btCollisionWorld::ClosestRayResultCallback
{
    FilteredClosestRay(const btVector3& from, const btVector3& to, Filter accept)
        : ClosestRayResultCallback(from, to), accept(accept)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (!ClosestRayResultCallback::needsCollision(proxy))
            return false;
        PhysicsObject* owner = ownerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return owner && accept(owner);
    }
    Filter accept;
};

// The worlds a ray asks: the dynamics world, and the shields when the ray can stop on one (null when not).
struct RayWorlds
{
    btCollisionWorld* dynamics;
    const ShieldVolumes* shields;
};

// One callback serves both worlds: it takes a hit only nearer than the nearest so far, so a shield and a
// body at one distance leave the body. The walk stops at the nearest hit instead of testing every object
// along the whole segment, with the answer Bullet's own walk gives.
void castRay(const RayWorlds& worlds, const btVector3& from, const btVector3& to,
             btCollisionWorld::ClosestRayResultCallback& callback)
{
    btCollisionWorld* asked[2] = {worlds.dynamics, nullptr};
    int count = 1;
    if (worlds.shields && worlds.shields->size() > 0)
        asked[count++] = worlds.shields->getWorld();
    // A short ray (a shot's sweep covers one frame of its flight) opens few boxes, and there Bullet's own
    // walk costs about half of the nearest-first one, whose setup and bookkeeping only pay off along a
    // long ray that passes many objects behind its hit. Both give the same answer.
    thread_local NearestRayCaster caster;
    if ((to - from).length2() < SHORT_RAY * SHORT_RAY)
        caster.castInOrder(asked, count, from, to, callback);
    else
        caster.cast(asked, count, from, to, callback);
}

// Nearest of the hits that pass the filter, by distance from the ray's start.
template <typename Filter>
bool nearestHit(const RayWorlds& worlds, const btVector3& from, const btVector3& to, Filter accept, Candidate& out)
{
    FilteredClosestRay<Filter> closest(from, to, accept);
    castRay(worlds, from, to, closest);
    if (!closest.hasHit())
        return false;
    out = {ownerOf(closest.m_collisionObject), closest.m_hitPointWorld, closest.m_hitNormalWorld};
    return true;
}

} // namespace

PhysicalObject* PhysicsWorld::rayTestNearestObject(const Ogre::Vector3& from, const Ogre::Vector3& to,
                                                   Ogre::Vector3& hitPoint, Ogre::Vector3& hitNormal,
                                                   PhysicalObject* excluded)
{
    Candidate hit;
    // Objects alone: a shield (a volume) never stops this ray, so the shields are not asked.
    auto accept = [excluded](PhysicsObject* o) { return o->kind == PHYSICS_KIND_OBJECT && o != excluded; };
    if (!nearestHit({dynamicsWorld, nullptr}, toBullet(from), toBullet(to), accept, hit))
        return nullptr;
    hitPoint = toOgre(hit.point);
    hitNormal = toOgre(hit.normal);
    return static_cast<PhysicalObject*>(hit.owner);
}

PhysicalObject* PhysicsWorld::rayTestClosest(const Ogre::Vector3& from, const Ogre::Vector3& to,
                                             Ogre::Vector3& hitPoint, Ogre::Vector3& hitNormal,
                                             PhysicalObject* excluded)
{
    btCollisionWorld::ClosestRayResultCallback closest(toBullet(from), toBullet(to));
    castRay({dynamicsWorld, shieldVolumes}, toBullet(from), toBullet(to), closest);
    if (!closest.hasHit())
        return nullptr;
    PhysicalObject* object = asPhysical(ownerOf(closest.m_collisionObject));
    if (!object || object == excluded)
        return nullptr;
    hitPoint = toOgre(closest.m_hitPointWorld);
    hitNormal = toOgre(closest.m_hitNormalWorld);
    return object;
}

PhysicalObject* PhysicsWorld::sweepTest(const Ogre::Vector3& from, const Ogre::Vector3& to, Ogre::Vector3& hitPoint,
                                        Ogre::Vector3& hitNormal, PhysicalObject* excluded, bool& stopped)
{
    btCollisionWorld::ClosestRayResultCallback closest(toBullet(from), toBullet(to));
    castRay({dynamicsWorld, shieldVolumes}, toBullet(from), toBullet(to), closest);
    if (!closest.hasHit())
        return nullptr;
    PhysicsObject* owner = ownerOf(closest.m_collisionObject);
    hitPoint = toOgre(closest.m_hitPointWorld);
    hitNormal = toOgre(closest.m_hitNormalWorld);
    stopped = owner && owner->blocksProjectiles();
    PhysicalObject* object = asPhysical(owner);
    if (!object)
        return nullptr;
    if (object == excluded)
    {
        stopped = false;
        return nullptr;
    }
    return object;
}

PhysicsObject* PhysicsWorld::closestBlocker(const Ogre::Vector3& from, const Ogre::Vector3& to)
{
    btCollisionWorld::ClosestRayResultCallback closest(toBullet(from), toBullet(to));
    castRay({dynamicsWorld, shieldVolumes}, toBullet(from), toBullet(to), closest);
    return closest.hasHit() ? ownerOf(closest.m_collisionObject) : nullptr;
}

PhysicalObject* PhysicsWorld::rayTestBeam(const Ogre::Vector3& from, const Ogre::Vector3& to, Ogre::Vector3& hitPoint,
                                          Ogre::Vector3& hitNormal, PhysicalObject* excluded, bool& hit)
{
    Candidate nearest;
    auto accept = [excluded](PhysicsObject* o) { return o->blocksProjectiles() && o != excluded; };
    if (!nearestHit({dynamicsWorld, shieldVolumes}, toBullet(from), toBullet(to), accept, nearest))
        return nullptr;
    hit = true;
    hitPoint = toOgre(nearest.point);
    hitNormal = toOgre(nearest.normal);
    return asPhysical(nearest.owner);
}
