/*
 * Starts OGRE and CEGUI without a window, each on the first call of its get(), and takes them down
 * after the last test. Both live in function-local statics, and get() also leaves their address in
 * a file-level pointer, through which the gtest environment finds them. A program that did not ask
 * for one of them leaves that pointer null, and the teardown skips it. The GUI goes down before
 * the engine. Loading the particle templates starts the engine by itself.
 */
#include "support/HeadlessEngine.h"

#include <OgreControllerManager.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreTextureManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

namespace kvtest {

class HeadlessEngine;
namespace {
HeadlessEngine* gEngine = nullptr;
HeadlessGui* gGui = nullptr;
Ogre::LogManager* gLogManager = nullptr;
Ogre::DefaultHardwareBufferManager* gBufferManager = nullptr;
Ogre::ControllerManager* gControllerManager = nullptr;

// Tears the singletons down after the last test, in the order they need.
class ShutdownEnvironment : public ::testing::Environment
{
public:
    // Runs inside RUN_ALL_TESTS, before main returns, so the function-local statics behind both
    // pointers are still alive.
    void TearDown() override
    {
        if (gGui)
            gGui->shutdown();
        if (gEngine)
            gEngine->shutdown();
    }
};
// Registered during static initialisation, before main runs; gtest takes ownership of the
// environment and deletes it.
const auto* gShutdown = ::testing::AddGlobalTestEnvironment(new ShutdownEnvironment);
} // namespace

std::string gameDir() { return KV_GAME_DIR; }

void loadGameParticleTemplates()
{
    // The particle system manager exists only once the engine has been constructed.
    HeadlessEngine::get();
    // One template stands for the whole set: if it is found, the scripts have been parsed already
    // and must not be parsed again.
    if (Ogre::ParticleSystemManager::getSingleton().getTemplate("Kv/ExplosionSmall"))
        return;
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(gameDir() + "/Media/Particles", "FileSystem", "GameTestParticles");
    groups.initialiseResourceGroup("GameTestParticles");
}

HeadlessEngine& HeadlessEngine::get()
{
    static HeadlessEngine engine;
    gEngine = &engine;
    return engine;
}

HeadlessEngine::HeadlessEngine()
{
    // Made before Root, which would otherwise create a log manager of its own. The last argument
    // of createLog suppresses the file, so listeners still get the messages but nothing is written
    // to disk.
    gLogManager = new Ogre::LogManager();
    gLogManager->createLog("OgreTest.log", true, false, true);
    mRoot = new Ogre::Root("", "", "");
    // No render system is there to supply hardware buffers, so mesh data is kept in system memory
    // by this manager.
    gBufferManager = new Ogre::DefaultHardwareBufferManager();
    // Textured materials in the game's scripts need a texture manager even when nothing is drawn.
    if (!Ogre::TextureManager::getSingletonPtr())
        new Ogre::DefaultTextureManager();
    Ogre::MaterialManager::getSingleton().initialise();
    mRoot->loadPlugin(KV_OGRE_PLUGIN_DIR "/Plugin_ParticleFX");
    Ogre::ParticleSystemManager::getSingleton()._initialise();
    gControllerManager = new Ogre::ControllerManager();
}

Ogre::SceneManager* HeadlessEngine::createScene(const std::string& name)
{
    return mRoot->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, name);
}

void HeadlessEngine::destroyScene(Ogre::SceneManager* scene)
{
    if (scene)
        mRoot->destroySceneManager(scene);
}

void HeadlessEngine::addGameMedia()
{
    if (mMediaAdded)
        return;
    // Set before the work, so a call after a failed attempt does not add the locations a second
    // time.
    mMediaAdded = true;
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    const std::string dir = gameDir();
    for (const char* sub : {"Generated/Meshes", "Media/Materials", "Media/Particles"})
        groups.addResourceLocation(dir + "/" + sub, "FileSystem", "General", true);
    groups.initialiseAllResourceGroups();
}

void HeadlessEngine::shutdown()
{
    if (!mRoot)
        return;
    // Root goes first, because its destruction still releases buffers and writes to the log; the
    // log manager therefore goes last.
    delete mRoot;
    mRoot = nullptr;
    delete gControllerManager;
    delete gBufferManager;
    delete gLogManager;
}

HeadlessGui& HeadlessGui::get()
{
    static HeadlessGui gui;
    gGui = &gui;
    return gui;
}

HeadlessGui::HeadlessGui()
{
    CEGUI::NullRenderer::bootstrapSystem();
    auto* provider = static_cast<CEGUI::DefaultResourceProvider*>(
        CEGUI::System::getSingleton().getResourceProvider());
    const std::string gui = gameDir() + "/Media/Gui/";
    for (const char* group : {"schemes", "imagesets", "fonts", "layouts", "looknfeels"})
        provider->setResourceGroupDirectory(group, gui);
    CEGUI::Scheme::setDefaultResourceGroup("schemes");
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("imagesets");
    CEGUI::Font::setDefaultResourceGroup("fonts");
    CEGUI::WindowManager::setDefaultResourceGroup("layouts");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("looknfeels");
    CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(1024, 768));
    CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().setConstraintArea(nullptr);
    mStarted = true;
}

void HeadlessGui::shutdown()
{
    if (!mStarted)
        return;
    mStarted = false;
    CEGUI::NullRenderer::destroySystem();
}

} // namespace kvtest
