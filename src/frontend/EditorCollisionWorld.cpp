/*
 * Turns editor objects into Bullet collision objects and reads the contacts back as marks on those
 * objects. addObject and setScale take hulls from a cache keyed by mesh name and scale, so bodies
 * borrow shapes and the cache owns them. Each update copies node transforms into the bodies,
 * clears the old marks, runs detection and then marks through the user pointer stored in each
 * body. An object must therefore be removed here before it or its node goes away.
 */
#include "frontend/EditorCollisionWorld.h"

#include <BulletCollision/BroadphaseCollision/btSimpleBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreSceneNode.h>

#include "common/Log.h"
#include "common/SceneQueries.h"
#include "frontend/EditorObject.h"
#include "platform/MeshToPhysics.h"

EditorCollisionWorld::EditorCollisionWorld(Ogre::SceneManager*)
    : configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      broadphase(std::make_unique<btSimpleBroadphase>(MAX_BODIES)),
      world(std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), configuration.get()))
{
}

EditorCollisionWorld::~EditorCollisionWorld()
{
    // Bodies go first, while the world can still release their broadphase proxies and contacts.
    for (Body& record : bodies)
    {
        world->removeCollisionObject(record.body);
        delete record.body;
    }
    bodies.clear();
    // The world holds raw pointers to the other three, so it is destroyed before them, and the
    // shapes last of all.
    world.reset();
    broadphase.reset();
    dispatcher.reset();
    configuration.reset();
    for (Shape& record : shapeCache)
        delete record.shape;
}

btConvexHullShape* EditorCollisionWorld::findOrBuildShape(Object* object, float scale)
{
    const std::string& meshName = object->entity->getMesh()->getName();
    const Shape* sameMesh = nullptr;
    for (const Shape& record : shapeCache)
        if (record.meshName == meshName)
        {
            // Exact float comparison: the same scale value shares a hull, a slightly different one
            // gets its own.
            if (record.scale == scale)
                return record.shape;
            if (!sameMesh)
                sameMesh = &record;
        }

    // A new hull: the points of the same mesh's hull at another size when there is one, else the mesh's.
    btConvexHullShape* shape = nullptr;
    // The unscaled points are copied, so scales don't multiply: a hull cached at 1.2 and requested
    // at 3 becomes 3, not 3.6.
    if (sameMesh)
        shape = new btConvexHullShape(&sameMesh->shape->getUnscaledPoints()->x(), sameMesh->shape->getNumPoints());
    else
        shape = MeshShapeBuilder(object->entity).createConvexHull();
    if (!shape)
    {
        // A single point stands in for the missing hull, so callers always get a shape; it is
        // cached like the others.
        logMessage("Battle editor: the mesh \"" + meshName + "\" has no vertices; it overlaps nothing");
        shape = new btConvexHullShape();
        shape->addPoint(btVector3(0, 0, 0));
    }
    // Hulls hold their exact size: touching objects do not overlap.
    shape->setMargin(0.0f);
    shape->setLocalScaling(btVector3(scale, scale, scale));
    // This may move the cache's records, so sameMesh must not be used after it.
    shapeCache.push_back(Shape{meshName, scale, shape});
    return shape;
}

btCollisionObject* EditorCollisionWorld::addObject(Object* object)
{
    setPickable(object->entity);
    btConvexHullShape* shape = findOrBuildShape(object, DEFAULT_HULL_SCALE);

    auto* body = new btCollisionObject();
    btTransform transform;
    transform.setIdentity();
    // Only the position is set here; the node's rotation arrives with the next update.
    transform.setOrigin(toBullet(object->node->_getDerivedPosition()));
    body->setWorldTransform(transform);
    body->setCollisionShape(shape);
    body->setUserPointer(object);
    // Bullet skips pairs in which both bodies are inactive, so bodies must not fall asleep.
    body->setActivationState(DISABLE_DEACTIVATION);
    world->addCollisionObject(body, 1, btBroadphaseProxy::AllFilter);
    bodies.push_back(Body{object, body, shape});
    return body;
}

namespace {
template <class Records> auto lastRecordOf(Records& bodies, const Object* object)
{
    // A reverse iterator's base lies one past its element, hence std::next: for index 1 of three,
    // base gives 2 and next gives 1.
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it)
        if (it->object == object)
            return std::next(it).base();
    return bodies.end();
}
} // namespace

void EditorCollisionWorld::removeObject(Object* object)
{
    auto record = lastRecordOf(bodies, object);
    if (record == bodies.end())
        return;
    world->removeCollisionObject(record->body);
    delete record->body;
    bodies.erase(record);
}

void EditorCollisionWorld::setScale(Object* object, float scale)
{
    auto record = lastRecordOf(bodies, object);
    if (record == bodies.end() || !object->entity)
        return;
    btConvexHullShape* shape = findOrBuildShape(object, scale);
    // The cache returned the hull already in use, so the body can stay in the world untouched.
    if (shape == record->shape)
        return;
    // A body changes its shape outside the world, so the broadphase sees its new bounds.
    world->removeCollisionObject(record->body);
    record->body->setCollisionShape(shape);
    record->shape = shape;
    world->addCollisionObject(record->body, 1, btBroadphaseProxy::AllFilter);
}

const btConvexHullShape* EditorCollisionWorld::shapeOf(const Object* object) const
{
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it)
        if (it->object == object)
            return it->shape;
    return nullptr;
}

void EditorCollisionWorld::update(float)
{
    for (Body& record : bodies)
    {
        Ogre::SceneNode* node = record.object->node;
        if (node)
        {
            btTransform transform(toBullet(node->_getDerivedOrientation()), toBullet(node->_getDerivedPosition()));
            record.body->setWorldTransform(transform);
        }
        // Clearing comes before detection, so a mark lasts only while the overlap does.
        record.object->clearTooClose();
    }
    world->performDiscreteCollisionDetection();

    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        for (int j = 0; j < manifold->getNumContacts(); ++j)
        {
            // Manifolds also keep points that merely touch or are close; only a negative distance
            // is penetration, and one such point settles the pair.
            if (manifold->getContactPoint(j).getDistance() >= 0.0f)
                continue;
            auto* first = static_cast<Object*>(manifold->getBody0()->getUserPointer());
            auto* second = static_cast<Object*>(manifold->getBody1()->getUserPointer());
            // Only the second object is told to move apart, so one of the two stays put.
            first->markTooClose(false, second);
            second->markTooClose(true, first);
            break;
        }
    }
}
