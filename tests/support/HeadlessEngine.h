// Shared test environments. OGRE, CEGUI and OpenAL are process-wide singletons, so each is started once
// per test program on first use and shut down when the program ends.
#pragma once
#include <string>

namespace Ogre { class Root; class SceneManager; }

namespace kvtest {

// OGRE with its scene graph, meshes, materials and ParticleFX, but no render system and no window.
class HeadlessEngine
{
public:
    static HeadlessEngine& get();
    Ogre::Root* root() const { return mRoot; }
    // A fresh scene manager for one test; destroyed by the caller through destroyScene.
    Ogre::SceneManager* createScene(const std::string& name);
    void destroyScene(Ogre::SceneManager* scene);
    // Adds the game folder's generated and hand-written media to a resource group once.
    void addGameMedia();
    void shutdown();

private:
    HeadlessEngine();
    Ogre::Root* mRoot = nullptr;
    bool mMediaAdded = false;
};

// CEGUI on its null renderer, with our own scheme and layouts from the game folder.
class HeadlessGui
{
public:
    static HeadlessGui& get();
    void shutdown();

private:
    HeadlessGui();
    bool mStarted = false;
};

// The game folder assembled by the build (data, media, config), the tests' working directory.
std::string gameDir();

// The game's particle templates, parsed once: templates are process-wide in OGRE, and a second parse of
// the same file fails on its duplicate names.
void loadGameParticleTemplates();

} // namespace kvtest
