// Our bridge between OGRE meshes and Bullet: shapes from mesh vertices, a motion state that keeps a
// rigid body and a scene node together, and a drawer that shows the physics shapes as lines.
#pragma once
#include <vector>

#include <LinearMath/btIDebugDraw.h>
#include <LinearMath/btMotionState.h>
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

class btBvhTriangleMeshShape;
class btConvexHullShape;
class btTriangleMesh;
namespace Ogre { class Entity; class ManualObject; class Mesh; class SceneNode; class SceneManager; }

inline btVector3 toBullet(const Ogre::Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBullet(const Ogre::Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Ogre::Vector3 toOgre(const btVector3& v) { return Ogre::Vector3(v.x(), v.y(), v.z()); }
inline Ogre::Quaternion toOgre(const btQuaternion& q) { return Ogre::Quaternion(q.w(), q.x(), q.y(), q.z()); }

// Reads a mesh's positions (and triangles) once; every shape it makes is new and owned by the caller.
class MeshShapeBuilder
{
public:
    explicit MeshShapeBuilder(const Ogre::Entity* entity);
    explicit MeshShapeBuilder(const Ogre::Mesh* mesh);

    const std::vector<btVector3>& vertices() const { return mVertices; }
    const std::vector<unsigned>& indices() const { return mIndices; }

    // Hull of every vertex; null when the mesh has none.
    btConvexHullShape* createConvexHull() const;
    // The same hull thinned to its outline points, for cheaper contacts.
    btConvexHullShape* createReducedConvexHull() const;
    // A static triangle mesh; the triangle store it needs is owned by the shape (see
    // deleteTriangleMeshShape). Null when the mesh has no triangles.
    btBvhTriangleMeshShape* createTriangleMesh() const;

private:
    void read(const Ogre::Mesh* mesh);
    std::vector<btVector3> mVertices;
    std::vector<unsigned> mIndices;
};

// A triangle mesh shape made above keeps its triangle store as its user pointer; this frees both.
void deleteTriangleMeshShape(btBvhTriangleMeshShape* shape);
// Frees any collision shape, including the triangle store of our triangle-mesh shapes.
class btCollisionShape;
void deleteCollisionShape(btCollisionShape* shape);

// Binds a rigid body to a scene node. With keeps-spin set, every transform the physics writes moves
// the node; with it clear the node leads and the body is set from it by the physics world.
class NodeMotionState : public btMotionState
{
public:
    NodeMotionState(Ogre::SceneNode* node, bool keepsSpin);

    void getWorldTransform(btTransform& transform) const override { transform = mTransform; }
    void setWorldTransform(const btTransform& transform) override;

    void setKeepsSpin(bool keepsSpin) { mKeepsSpin = keepsSpin; }
    bool keepsSpin() const { return mKeepsSpin; }
    // The node went away before the body (gate transit, shut-down): stop writing to it.
    void setNode(Ogre::SceneNode* node) { mNode = node; }
    Ogre::SceneNode* node() const { return mNode; }

private:
    Ogre::SceneNode* mNode;
    btTransform mTransform;
    bool mKeepsSpin;
};

// Collects the lines Bullet draws into one manual object under a scene node.
class PhysicsDebugDrawer : public btIDebugDraw
{
public:
    PhysicsDebugDrawer(Ogre::SceneManager* sceneManager, Ogre::SceneNode* parent);
    ~PhysicsDebugDrawer() override;

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override;
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int lifeTime,
                          const btVector3& colour) override;
    void reportErrorWarning(const char* warning) override;
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mDebugMode = mode; }
    int getDebugMode() const override { return mDebugMode; }

    // Shows the lines drawn since the last step and starts collecting anew.
    void step();
    size_t lineCount() const { return mShownLines; }

private:
    struct Line { btVector3 from, to, colour; };
    Ogre::SceneManager* mSceneManager;
    Ogre::SceneNode* mNode;
    Ogre::ManualObject* mLines;
    std::vector<Line> mPending;
    size_t mShownLines = 0;
    int mDebugMode = 0;
};
