/*
 * Brings up the engine in one fixed sequence, keeps its parts as raw pointers and takes them down
 * again in an order the libraries demand. initOgre calls the create methods one after another,
 * each relying on pointers the earlier ones stored, and a failure leaves as an exception.
 * Afterwards a loading screen is driven by showLoadingScreen, setLoadingProgress and
 * hideLoadingScreen, which draw frames themselves while the caller is busy loading. updateOgre
 * advances the on-screen notice and the statistics, and attaches the overlays to whichever scene
 * the viewport's camera belongs to. Many methods test for a null window, viewport or GUI, so that
 * an object on which initOgre never ran can still be used.
 */
#include "app/OgreFramework.h"
#include "app/FrameTimeLog.h"

#include "app/EngineConfig.h"
#include "app/EntryPoint.h"
#include "common/DisplayText.h"
#include "common/Files.h"
#include "common/GuiLog.h"
#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "data/DefinitionManager.h"
#include "platform/Os.h"
#include "platform/Particles.h"
#include "platform/Sound.h"
#include "platform/WindowInput.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <OIS/OISInputManager.h>
#include <Ogre.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreOverlaySystem.h>
#include <OgreOverlayContainer.h>
#include <OgreTextAreaOverlayElement.h>
#include <OgreWindowEventUtilities.h>

#include <ctime>
#include <exception>
#include <filesystem>
#include <stdexcept>


namespace {

// Has to match, letter for letter, the name under which the GL plug-in registers itself;
// configureRenderSystem throws when no such render system is loaded.
const char* const kRenderSystemName = "OpenGL Rendering Subsystem";
const char* const kConfigFileName = "ogre.cfg";
const char* const kResourceFileName = "resources.cfg";
const float kNoticeSeconds = 5.0f;
// The value of OpenAL's AL_LINEAR_DISTANCE, written out because no OpenAL header is included here.
// Under this model a sound's gain falls in a straight line with distance.
const unsigned int kAlLinearDistance = 0xD003;

// The layouts in the order they are loaded, each with the field that keeps its root window.
struct LayoutSlot
{
    // A bare file name: createGui makes "Layouts" the default resource group for windows, and the
    // file is looked up there.
    const char* file;
    CEGUI::Window* OgreFramework::*root;
};

// loadLayouts and destroyLayouts both walk this table, so a new screen needs a row here and a root
// field in the class, and nothing else for its loading and removal.
const LayoutSlot kLayouts[] = {
    {"Base.layout", &OgreFramework::baseRoot},
    {"Build.layout", &OgreFramework::buildRoot},
    {"CommandShip.layout", &OgreFramework::commandShipRoot},
    {"Defeat.layout", &OgreFramework::defeatRoot},
    {"EmptyInfo.layout", &OgreFramework::emptyInfoRoot},
    {"Hud.layout", &OgreFramework::hudRoot},
    {"InGameMenu.layout", &OgreFramework::inGameMenuRoot},
    {"InstantEditor.layout", &OgreFramework::instantEditorRoot},
    {"LoadingScreen.layout", &OgreFramework::loadingScreenRoot},
    {"MainMenu.layout", &OgreFramework::mainMenuRoot},
    {"MoveObject.layout", &OgreFramework::moveObjectRoot},
    {"Missions.layout", &OgreFramework::missionsRoot},
    {"Dialog.layout", &OgreFramework::dialogRoot},
    {"Research.layout", &OgreFramework::researchRoot},
    {"ShipSwitch.layout", &OgreFramework::shipSwitchRoot},
    {"Shipyard.layout", &OgreFramework::shipyardRoot},
    {"Tactical.layout", &OgreFramework::tacticalRoot},
    {"TransportShip.layout", &OgreFramework::transportShipRoot},
    {"Cutscene.layout", &OgreFramework::cutsceneRoot},
};

// The GUI leaves the scissor test on after it has drawn; OGRE's overlays, drawn before the GUI in the
// next frame, would be cut to the last widget's rectangle.
class ScissorReset : public Ogre::RenderQueueListener
{
public:
    // OGRE calls this before each queue group of a scene is drawn. Only the overlay group is acted
    // on, so the test is switched off just before the overlays are drawn. The last parameter could
    // make OGRE skip the group; it is left untouched.
    void renderQueueStarted(Ogre::uint8 queueGroupId, const Ogre::String&, bool&) override
    {
        if (queueGroupId == Ogre::RENDER_QUEUE_OVERLAY)
            Ogre::Root::getSingleton().getRenderSystem()->setScissorTest(false);
    }
};

// Holds no state, so one instance can listen to several scene managers. They do not own their
// listeners, and destroying a scene leaves it intact.
ScissorReset gScissorReset;

// A render queue holds plain pointers to the objects and passes gathered for a frame. Emptying it
// keeps the next steps from meeting pointers to things a scene change has destroyed. Null is
// accepted, as there may be no loading-bar scene or no other scene.
void clearRenderQueue(Ogre::SceneManager* sceneManager)
{
    if (sceneManager)
        sceneManager->getRenderQueue()->clear();
}

} // namespace

// Builds nothing: the engine pointers stay null until initOgre, or one of the public create
// methods, fills them.
OgreFramework::OgreFramework()
{
    becomeCurrent(this);
}

// Takes things down roughly against the order of creation. What draws through OGRE or was made
// from its window goes while the root still lives; the log manager goes last, since OGRE writes to
// the log during its own shutdown. Parts that were not created are null and are passed over, so
// this also works for an object that was only partly started.
OgreFramework::~OgreFramework()
{
    destroyInput();
    if (loadingBarSceneManager && root)
    {
        if (loadingBarCamera)
            loadingBarSceneManager->destroyCamera(loadingBarCamera);
        // The root owns its scene managers, so this one has to be handed back before the root is
        // deleted; the pointers are cleared because both are dead from here on.
        root->destroySceneManager(loadingBarSceneManager);
        loadingBarSceneManager = nullptr;
        loadingBarCamera = nullptr;
    }
    delete soundManager;
    soundManager = nullptr;
    // The GUI's textures and geometry belong to OGRE's renderer, so the GUI must be gone before
    // the root is.
    destroyGui();
    delete overlaySystem;
    overlaySystem = nullptr;
    if (particleSystemManager)
        particleSystemManager->forgetRecipes();
    if (root)
    {
        // The window is still alive here. Deleting the root destroys it, and the event utility
        // would be left with a dead pointer in its list.
        if (renderWindow)
            OgreBites::WindowEventUtilities::_removeRenderWindow(renderWindow);
        delete root;
        root = nullptr;
    }
    // Effects left in scene managers are dropped as those go with the root, so the maker goes after it.
    delete particleSystemManager;
    particleSystemManager = nullptr;
    delete timer;
    delete definitionManager;
    delete mLogManager;
    stopBeingCurrent(this);
}

// The order matters: the log precedes the root so that OGRE uses it, the window precedes input and
// GUI because both are built on it, and the resource groups are read before the GUI asks them for
// fonts, scheme and layouts. The answer is true whenever the call returns at all.
bool OgreFramework::initOgre(const std::string& windowTitle, OIS::KeyListener* keyListener,
                             OIS::MouseListener* mouseListener, OIS::JoyStickListener* joystickListener)
{
    createDefinitionManager();
    createLog();
    createRoot();
    configureRenderSystem();
    createWindow(windowTitle);
    createInput(keyListener, mouseListener, joystickListener);
    addResourceLocations();
    timer = new Ogre::Timer();
    timer->reset();
    createGui();
    loadLayouts();
    createDebugOverlay();
    // Keeps the window drawing when the player switches to another program; otherwise OGRE would
    // mark it inactive on losing focus.
    renderWindow->setDeactivateOnFocusChange(false);
    renderWindow->setActive(true);
    createLoadingBarScene();
    createParticleManager();
    createSoundManager();

    // The tag is fixed once per start, so the pictures of one run share it and differ by their
    // counter. localtime_r fills the local struct instead of a buffer shared by the process.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    screenshotTag = screenshotTagFor(local);
    return true;
}

void OgreFramework::createDefinitionManager()
{
    definitionManager = new DefinitionManager();
}

// Must run before createRoot. OGRE's root makes a log manager of its own only when none exists, so
// this one serves the engine too, and deleting it remains the destructor's job. The first true
// makes the log the default one, the second echoes it to the debugger output, and false keeps the
// file being written.
void OgreFramework::createLog()
{
    mLogManager = new Ogre::LogManager();
    log = mLogManager->createLog(runFilePath(GameLogFileName), true, true, false);
    log->setDebugOutputEnabled(true);
}

void OgreFramework::createRoot()
{
    try
    {
        root = new Ogre::Root("plugins.cfg", engineConfigPath(kConfigFileName), runFilePath("Ogre.log"));
    }
    catch (const Ogre::Exception& e)
    {
        // A plug-in that fails to start (no X display for the GL render system) is unloaded again before
        // this runs, yet the exception's code lives in it: only the stored description is read, and the
        // object is kept alive for good so that its destructor never runs.
        const std::string description = e.getDescription();
        // Allocated and deliberately never deleted: it holds a reference to the exception, so the
        // reference count cannot reach zero.
        new std::exception_ptr(std::current_exception());
        throw std::runtime_error("OGRE could not be started: " + description);
    }
    // Must exist before the resource groups are read, so overlay scripts find their parser.
    overlaySystem = new Ogre::OverlaySystem();
}

// Selects the GL render system, lays the saved settings over its defaults, repairs what the system
// does not offer and writes the result back. It runs before createWindow, which reads the window's
// size and mode from these options.
void OgreFramework::configureRenderSystem()
{
    Ogre::RenderSystem* renderSystem = root->getRenderSystemByName(kRenderSystemName);
    if (!renderSystem)
        throw std::runtime_error(std::string("The render system \"") + kRenderSystemName +
                                 "\" is not available: check plugins.cfg and the OGRE plug-in folder.");
    root->setRenderSystem(renderSystem);
    // Copied before the saved file is read, since restoring overwrites the live options and the
    // untouched values are needed later as replacements.
    const Ogre::ConfigOptionMap defaults = renderSystem->getConfigOptions();

    bool restored = false;
    try
    {
        // A saved file may name a different render system and switch the root to it. That counts
        // as not restored, and the wanted system is selected again below.
        restored = root->restoreConfig() && root->getRenderSystem() == renderSystem;
    }
    catch (const Ogre::Exception& e)
    {
        logMessage(std::string(kConfigFileName) + " could not be restored, using defaults: " + e.getDescription());
    }
    if (!restored)
        root->setRenderSystem(renderSystem);

    // The options are read afresh here, so they include whatever the restore has just set.
    for (const auto& [name, value] : startupRenderOptions(renderSystem->getConfigOptions(), restored))
        renderSystem->setConfigOption(name, value);
    replaceUnofferedOptions(renderSystem, defaults);
    bareBones = false;
    saveRenderConfig();
}

// Each round sets every option the helper reports as invalid and then asks again. The number of
// rounds is limited to one more than the number of options, so two options that keep invalidating
// each other cannot hang the start: with 8 options there are at most 9 rounds.
void OgreFramework::replaceUnofferedOptions(Ogre::RenderSystem* renderSystem, const Ogre::ConfigOptionMap& defaults)
{
    // A new video mode may change what other options offer, so the check runs until nothing is left.
    for (size_t round = 0; round <= defaults.size(); ++round)
    {
        const std::vector<OptionFix> fixes = invalidOptionFixes(renderSystem->getConfigOptions(), defaults);
        if (fixes.empty())
            return;
        for (const OptionFix& fix : fixes)
        {
            logDataWarning(kConfigFileName, "\"" + fix.name + "\" \"" + fix.badValue +
                                                "\" is not offered by the render system; using \"" + fix.value + "\"");
            renderSystem->setConfigOption(fix.name, fix.value);
        }
    }
}

void OgreFramework::saveRenderConfig()
{
    // The player's own file: one that cannot be written only means this start's settings are not kept.
    try
    {
        root->saveConfig();
    }
    catch (const std::exception& e)
    {
        const std::string path = engineConfigPath(kConfigFileName);
        // When the path is only the bare file name it says nothing about the place, so the current
        // directory is added to the message; a path with a folder is printed as it is.
        logMessage(path + (path == kConfigFileName ? " in " + currentDirectory() : std::string()) +
                   " could not be written; the game starts with these settings all the same (" + e.what() + ")");
    }
}

void OgreFramework::createWindow(const std::string& title)
{
    // False stops OGRE from opening a window by itself; the window is made below from the chosen
    // options.
    root->initialise(false, title);
    const WindowSettings settings = windowSettingsFromOptions(root->getRenderSystem()->getConfigOptions());
    renderWindow = root->createRenderWindow(title, settings.width, settings.height, settings.fullScreen,
                                            &settings.params);
    OgreBites::WindowEventUtilities::_addRenderWindow(renderWindow);
    // The viewport starts without a camera and covers the whole window: offset 0, 0 and size 1, 1
    // are fractions of it. Until a camera is set, showOverlaysOfViewedScene returns early.
    viewport = renderWindow->addViewport(nullptr, 0, 0, 0, 1, 1);
    viewport->setBackgroundColour(Ogre::ColourValue(0.8f, 0.8f, 0.8f, 1.0f));
}

void OgreFramework::createInput(OIS::KeyListener* keyListener, OIS::MouseListener* mouseListener,
                                OIS::JoyStickListener* joystickListener)
{
    const WindowInput input = createWindowInput(renderWindow);
    inputManager = input.manager;
    keyboard = input.keyboard;
    mouse = input.mouse;

    // A joystick is optional: whatever goes wrong while opening it leaves the pointer null, and
    // the start continues with keyboard and mouse.
    try
    {
        if (inputManager->getNumberOfDevices(OIS::OISJoyStick) > 0)
        {
            joystick = static_cast<OIS::JoyStick*>(
                inputManager->createInputObject(OIS::OISJoyStick, true, ""));
            joystick->setEventCallback(joystickListener);
        }
    }
    catch (...)
    {
        joystick = nullptr;
    }

    keyboard->setEventCallback(keyListener ? keyListener : this);
    mouse->setEventCallback(mouseListener ? mouseListener : this);
}

void OgreFramework::addResourceLocations()
{
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    const auto exists = [](const std::string& path) { return std::filesystem::exists(path); };
    for (const ResourceLocation& location : readResourceLocations(kResourceFileName))
    {
        // OGRE's own message names neither the folder that is gone nor where it was looked for.
        const std::string missing = missingResourcePath(location, exists);
        if (!missing.empty())
            throw std::runtime_error("The folder or file \"" + missing + "\" is missing from the game folder " +
                                     currentDirectory() + " (" + kResourceFileName + " names \"" +
                                     location.archive + "\" for the resource group \"" + location.group + "\").");
        groups.addResourceLocation(location.archive, location.type, location.group, false);
    }
    // Set before the groups are initialised, so that textures loaded from then on get this
    // default. Initialising waits until all locations are added, because it parses the scripts
    // found in them and these may refer to one another.
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(5);
    groups.initialiseAllResourceGroups();
}

// Needs the window and the initialised resource groups. The log object is made ahead of the GUI
// system, and destroyGui deletes it only after that system is gone.
void OgreFramework::createGui()
{
    guiLog = new GuiLog(runFilePath("CEGUI.log"));
    guiRenderer = &CEGUI::OgreRenderer::bootstrapSystem(*renderWindow);
    // These defaults let the later calls name files without a group, so they have to be set before
    // the scheme and the layouts are loaded.
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("Imagesets");
    CEGUI::Font::setDefaultResourceGroup("Fonts");
    CEGUI::Scheme::setDefaultResourceGroup("Schemes");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("LookNFeel");
    CEGUI::WindowManager::setDefaultResourceGroup("Layouts");

    // Makes Comfortaa-6, -8, -10 and -12. They scale with the window against a native size of 1024
    // by 768, so at 2048 by 1536 the 10-point font is drawn at 20 points. XREA_RETURN hands back a
    // font that already exists under the name instead of throwing.
    for (int points : {6, 8, 10, 12})
        CEGUI::FontManager::getSingleton().createFreeTypeFont(
            "Comfortaa-" + std::to_string(points), static_cast<float>(points), true, "Comfortaa-Regular.ttf",
            "Fonts", CEGUI::ASM_Both, CEGUI::Sizef(1024.0f, 768.0f), CEGUI::XREA_RETURN);

    guiSystem = &CEGUI::System::getSingleton();
    CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
    // Windows that name no font of their own write in the mid-sized one.
    guiSystem->getDefaultGUIContext().setDefaultFont("Comfortaa-10");
}

// Needs createGui to have run. The root fields are overwritten, so call destroyLayouts before
// loading a second time, or the earlier windows can no longer be reached through them.
void OgreFramework::loadLayouts()
{
    auto& windows = CEGUI::WindowManager::getSingleton();
    for (const LayoutSlot& slot : kLayouts)
        this->*slot.root = windows.loadLayoutFromFile(slot.file);
}

// Clears the fields as well, so that showLoadingScreen and setLoadingProgress, which test
// loadingScreenRoot, leave the GUI alone until the layouts are loaded again.
void OgreFramework::destroyLayouts()
{
    auto& windows = CEGUI::WindowManager::getSingleton();
    for (const LayoutSlot& slot : kLayouts)
    {
        windows.destroyWindow(this->*slot.root);
        this->*slot.root = nullptr;
    }
    // destroyWindow only moves windows to a dead pool; this call frees them.
    windows.cleanDeadPool();
}

void OgreFramework::createDebugOverlay()
{
    // Null when the overlay scripts define no such overlay; F9 and the statistics then do nothing.
    debugOverlay = Ogre::OverlayManager::getSingleton().getByName("Core/DebugOverlay");
    if (debugOverlay)
        debugOverlay->hide();
}

// A scene with nothing but a camera, which the viewport looks through while the real scene is
// being built. Called after createWindow it takes the window's aspect ratio; without a viewport it
// gets the 4:3 fallback.
void OgreFramework::createLoadingBarScene()
{
    loadingBarSceneManager = root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME,
                                                      "LoadingBarSceneManager");
    loadingBarCamera = loadingBarSceneManager->createCamera("LoadingBarCam");
    loadingBarCamera->setPosition(Ogre::Vector3(0, 0, -50));
    loadingBarCamera->lookAt(Ogre::Vector3(0, 0, 0));
    loadingBarCamera->setNearClipDistance(1);
    loadingBarCamera->setAspectRatio(getAspectRatio());
}

void OgreFramework::createParticleManager()
{
    particleSystemManager = new ParticleEffectManager();
}

void OgreFramework::createSoundManager()
{
    soundManager = new SoundManager();
    soundManager->init("Generic Software", 200, 64, nullptr);
    soundManager->setDistanceModel(kAlLinearDistance);
}

// Without a window (the game run headless by tests) there is nothing to draw: the screen's values are only kept.
void OgreFramework::showLoadingScreen(Ogre::SceneManager* otherSceneManager)
{
    FrameTimeLog::noteLoadingScreenShown();
    loadingProgressShown.clear();
    if (guiSystem && loadingScreenRoot)
    {
        guiSystem->getDefaultGUIContext().setRootWindow(loadingScreenRoot);
        loadingScreenRoot->show();
        hideCursor();
    }
    // The queues are emptied before the pass updates, because those updates delete discarded
    // passes to which a filled queue could still point.
    clearRenderQueue(loadingBarSceneManager);
    clearRenderQueue(otherSceneManager);
    Ogre::Pass::processPendingPassUpdates();
    if (viewport)
        viewport->setCamera(loadingBarCamera);
    // Draws at once, as the caller is about to load and no other frame may come for a while.
    renderOneFrame();
}

// The value is recorded before any test, so headless runs keep it too. With a window, each call
// draws a whole frame, which is what makes the bar move during a blocking load; very frequent
// calls therefore slow the load down.
void OgreFramework::setLoadingProgress(float progress)
{
    loadingProgressShown.push_back(progress);
    if (loadingScreenRoot && loadingScreenRoot->isChild("ProgressBar"))
        static_cast<CEGUI::ProgressBar*>(loadingScreenRoot->getChild("ProgressBar"))->setProgress(progress);
    if (!renderWindow)
        return;
    renderOneFrame();
}

// False means that there is nothing to draw on, or that OGRE was asked to stop rendering.
bool OgreFramework::renderOneFrame()
{
    if (!root || !renderWindow)
        return false;
    showOverlaysOfViewedScene();
    return root->renderOneFrame();
}

void OgreFramework::hideLoadingScreen(Ogre::SceneManager* sceneManager, Ogre::Camera* camera)
{
    setLoadingProgress(1.0f);
    if (guiSystem)
        if (CEGUI::Window* sheet = guiSystem->getDefaultGUIContext().getRootWindow())
            sheet->hide();
    clearRenderQueue(loadingBarSceneManager);
    clearRenderQueue(sceneManager);
    Ogre::Pass::processPendingPassUpdates();
    if (viewport)
        viewport->setCamera(camera);
}

// The same emptying for each scene manager the root knows, followed by the pass updates, which
// must wait until no queue refers to a pass.
void OgreFramework::clearAllRenderQueues()
{
    if (!root)
        return;
    for (const auto& entry : root->getSceneManagers())
        clearRenderQueue(entry.second);
    Ogre::Pass::processPendingPassUpdates();
}

float OgreFramework::getAspectRatio() const
{
    // Headless: the size the GUI is laid out for.
    if (!viewport)
        return 1024.0f / 768.0f;
    // The casts come before the division; whole numbers would turn 1920 / 1080 into 1 instead of
    // about 1.78.
    return static_cast<float>(viewport->getActualWidth()) / static_cast<float>(viewport->getActualHeight());
}

// Worked out anew on each call, so it follows changes to the window's shape and to the field of
// view.
float OgreFramework::getFovY() const
{
    return verticalFieldOfView(fieldOfView, getAspectRatio());
}

// Expects the time since the previous call, in milliseconds, because the notice's countdown
// subtracts it.
void OgreFramework::updateOgre(double milliseconds)
{
    showOverlaysOfViewedScene();
    updateNotice(milliseconds);
    if (debugOverlay && debugOverlay->isVisible())
        updateStats();
}

// Needs a window and the debug overlay's elements: getOverlayElement throws for a name it does not
// know. updateOgre calls it only while that overlay is visible.
void OgreFramework::updateStats()
{
    using Ogre::StringConverter;
    const Ogre::RenderTarget::FrameStats& stats = renderWindow->getStatistics();
    auto& overlays = Ogre::OverlayManager::getSingleton();
    auto caption = [&overlays](const char* element, const std::string& text) {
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

// Reached when initOgre was given no key listener, or when another listener passes the event on.
// It asks the keyboard for its present state and ignores the event's own key, so the keyboard must
// exist.
bool OgreFramework::keyPressed(const OIS::KeyEvent&)
{
    if (keyboard->isKeyDown(OIS::KC_SYSRQ))
    {
        takeScreenshot();
        return true;
    }
    if (keyboard->isKeyDown(OIS::KC_F9) && debugOverlay)
    {
        if (debugOverlay->isVisible())
            debugOverlay->hide();
        else
            debugOverlay->show();
    }
    return true;
}

std::string OgreFramework::takeScreenshot()
{
    // Looks in the same folder the picture is written to, so a name counts as taken only if a file
    // of that name is there.
    const auto taken = [](const std::string& file) { return std::filesystem::exists(runFilePath(file)); };
    const std::string name = runFilePath(nextFreeScreenshotName(screenshotTag, screenshotCounter, taken));
    if (!renderWindow)
    {
        logMessage("The screenshot " + name + " was not taken: there is no window.");
        return "";
    }
    FrameTimeLog::noteScreenshotTaken();
    try
    {
        renderWindow->writeContentsToFile(name);
        return name;
    }
    catch (const std::exception& e)
    {
        // A full disk or a read-only folder costs the picture, never the game.
        const PlayerFolders& folders = playerFolders();
        showNotice("The screenshot " + name + " could not be written in " +
                   (folders.inGameFolder ? currentDirectory() : folders.data) + ".");
        logMessage(std::string("Screenshot error: ") + e.what());
    }
    return "";
}

void OgreFramework::showNotice(const std::string& text)
{
    logMessage(text);
    // Headless there are no overlays: the log keeps the line.
    if (!Ogre::OverlayManager::getSingletonPtr())
        return;
    // The overlay is built on first use. If building fails after the overlay itself exists,
    // noticeOverlay stays set and noticeText stays null, so later notices skip the attempt and are
    // only logged.
    if (!noticeOverlay)
        createNoticeOverlay();
    if (!noticeText)
        return;
    // Notices quote file names and parse errors; the caption throws on anything but valid UTF-8.
    noticeText->setCaption(printableText(text));
    noticeOverlay->show();
    // A new notice replaces the one on screen and starts the full time again; notices are not
    // queued.
    noticeSecondsLeft = kNoticeSeconds;
}

void OgreFramework::createNoticeOverlay()
{
    auto& overlays = Ogre::OverlayManager::getSingleton();
    try
    {
        noticeOverlay = overlays.create("Kv/Notice");
        // Overlays with a higher order are drawn over lower ones; OGRE accepts values up to 650.
        noticeOverlay->setZOrder(600);
        auto* panel = static_cast<Ogre::OverlayContainer*>(overlays.createOverlayElement("Panel", "Kv/NoticePanel"));
        panel->setMetricsMode(Ogre::GMM_PIXELS);
        panel->setPosition(12, 12);
        // Leaves a margin of 12 pixels on both sides: a window 1920 wide gives a panel of 1896.
        // The width is taken once, when the overlay is built.
        panel->setDimensions(static_cast<Ogre::Real>(renderWindow ? renderWindow->getWidth() : 1024) - 24, 28);
        auto* text = static_cast<Ogre::TextAreaOverlayElement*>(overlays.createOverlayElement("TextArea", "Kv/NoticeText"));
        text->setMetricsMode(Ogre::GMM_PIXELS);
        text->setDimensions(panel->getWidth(), 28);
        text->setFontName("SdkTrays/Value");
        text->setCharHeight(20);
        text->setColour(Ogre::ColourValue(1.0f, 0.85f, 0.3f));
        panel->addChild(text);
        noticeOverlay->add2D(panel);
        // Assigned last, so the field only ever points to a text element that is fully set up and
        // attached.
        noticeText = text;
    }
    catch (const Ogre::Exception& e)
    {
        // Without the font the notices stay in the log.
        logMessage("On-screen notices are not available: " + e.getDescription());
        noticeText = nullptr;
    }
}

// Counts down from kNoticeSeconds: at 16 ms a call, 5 seconds are used up after about 313 calls,
// and the overlay is hidden. Time is not counted while no notice is visible.
void OgreFramework::updateNotice(double milliseconds)
{
    if (!noticeOverlay || !noticeOverlay->isVisible())
        return;
    noticeSecondsLeft -= static_cast<float>(milliseconds / 1000.0);
    if (noticeSecondsLeft <= 0.0f)
        noticeOverlay->hide();
}

void OgreFramework::showOverlaysOfViewedScene()
{
    if (!overlaySystem || !viewport || !viewport->getCamera())
        return;
    // Removing first keeps the listener from being added twice; the viewed scene may change any frame.
    Ogre::SceneManager* scene = viewport->getCamera()->getSceneManager();
    for (Ogre::RenderQueueListener* listener : {static_cast<Ogre::RenderQueueListener*>(&gScissorReset),
                                                static_cast<Ogre::RenderQueueListener*>(overlaySystem)})
    {
        // Removing a listener that is not attached does nothing, so the first frame of a new scene
        // needs no special case.
        scene->removeRenderQueueListener(listener);
        scene->addRenderQueueListener(listener);
    }
}

// The devices go before the input system that made them. Clearing inputManager turns a second call
// into a no-op.
void OgreFramework::destroyInput()
{
    if (!inputManager)
        return;
    inputManager->destroyInputObject(keyboard);
    inputManager->destroyInputObject(mouse);
    if (joystick)
        inputManager->destroyInputObject(joystick);
    OIS::InputManager::destroyInputSystem(inputManager);
    inputManager = nullptr;
    keyboard = nullptr;
    mouse = nullptr;
    joystick = nullptr;
}

void OgreFramework::destroyGui()
{
    if (!guiRenderer)
        return;
    // Destroys the GUI system together with its renderer and windows. The layout root fields are
    // not cleared and must not be used afterwards.
    CEGUI::OgreRenderer::destroySystem();
    guiRenderer = nullptr;
    guiSystem = nullptr;
    delete guiLog;
    guiLog = nullptr;
}
