// Finds the battle editor's objects that are placed too close together: one collision body per object,
// no dynamics. Every frame the bodies are moved to their nodes, one discrete pass runs, and both objects
// of every pair that interpenetrates are marked (red in the editor; such a map cannot be played).
#pragma once
#include <memory>
#include <string>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionWorld;
class btConvexHullShape;
class btDefaultCollisionConfiguration;
class Object;
namespace Ogre { class SceneManager; }

class EditorCollisionWorld
{
public:
    // Hulls are this much larger than their meshes, so objects keep some room between them.
    static constexpr float DEFAULT_HULL_SCALE = 1.2f;
    // The broadphase's room for bodies.
    static constexpr unsigned short MAX_BODIES = 16384;

    explicit EditorCollisionWorld(Ogre::SceneManager* sceneManager);
    ~EditorCollisionWorld();
    EditorCollisionWorld(const EditorCollisionWorld&) = delete;
    EditorCollisionWorld& operator=(const EditorCollisionWorld&) = delete;

    // The object's entity and node must exist. Makes the entity pickable and registers a body at the
    // node's position with the hull of the entity's mesh, enlarged DEFAULT_HULL_SCALE times.
    btCollisionObject* addObject(Object* object);
    // Nothing when the object has no body.
    void removeObject(Object* object);
    // The object's hull becomes its mesh scaled s times (a sun's or planet's size). Other objects of the
    // same mesh keep theirs: hulls are shared by mesh and scale. Nothing when the object has no body.
    void setScale(Object* object, float scale);
    // Moves every body to its node, clears every mark, runs one discrete pass and marks both objects of
    // each penetrating pair. The frame time is not used.
    void update(float seconds);

    // For tests and the benchmark.
    std::size_t bodyCount() const { return bodies.size(); }
    std::size_t shapeCount() const { return shapeCache.size(); }
    const btConvexHullShape* shapeOf(const Object* object) const;

private:
    struct Body
    {
        Object* object;
        btCollisionObject* body;
        btConvexHullShape* shape;
    };
    struct Shape
    {
        std::string meshName;
        float scale;
        btConvexHullShape* shape;
    };
    btConvexHullShape* findOrBuildShape(Object* object, float scale);

    std::vector<Body> bodies;
    std::vector<Shape> shapeCache;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btCollisionWorld> world;
};
