/*
 * Turns OGRE meshes into Bullet collision shapes and keeps physics and scene nodes in step. A
 * MeshShapeBuilder copies positions and triangle indices out of the hardware buffers when it is
 * constructed, and its create methods then work from those two arrays alone. Triangle mesh shapes
 * need a separate triangle store, which travels as the shape's user pointer, so they have to be
 * freed through the delete functions here. The debug drawer gathers lines between calls to step,
 * which turns them into one visible object.
 */
#include "platform/MeshToPhysics.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <OgreEntity.h>
#include <OgreHardwareBuffer.h>
#include <OgreLogManager.h>
#include <OgreManualObject.h>
#include <OgreMesh.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubMesh.h>

namespace {

// Appends to the output, so earlier positions keep their indices. Null data, as for a mesh without
// shared vertices, or data without a position element adds nothing.
void readPositions(const Ogre::VertexData* data, std::vector<btVector3>& out)
{
    if (!data)
        return;
    const Ogre::VertexElement* element =
        data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    if (!element)
        return;
    Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(element->getSource());
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    // Vertex data may begin partway into its buffer: with vertexStart 10 and 32-byte vertices,
    // reading starts at byte 320.
    const auto* base = static_cast<const unsigned char*>(lock.pData) + data->vertexStart * buffer->getVertexSize();
    for (size_t i = 0; i < data->vertexCount; ++i)
    {
        float* position = nullptr;
        // The position need not come first in a vertex; this call adds the element's own offset to
        // the vertex's address.
        element->baseVertexPointerToElement(const_cast<unsigned char*>(base + i * buffer->getVertexSize()),
                                            &position);
        out.emplace_back(position[0], position[1], position[2]);
    }
}

void readIndices(const Ogre::IndexData* data, unsigned offset, std::vector<unsigned>& out)
{
    if (!data || data->indexCount == 0 || !data->indexBuffer)
        return;
    Ogre::HardwareIndexBufferSharedPtr buffer = data->indexBuffer;
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    // Indices are stored as 16 or 32 bits, and reading them at the wrong width would give wrong
    // vertices.
    const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
    for (size_t i = data->indexStart; i < data->indexStart + data->indexCount; ++i)
    {
        const unsigned index = wide ? static_cast<const uint32_t*>(lock.pData)[i]
                                    : static_cast<const uint16_t*>(lock.pData)[i];
        out.push_back(index + offset);
    }
}

} // namespace

MeshShapeBuilder::MeshShapeBuilder(const Ogre::Entity* entity)
{
    if (entity)
        read(entity->getMesh().get());
}

MeshShapeBuilder::MeshShapeBuilder(const Ogre::Mesh* mesh)
{
    if (mesh)
        read(mesh);
}

void MeshShapeBuilder::read(const Ogre::Mesh* mesh)
{
    // Shared vertex data is read once; submeshes with their own data append theirs and offset their indices.
    const unsigned sharedStart = 0;
    readPositions(mesh->sharedVertexData, mVertices);
    for (unsigned short i = 0; i < mesh->getNumSubMeshes(); ++i)
    {
        const Ogre::SubMesh* sub = mesh->getSubMesh(i);
        // Strips, fans and lines are left out because their indices don't form separate groups of
        // three.
        if (sub->operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST)
            continue;
        if (sub->useSharedVertices)
        {
            readIndices(sub->indexData, sharedStart, mIndices);
        }
        else
        {
            // Must be taken before the submesh's positions are appended. With 100 vertices already
            // read, the submesh's index 3 becomes 103.
            const unsigned offset = static_cast<unsigned>(mVertices.size());
            readPositions(sub->vertexData, mVertices);
            readIndices(sub->indexData, offset, mIndices);
        }
    }
    // A triangle list must come in threes; a truncated tail would index past the triangles.
    mIndices.resize(mIndices.size() - mIndices.size() % 3);
}

btConvexHullShape* MeshShapeBuilder::createConvexHull() const
{
    if (mVertices.empty())
        return nullptr;
    auto* hull = new btConvexHullShape();
    // Passing false puts off the bounding box update, so it is computed once after the loop and
    // not for each point.
    for (const btVector3& v : mVertices)
        hull->addPoint(v, false);
    hull->recalcLocalAabb();
    return hull;
}

btConvexHullShape* MeshShapeBuilder::createReducedConvexHull() const
{
    btConvexHullShape* full = createConvexHull();
    if (!full)
        return nullptr;
    btShapeHull reducer(full);
    // Needs the full hull alive while it samples it, so that hull is deleted only after the
    // reduced points have been copied.
    reducer.buildHull(full->getMargin());
    auto* reduced = new btConvexHullShape();
    for (int i = 0; i < reducer.numVertices(); ++i)
        reduced->addPoint(reducer.getVertexPointer()[i], false);
    reduced->recalcLocalAabb();
    delete full;
    // When the reduction yields no points, the full hull is built again, since the first one has
    // already been freed.
    if (reduced->getNumPoints() == 0)
    {
        delete reduced;
        return createConvexHull();
    }
    return reduced;
}

btBvhTriangleMeshShape* MeshShapeBuilder::createTriangleMesh() const
{
    if (mIndices.empty())
        return nullptr;
    // 32-bit indices and three-component vertices.
    auto* triangles = new btTriangleMesh(true, false);
    for (size_t i = 0; i + 2 < mIndices.size(); i += 3)
    {
        // A triangle that names a vertex which was never read is dropped, and the rest of the mesh
        // is kept.
        if (mIndices[i] >= mVertices.size() || mIndices[i + 1] >= mVertices.size() ||
            mIndices[i + 2] >= mVertices.size())
            continue;
        triangles->addTriangle(mVertices[mIndices[i]], mVertices[mIndices[i + 1]], mVertices[mIndices[i + 2]]);
    }
    if (triangles->getNumTriangles() == 0)
    {
        delete triangles;
        return nullptr;
    }
    // The shape refers to the triangle store without copying or owning it, so the store must
    // outlive the shape. The user pointer is how deleteTriangleMeshShape finds it again.
    auto* shape = new btBvhTriangleMeshShape(triangles, true);
    shape->setUserPointer(triangles);
    return shape;
}

void deleteTriangleMeshShape(btBvhTriangleMeshShape* shape)
{
    if (!shape)
        return;
    // Fetched before the shape is deleted, because the pointer is kept in the shape.
    auto* triangles = static_cast<btTriangleMesh*>(shape->getUserPointer());
    delete shape;
    delete triangles;
}

void deleteCollisionShape(btCollisionShape* shape)
{
    if (!shape)
        return;
    // The cast relies on shapes of this type coming from createTriangleMesh, so that their user
    // pointer is a triangle store or null.
    if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        deleteTriangleMeshShape(static_cast<btBvhTriangleMeshShape*>(shape));
    else
        delete shape;
}

NodeMotionState::NodeMotionState(Ogre::SceneNode* node, bool keepsSpin) : mNode(node), mKeepsSpin(keepsSpin)
{
    // Gives a body without a node a defined starting transform; Bullet's default constructor
    // leaves it unset.
    mTransform.setIdentity();
    if (node)
    {
        mTransform.setOrigin(toBullet(node->_getDerivedPosition()));
        mTransform.setRotation(toBullet(node->_getDerivedOrientation()));
    }
}

void NodeMotionState::setWorldTransform(const btTransform& transform)
{
    // Stored even when the node is not moved, so getWorldTransform returns the latest transform in
    // either mode.
    mTransform = transform;
    if (!mNode || !mKeepsSpin)
        return;
    mNode->setOrientation(toOgre(transform.getRotation()));
    mNode->setPosition(toOgre(transform.getOrigin()));
}

PhysicsDebugDrawer::PhysicsDebugDrawer(Ogre::SceneManager* sceneManager, Ogre::SceneNode* parent)
    : mSceneManager(sceneManager), mNode(parent->createChildSceneNode()), mLines(sceneManager->createManualObject())
{
    mLines->setDynamic(true);
    mLines->setCastShadows(false);
    mNode->attachObject(mLines);
}

PhysicsDebugDrawer::~PhysicsDebugDrawer()
{
    // The line object is detached before it is destroyed, and the node leaves its parent before it
    // is destroyed, so neither is still referred to when it goes.
    mNode->detachAllObjects();
    mSceneManager->destroyManualObject(mLines);
    if (mNode->getParent())
        mNode->getParent()->removeChild(mNode);
    mSceneManager->destroySceneNode(mNode);
}

void PhysicsDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& colour)
{
    mPending.push_back({from, to, colour});
}

void PhysicsDebugDrawer::drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance,
                                          int, const btVector3& colour)
{
    // Drawn along the normal, as long as the distance: from (1, 2, 3) with normal (0, 1, 0) and
    // distance 0.5, the line ends at (1, 2.5, 3).
    drawLine(point, point + normal * distance, colour);
}

void PhysicsDebugDrawer::reportErrorWarning(const char* warning)
{
    Ogre::LogManager::getSingleton().logMessage(std::string("Physics: ") + warning);
}

void PhysicsDebugDrawer::step()
{
    // Cleared even when nothing is pending, so old lines disappear. Twelve pending lines become 24
    // vertices, and lineCount then returns 12 until the next step.
    mLines->clear();
    mShownLines = mPending.size();
    if (!mPending.empty())
    {
        mLines->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_LINE_LIST);
        for (const Line& line : mPending)
        {
            const Ogre::ColourValue colour(line.colour.x(), line.colour.y(), line.colour.z());
            mLines->position(toOgre(line.from));
            mLines->colour(colour);
            mLines->position(toOgre(line.to));
            mLines->colour(colour);
        }
        mLines->end();
    }
    mPending.clear();
}
