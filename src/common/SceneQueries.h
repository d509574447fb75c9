// Scene helpers: node type codes, simple scene objects and their removal, query flags, mouse picking and
// copying a mesh's geometry into plain arrays.
#pragma once
#include <OgrePrerequisites.h>
#include <OgreVector.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Ogre
{
class Camera;
class Entity;
class ManualObject;
class MovableObject;
class PlaneBoundedVolumeListSceneQuery;
class RaySceneQuery;
class RenderTarget;
class SceneManager;
class SceneNode;
}

// Query flags of movable objects: picking queries ask for PickableQueryFlag, so decorations, indicators and
// screen overlays (exactly UnpickableQueryFlag) are never hit.
constexpr std::uint32_t PickableQueryFlag = 1;
constexpr std::uint32_t UnpickableQueryFlag = 2;

// The int stored as the named node's user value (world objects store their ObjectType code there); -1 for
// "NONE", for a name no longer in the scene (an object already removed) and for a node without an int.
// Every skipped name here and below is logged, once per name and reason.
int getNodeTypeCode(Ogre::SceneManager* sceneManager, const std::string& nodeName);

// Size of the named entity's local bounding box; the zero vector when no such entity exists.
Ogre::Vector3 getEntitySize(const std::string& entityName, Ogre::SceneManager* sceneManager);
inline Ogre::Vector3 getEntitySize(Ogre::SceneManager* sceneManager, const std::string& entityName)
{
    return getEntitySize(entityName, sceneManager);
}

// A closed, unpickable line strip of the given radius in the XZ plane around the object's origin.
Ogre::ManualObject* createCircle(float radius, const std::string& materialName, const std::string& objectName,
                                 Ogre::SceneManager* sceneManager);
inline Ogre::ManualObject* createCircle(float radius, Ogre::SceneManager* sceneManager,
                                        const std::string& materialName, const std::string& objectName)
{
    return createCircle(radius, materialName, objectName, sceneManager);
}

// Detach everything from the node, take it from its parent, destroy it, then destroy the object. The by-name
// form skips a node or entity that is no longer in the scene; the others accept null for either.
void destroyNodeAndEntityByName(Ogre::SceneManager* sceneManager, const std::string& nodeName,
                                const std::string& entityName);
void destroyNodeAndEntity(Ogre::SceneManager* sceneManager, Ogre::SceneNode* node, Ogre::Entity* entity);
void destroyNodeAndManualObject(Ogre::SceneManager* sceneManager, Ogre::SceneNode* node,
                                Ogre::ManualObject* object);

// The GUI mouse cursor position as 0..1 across the target; 0 on an axis where the target has no size.
void getMouseRelativePosition(float& x, float& y, Ogre::RenderTarget* target);

// The object's query flags become exactly UnpickableQueryFlag or PickableQueryFlag; null is ignored.
void setUnpickable(Ogre::MovableObject* object);
void setPickable(Ogre::MovableObject* object);

// Both queries are created and kept by the caller, whose query mask decides what may be hit; both restrict
// the query to entities and return the movable objects in the query's own result order.
std::vector<Ogre::MovableObject*> boxSelect(float left, float top, float right, float bottom, Ogre::Camera* camera,
                                            Ogre::PlaneBoundedVolumeListSceneQuery* query);
std::vector<Ogre::MovableObject*> rayPick(float x, float y, Ogre::Camera* camera, Ogre::RaySceneQuery* query);

// A mesh's geometry in plain arrays: positions as stored (no transform), the first texture coordinate set,
// 32-bit indices already offset by their sub-mesh's vertex base. Shared vertex data is copied once.
struct MeshData
{
    std::size_t vertexCount = 0;
    std::vector<Ogre::Vector3> positions;
    std::vector<Ogre::Vector3> normals;      // zero where the mesh has no normals
    std::vector<Ogre::Vector2> textureCoords; // zero where the mesh has no texture coordinates
    std::size_t indexCount = 0;
    std::vector<std::uint32_t> indices;      // whole triangles only
    std::string materialName;                // the first sub-mesh's
};
void extractMeshData(const Ogre::MeshPtr& mesh, MeshData& out);
