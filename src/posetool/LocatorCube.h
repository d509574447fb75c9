// Scene objects the editor places: every node it makes carries an object kind and whether a particle
// system hangs from it. Locator cubes and lights are the markers a designer moves onto hardpoint spots.
#pragma once
#include <cstdint>
#include <string>

namespace Ogre { class Entity; class Light; class SceneManager; class SceneNode; }

namespace posetool {

enum ObjectKind : std::uint32_t
{
    KIND_NONE = 0,
    KIND_MAIN_MODEL = 1,
    KIND_EXTRA_MESH = 3,
    KIND_LOCATOR_CUBE = 4,
    KIND_LOCATOR_LIGHT = 5
};

// The two values a node carries side by side; setting one leaves the other as it was.
void setObjectKind(Ogre::SceneNode* node, ObjectKind kind);
ObjectKind getObjectKind(const Ogre::SceneNode* node);
void setHasParticleSystem(Ogre::SceneNode* node, bool has);
bool getHasParticleSystem(const Ogre::SceneNode* node);

// Where every new cube, extra mesh and light starts: in front of the camera's start.
extern const float kNewObjectDepth;
// The mesh of locator cubes and lights.
extern const char* const kLocatorMesh;

class LocatorCube
{
public:
    LocatorCube(ObjectKind kind, Ogre::SceneManager* sceneManager);
    virtual ~LocatorCube() = default;
    LocatorCube(const LocatorCube&) = delete;
    LocatorCube& operator=(const LocatorCube&) = delete;

    Ogre::SceneManager* sceneManager = nullptr;
    Ogre::SceneNode* node = nullptr;
    Ogre::Entity* entity = nullptr;
    ObjectKind kind = KIND_LOCATOR_CUBE;
};

class LocatorLight : public LocatorCube
{
public:
    explicit LocatorLight(Ogre::SceneManager* sceneManager);

    Ogre::Light* light = nullptr;
};

} // namespace posetool
