/*
 * Starts OGRE, the window, the input devices and the GUI for the tool and takes them down again.
 * initOgre runs the private steps in a fixed order, each relying on what earlier ones left in the
 * members: the root gives the window, the window gives viewport and input, and the loaded
 * resources feed overlay and GUI. The destructor tests what was reached, so it also copes with a
 * start that stopped halfway. Once running, updateOgre refreshes the overlay's figures while it
 * shows.
 */
#include "posetool/OgreFramework.h"

#include "app/EngineConfig.h"
#include "common/Files.h"
#include "common/GuiLog.h"
#include "common/Log.h"
#include "platform/Particles.h"
#include "platform/WindowInput.h"
#include "posetool/PoseRules.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <OIS/OISInputManager.h>
#include <Ogre.h>
#include <OgreBitesConfigDialog.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreOverlaySystem.h>
#include <OgreWindowEventUtilities.h>

#include <exception>
#include <filesystem>
#include <stdexcept>


namespace posetool {

const char* const kPluginsFile = "posetool_plugins.cfg";
// The dialog's choices are kept apart from the game's own ogre.cfg in the same folder.
const char* const kConfigFile = "posetool_ogre.cfg";
const char* const kResourcesFile = "posetool_resources.cfg";

// Only registers the object; the steps that can fail are left to initOgre, so an exception there
// meets a complete object and the destructor still runs.
OgreFramework::OgreFramework()
{
    becomeCurrent(this);
}

OgreFramework::~OgreFramework()
{
    // Input goes first because it was created on the render window, which dies with the root.
    destroyInput();
    if (mGuiRenderer)
    {
        CEGUI::OgreRenderer::destroySystem();
        mGuiRenderer = nullptr;
        guiSystem = nullptr;
    }
    // Created before bootstrapSystem and deleted after destroySystem, so it outlives the GUI
    // system.
    delete guiLog;
    guiLog = nullptr;
    delete overlaySystem;
    overlaySystem = nullptr;
    if (root)
    {
        // Undoes _addRenderWindow while the window still exists; deleting the root destroys the
        // window.
        if (renderWindow)
            OgreBites::WindowEventUtilities::_removeRenderWindow(renderWindow);
        delete root;
        root = nullptr;
    }
    // Effects still in a scene go with the root's scene managers, so the maker goes after it.
    delete particleManager;
    particleManager = nullptr;
    delete timer;
    timer = nullptr;
    // Root makes a log manager of its own only when none exists, so this one, created before it,
    // belongs to this class. It goes late so that the teardown above can still log.
    delete mLogManager;
    mLogManager = nullptr;
    stopBeingCurrent(this);
}

bool OgreFramework::initOgre(const std::string& windowTitle, OIS::KeyListener* keyListener,
                             OIS::MouseListener* mouseListener)
{
    createLog();
    if (!createRootAndConfigure())
        return false;
    renderWindow = root->initialise(true, windowTitle);
    OgreBites::WindowEventUtilities::_addRenderWindow(renderWindow);
    createViewport();
    createInput(keyListener, mouseListener);
    addResourceLocations();
    timer = new Ogre::Timer();
    timer->reset();
    createGui();
    // The overlay comes from the scripts parsed in addResourceLocations. Where none has this name
    // the pointer stays null, and toggleDebugOverlay and updateOgre then do nothing.
    debugOverlay = Ogre::OverlayManager::getSingleton().getByName("Core/DebugOverlay");
    if (debugOverlay)
        debugOverlay->hide();
    renderWindow->setDeactivateOnFocusChange(false);
    renderWindow->setActive(true);
    particleManager = new ParticleEffectManager();
    return true;
}

void OgreFramework::createLog()
{
    mLogManager = new Ogre::LogManager();
    log = mLogManager->createLog(runFilePath("OgreLogfile.log"), true, true, false);
    log->setDebugOutputEnabled(true);
}

bool OgreFramework::createRootAndConfigure()
{
    try
    {
        root = new Ogre::Root(kPluginsFile, engineConfigPath(kConfigFile), runFilePath("Ogre.log"));
    }
    catch (const Ogre::Exception& e)
    {
        // A plug-in that fails to start is unloaded before this runs, yet the exception's code lives in
        // it: only the description is read, and the exception is kept alive so its destructor never runs.
        const std::string description = e.getDescription();
        new std::exception_ptr(std::current_exception());
        throw std::runtime_error("OGRE could not be started: " + description);
    }
    // Must exist before the resource groups are read, so overlay scripts find their parser.
    overlaySystem = new Ogre::OverlaySystem();
    // Debian's OGRE brings its own X11 configuration dialog with OgreBites.
    Ogre::ConfigDialog* dialog = OgreBites::getNativeConfigDialog();
    if (!dialog)
        throw std::runtime_error("OGRE offers no configuration dialog on this system.");
    // The dialog offers the last accepted choices; on a first start it preselects the render system, as
    // its Accept button does nothing while none is chosen.
    bool restored = false;
    try
    {
        restored = root->restoreConfig();
    }
    catch (const Ogre::Exception& e)
    {
        logMessage(std::string(kConfigFile) + " could not be read, starting from defaults: " + e.getDescription());
    }
    // False stands both for a missing file and for one that threw, so either way the first render
    // system is chosen.
    if (!restored && !root->getAvailableRenderers().empty())
        root->setRenderSystem(root->getAvailableRenderers().front());
    // Accepting saves the choices to the configuration file for the next start; cancelling gives
    // the false that initOgre returns.
    return root->showConfigDialog(dialog);
}

void OgreFramework::createViewport()
{
    viewport = renderWindow->addViewport(nullptr, 0, 0, 0, 1, 1);
    viewport->setBackgroundColour(Ogre::ColourValue(0.8f, 0.8f, 0.8f, 1.0f));
    viewport->setCamera(nullptr);
}

void OgreFramework::createInput(OIS::KeyListener* keyListener, OIS::MouseListener* mouseListener)
{
    const WindowInput input = createWindowInput(renderWindow);
    inputManager = input.manager;
    keyboard = input.keyboard;
    mouse = input.mouse;
    // A listener passed in takes the framework's place: OIS then calls that one, and keyPressed
    // below runs only when the event is forwarded to it.
    keyboard->setEventCallback(keyListener ? keyListener : this);
    mouse->setEventCallback(mouseListener ? mouseListener : this);
}

void OgreFramework::addResourceLocations()
{
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const ResourceLocation& location : readResourceLocations(kResourcesFile))
        groups.addResourceLocation(location.archive, location.type, location.group, false);
    // Comes before the groups are initialised, as a texture takes the default when it is created.
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(5);
    groups.initialiseAllResourceGroups();
}

void OgreFramework::createGui()
{
    guiLog = new GuiLog(runFilePath("CEGUI.log"));
    mGuiRenderer = &CEGUI::OgreRenderer::bootstrapSystem(*renderWindow);
    // These groups are where CEGUI looks when a load names none, so they must be set before the
    // schemes and layouts.
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("Imagesets");
    CEGUI::Font::setDefaultResourceGroup("Fonts");
    CEGUI::Scheme::setDefaultResourceGroup("Schemes");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("LookNFeel");
    CEGUI::WindowManager::setDefaultResourceGroup("Layouts");
    guiSystem = &CEGUI::System::getSingleton();

    // Sizes refer to a 1024 by 768 display and scale with it: at 2048 by 1536 the glyphs come out
    // twice as large.
    for (int points : {6, 8, 10, 12})
        CEGUI::FontManager::getSingleton().createFreeTypeFont(
            "Comfortaa-" + std::to_string(points), static_cast<float>(points), true, "Comfortaa-Regular.ttf",
            "Fonts", CEGUI::ASM_Both, CEGUI::Sizef(1024.0f, 768.0f), CEGUI::XREA_RETURN);
    // Schemes come before the layouts, whose window types they define.
    auto& schemes = CEGUI::SchemeManager::getSingleton();
    schemes.createFromFile("TaharezLook.scheme", "", CEGUI::XREA_RETURN);
    schemes.createFromFile("OgreTray.scheme", "", CEGUI::XREA_RETURN);
    guiSystem->getDefaultGUIContext().setDefaultFont("Comfortaa-10");

    auto& windows = CEGUI::WindowManager::getSingleton();
    // Both trees are only loaded here, not made the GUI context's root, so neither shows yet.
    // CEGUI's window manager owns them, hence no delete in the destructor.
    menuRoot = windows.loadLayoutFromFile("ModelPosMenu.layout");
    editorPanelRoot = windows.loadLayoutFromFile("Model_Position.layout");
}

void OgreFramework::updateOgre(double)
{
    if (debugOverlay && debugOverlay->isVisible())
        updateStats();
}

void OgreFramework::updateStats()
{
    using Ogre::StringConverter;
    const Ogre::RenderTarget::FrameStats& stats = renderWindow->getStatistics();
    auto& overlays = Ogre::OverlayManager::getSingleton();
    auto caption = [&overlays](const char* element, const std::string& text) {
        if (overlays.hasOverlayElement(element))
            overlays.getOverlayElement(element)->setCaption(text);
    };
    caption("Core/AverageFps", "Average FPS: " + StringConverter::toString(stats.avgFPS));
    caption("Core/CurrFps", "Current FPS: " + StringConverter::toString(stats.lastFPS));
    caption("Core/BestFps", "Best FPS: " + StringConverter::toString(stats.bestFPS) + " " +
                                StringConverter::toString(stats.bestFrameTime) + " ms");
    caption("Core/WorstFps", "Worst FPS: " + StringConverter::toString(stats.worstFPS) + " " +
                                 StringConverter::toString(stats.worstFrameTime) + " ms");
    caption("Core/NumTris", "Triangle Count: " + StringConverter::toString(stats.triangleCount));
    caption("Core/NumBatches", "Batch Count: " + StringConverter::toString(stats.batchCount));
    caption("Core/DebugText", debugText);
}

bool OgreFramework::takeScreenshot()
{
    const auto taken = [](const std::string& file) { return std::filesystem::exists(runFilePath(file)); };
    // The counter lives in the framework, so later shots in a run do not test the low numbers
    // again. A failed write still uses up its number.
    const std::string name = runFilePath(nextScreenshotName(screenshotCounter, taken));
    try
    {
        renderWindow->writeContentsToFile(name);
        logMessage("Screenshot written: " + name);
        return true;
    }
    catch (const std::exception& e)
    {
        // A screenshot is never worth the designer's unsaved hardpoints.
        logMessage("The screenshot " + name + " could not be written: " + e.what());
        return false;
    }
}

void OgreFramework::toggleDebugOverlay()
{
    if (!debugOverlay)
        return;
    if (debugOverlay->isVisible())
        debugOverlay->hide();
    else
        debugOverlay->show();
}

bool OgreFramework::keyPressed(const OIS::KeyEvent& event)
{
    // KC_SYSRQ is the Print Screen key. The result can be ignored here, since takeScreenshot logs
    // a failed write itself.
    if (event.key == OIS::KC_SYSRQ)
        takeScreenshot();
    else if (event.key == OIS::KC_F9)
        toggleDebugOverlay();
    return true;
}

void OgreFramework::destroyInput()
{
    if (!inputManager)
        return;
    // Both devices must be handed back before the manager that made them is destroyed.
    inputManager->destroyInputObject(keyboard);
    inputManager->destroyInputObject(mouse);
    OIS::InputManager::destroyInputSystem(inputManager);
    inputManager = nullptr;
    keyboard = nullptr;
    mouse = nullptr;
}

} // namespace posetool
