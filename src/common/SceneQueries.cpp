/*
 * Helpers over an Ogre scene: lookups by name, removal of nodes with their objects, mouse picking,
 * and copying a mesh into plain arrays. Lookups test that a name exists before fetching it, and
 * report a miss through logSkippedOnce with a neutral result instead of an exception. The destroy
 * functions share destroyNode, which frees the node before the object that hung on it. Picking
 * turns viewport positions from 0 to 1 into camera rays, and setPickable and setUnpickable set the
 * flags that a query's mask is compared with. extractMeshData sizes its arrays in one pass over
 * the sub-meshes and fills them in a second.
 */
#include "common/SceneQueries.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwareBuffer.h>
#include <OgreManualObject.h>
#include <OgreMesh.h>
#include <OgreRenderTarget.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSceneQuery.h>
#include <OgreSubMesh.h>
#include <CEGUI/CEGUI.h>

#include "common/Log.h"

#include <set>

namespace {

// A stale name tends to come back every frame (an object already removed): the log says it once.
void logSkippedOnce(const char* what, const std::string& name, const char* why)
{
    // Kept for the whole run and keyed by the full line, so the same name skipped for another
    // reason is still logged.
    static std::set<std::string> logged;
    std::string line = std::string(what) + " \"" + name + "\" skipped: " + why;
    if (logged.insert(line).second)
        logMessage(line);
}

} // namespace

int getNodeTypeCode(Ogre::SceneManager* sceneManager, const std::string& nodeName)
{
    if (nodeName == "NONE" || !sceneManager)
        return -1;
    if (!sceneManager->hasSceneNode(nodeName))
    {
        logSkippedOnce("Scene node", nodeName, "it is not in the scene (type code -1)");
        return -1;
    }
    const Ogre::Any& value = sceneManager->getSceneNode(nodeName)->getUserObjectBindings().getUserAny();
    // A node whose user value was never set holds an empty Any, whose type is not int either, so
    // this one test covers both cases and keeps the cast below from throwing.
    if (value.type() != typeid(int))
    {
        logSkippedOnce("Scene node", nodeName, "it carries no type code (type code -1)");
        return -1;
    }
    return Ogre::any_cast<int>(value);
}

Ogre::Vector3 getEntitySize(const std::string& entityName, Ogre::SceneManager* sceneManager)
{
    if (!sceneManager)
        return Ogre::Vector3::ZERO;
    if (!sceneManager->hasEntity(entityName))
    {
        logSkippedOnce("Entity", entityName, "it is not in the scene (size 0)");
        return Ogre::Vector3::ZERO;
    }
    // The box is in the entity's own space, so a scale set on its node is not part of the size.
    return sceneManager->getEntity(entityName)->getBoundingBox().getSize();
}

Ogre::ManualObject* createCircle(float radius, const std::string& materialName, const std::string& objectName,
                                 Ogre::SceneManager* sceneManager)
{
    Ogre::ManualObject* circle = sceneManager->createManualObject(objectName);
    circle->begin(materialName, Ogre::RenderOperation::OT_LINE_STRIP,
                  Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    // A step of PI/100 makes about 200 segments to the full turn, whatever the radius.
    const float step = Ogre::Math::PI / 100.0f;
    std::uint32_t index = 0;
    // The steps add up in floating point, so whether a last point lands on TWO_PI is a matter of
    // rounding. The closing index below completes the circle either way.
    for (float t = 0.0f; t <= Ogre::Math::TWO_PI; t += step)
    {
        circle->position(radius * std::cos(t), 0.0f, radius * std::sin(t));
        circle->index(index++);
    }
    circle->index(0); // close the strip on its first point
    circle->end();
    setUnpickable(circle);
    return circle;
}

namespace {

// Detaching comes first so that the attached objects outlive the node. They are not destroyed
// here; that is left to the caller, which must still do it.
void destroyNode(Ogre::SceneManager* sceneManager, Ogre::SceneNode* node)
{
    node->detachAllObjects();
    if (Ogre::SceneNode* parent = node->getParentSceneNode())
        parent->removeChild(node);
    sceneManager->destroySceneNode(node);
}

} // namespace

void destroyNodeAndEntityByName(Ogre::SceneManager* sceneManager, const std::string& nodeName,
                                const std::string& entityName)
{
    if (!sceneManager)
        return;
    // The node and the entity are looked up separately, so a missing node does not keep the entity
    // from being destroyed.
    if (sceneManager->hasSceneNode(nodeName))
        destroyNode(sceneManager, sceneManager->getSceneNode(nodeName));
    else
        logSkippedOnce("Scene node", nodeName, "it is not in the scene, so it cannot be destroyed");
    if (sceneManager->hasEntity(entityName))
        sceneManager->destroyEntity(entityName);
    else
        logSkippedOnce("Entity", entityName, "it is not in the scene, so it cannot be destroyed");
}

void destroyNodeAndEntity(Ogre::SceneManager* sceneManager, Ogre::SceneNode* node, Ogre::Entity* entity)
{
    // Node before entity, since destroyNode still touches what is attached. sceneManager is not
    // tested here, so it must be valid whenever either pointer is set.
    if (node)
        destroyNode(sceneManager, node);
    if (entity)
        sceneManager->destroyEntity(entity);
}

void destroyNodeAndManualObject(Ogre::SceneManager* sceneManager, Ogre::SceneNode* node,
                                Ogre::ManualObject* object)
{
    if (node)
        destroyNode(sceneManager, node);
    if (object)
        sceneManager->destroyManualObject(object);
}

void getMouseRelativePosition(float& x, float& y, Ogre::RenderTarget* target)
{
    // Set before the early return, so the caller gets 0 and 0 when there is no target or the GUI
    // is not up yet.
    x = 0.0f;
    y = 0.0f;
    if (!target || !CEGUI::System::getSingletonPtr())
        return;
    const CEGUI::Vector2f pointer =
        CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    // A pointer at pixel 480 of a target 1920 wide gives 0.25.
    if (target->getWidth() > 0)
        x = pointer.d_x / static_cast<float>(target->getWidth());
    if (target->getHeight() > 0)
        y = pointer.d_y / static_cast<float>(target->getHeight());
}

void setUnpickable(Ogre::MovableObject* object)
{
    if (!object)
        return;
    // setQueryFlags replaces the whole mask instead of adding a bit, so other flags the object
    // carried are lost.
    object->setQueryFlags(UnpickableQueryFlag);
    object->removeQueryFlags(PickableQueryFlag);
}

void setPickable(Ogre::MovableObject* object)
{
    if (!object)
        return;
    object->setQueryFlags(PickableQueryFlag);
    object->removeQueryFlags(UnpickableQueryFlag);
}

std::vector<Ogre::MovableObject*> boxSelect(float left, float top, float right, float bottom, Ogre::Camera* camera,
                                            Ogre::PlaneBoundedVolumeListSceneQuery* query)
{
    // A drag may run in any direction. The corners are put in order first, because the size tests
    // below and the facing of the planes rely on left <= right and top <= bottom.
    if (left > right)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    // A click or a very thin drag would make opposite rays coincide and leave no volume. A box
    // from 0.50 to 0.50 becomes 0.50 to 0.51.
    if (right - left < 0.01f)
        right += 0.01f;
    if (bottom - top < 0.01f)
        bottom += 0.01f;

    const Ogre::Ray topLeft = camera->getCameraToViewportRay(left, top);
    const Ogre::Ray topRight = camera->getCameraToViewportRay(right, top);
    const Ogre::Ray bottomLeft = camera->getCameraToViewportRay(left, bottom);
    const Ogre::Ray bottomRight = camera->getCameraToViewportRay(right, bottom);

    // The order of the three points decides which way a plane faces: here each normal points into
    // the selection, and swapping two points would turn that side inside out. The 100 only fixes
    // the direction of a side plane, not its reach. There is no far plane, so distance does not
    // limit the selection, while the front plane cuts off what lies nearer than the points 3 units
    // along the rays.
    Ogre::PlaneBoundedVolume volume;
    auto& planes = volume.planes;
    planes.emplace_back(topLeft.getPoint(3), topRight.getPoint(3), bottomRight.getPoint(3));             // front
    planes.emplace_back(topLeft.getOrigin(), topLeft.getPoint(100), topRight.getPoint(100));             // top
    planes.emplace_back(topLeft.getOrigin(), bottomLeft.getPoint(100), topLeft.getPoint(100));           // left
    planes.emplace_back(bottomLeft.getOrigin(), bottomRight.getPoint(100), bottomLeft.getPoint(100));    // bottom
    planes.emplace_back(topRight.getOrigin(), topRight.getPoint(100), bottomRight.getPoint(100));        // right

    Ogre::PlaneBoundedVolumeList volumes{volume};
    query->setVolumes(volumes);
    query->setQueryTypeMask(Ogre::SceneManager::ENTITY_TYPE_MASK);
    // The result belongs to the query and is reused by its next run, so the pointers are copied
    // out. The objects themselves stay owned by the scene.
    std::vector<Ogre::MovableObject*> found;
    for (Ogre::MovableObject* object : query->execute().movables)
        found.push_back(object);
    return found;
}

std::vector<Ogre::MovableObject*> rayPick(float x, float y, Ogre::Camera* camera, Ogre::RaySceneQuery* query)
{
    // x and y are viewport fractions from 0 to 1, which getMouseRelativePosition delivers when the
    // viewport fills its target.
    query->setRay(camera->getCameraToViewportRay(x, y));
    query->setQueryTypeMask(Ogre::SceneManager::ENTITY_TYPE_MASK);
    std::vector<Ogre::MovableObject*> found;
    for (const Ogre::RaySceneQueryResultEntry& entry : query->execute())
        if (entry.movable)
            found.push_back(entry.movable);
    return found;
}

namespace {

// Copies one vertex data's positions, normals and first texture coordinates to the arrays at offset.
// Elements the data lacks stay zero.
void copyVertices(const Ogre::VertexData* data, std::size_t offset, MeshData& out)
{
    // With no vertices in the whole mesh the output arrays are empty, and taking element 0 below
    // would be out of range.
    if (data->vertexCount == 0)
        return;
    const Ogre::VertexDeclaration* declaration = data->vertexDeclaration;
    struct Target
    {
        const Ogre::VertexElement* element;
        int components;
        float* base;
        std::size_t stride; // floats per output entry
    };
    // One row for each kind of element, with the output array seen as a flat run of floats: three
    // to a position or normal, two to a texture coordinate.
    const Target targets[] = {
        {declaration->findElementBySemantic(Ogre::VES_POSITION), 3, out.positions[0].ptr(), 3},
        {declaration->findElementBySemantic(Ogre::VES_NORMAL), 3, out.normals[0].ptr(), 3},
        {declaration->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES, 0), 2, out.textureCoords[0].ptr(), 2},
    };
    for (const Target& target : targets)
    {
        // Only float elements with enough components are copied. A four-float position passes and
        // gives its first three; a packed or two-float normal is skipped and its zeros stay.
        if (!target.element || Ogre::VertexElement::getTypeCount(target.element->getType()) < target.components ||
            Ogre::VertexElement::getBaseType(target.element->getType()) != Ogre::VET_FLOAT1)
            continue;
        const Ogre::HardwareVertexBufferSharedPtr buffer =
            data->vertexBufferBinding->getBuffer(target.element->getSource());
        // The lock ends with each round of the loop, so elements that share one buffer do not lock
        // it twice.
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        // vertexStart counts vertices and the pointer counts bytes: start 10 with 32-byte vertices
        // skips 320 bytes.
        const auto* vertex = static_cast<const unsigned char*>(lock.pData) +
                             data->vertexStart * buffer->getVertexSize();
        for (std::size_t i = 0; i < data->vertexCount; ++i, vertex += buffer->getVertexSize())
        {
            float* source = nullptr;
            target.element->baseVertexPointerToElement(const_cast<unsigned char*>(vertex), &source);
            // With offset 100, i 2 and stride 3 this is float 306, the x of positions[102].
            float* destination = target.base + (offset + i) * target.stride;
            std::copy(source, source + target.components, destination);
        }
    }
}

// Appends the sub-mesh's whole triangles, each index moved up by the vertex base.
void appendIndices(const Ogre::IndexData* data, std::uint32_t vertexBase, MeshData& out)
{
    if (!data || !data->indexBuffer || data->indexCount < 3)
        return;
    // Integer division drops a trailing partial triangle: 8 indices give 2 * 3 = 6.
    const std::size_t count = data->indexCount / 3 * 3;
    Ogre::HardwareBufferLockGuard lock(data->indexBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    if (data->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT)
    {
        const auto* source = static_cast<const std::uint32_t*>(lock.pData) + data->indexStart;
        for (std::size_t i = 0; i < count; ++i)
            out.indices.push_back(source[i] + vertexBase);
    }
    else
    {
        const auto* source = static_cast<const std::uint16_t*>(lock.pData) + data->indexStart;
        for (std::size_t i = 0; i < count; ++i)
            out.indices.push_back(static_cast<std::uint32_t>(source[i]) + vertexBase);
    }
}

} // namespace

void extractMeshData(const Ogre::MeshPtr& mesh, MeshData& out)
{
    out = MeshData();
    if (!mesh || mesh->getNumSubMeshes() == 0)
        return;
    out.materialName = mesh->getSubMesh(0)->getMaterialName();

    // This pass must count just what the second one copies, with shared data once and own data for
    // each sub-mesh. A smaller count would let copyVertices write past the arrays.
    bool sharedCounted = false;
    std::size_t indexCapacity = 0;
    for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
    {
        if (!sub->useSharedVertices)
            out.vertexCount += sub->vertexData ? sub->vertexData->vertexCount : 0;
        else if (!sharedCounted && mesh->sharedVertexData)
        {
            out.vertexCount += mesh->sharedVertexData->vertexCount;
            sharedCounted = true;
        }
        indexCapacity += sub->indexData ? sub->indexData->indexCount : 0;
    }
    out.positions.assign(out.vertexCount, Ogre::Vector3::ZERO);
    out.normals.assign(out.vertexCount, Ogre::Vector3::ZERO);
    out.textureCoords.assign(out.vertexCount, Ogre::Vector2::ZERO);
    out.indices.reserve(indexCapacity);

    // offset is the next free vertex slot. Take sub-meshes with 10 own, 20 shared, 5 own and the
    // same 20 shared vertices: their bases are 0, 10, 30 and 10, for 35 vertices in all. The last
    // one reuses sharedOffset and leaves offset alone.
    std::size_t offset = 0;
    std::size_t sharedOffset = 0;
    bool sharedCopied = false;
    for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
    {
        const Ogre::VertexData* data = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
        std::size_t nextOffset = offset;
        std::size_t vertexBase = offset;
        if (sub->useSharedVertices)
        {
            if (!sharedCopied && data)
            {
                sharedCopied = true;
                sharedOffset = offset;
                copyVertices(data, offset, out);
                nextOffset += data->vertexCount;
            }
            vertexBase = sharedOffset;
        }
        else if (data)
        {
            copyVertices(data, offset, out);
            nextOffset += data->vertexCount;
        }
        appendIndices(sub->indexData, static_cast<std::uint32_t>(vertexBase), out);
        offset = nextOffset;
    }
    // Taken from the array and not from indexCapacity, which also counts the indices that
    // appendIndices drops.
    out.indexCount = out.indices.size();
}
