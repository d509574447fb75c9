/*
 * Runs the tool as an application state: it builds the scene, the camera and the Editor on entry,
 * feeds them input and tears them down on exit. Mouse events store relative motion, and each
 * update polls the held movement keys, passes everything to Editor::frame and clears the motion.
 * Clicks go to the GUI first and then to the editor, while the wheel goes to one of the two. enter
 * must run before any update or input callback, since these use the editor without testing it.
 * Leaving is only requested by the menu and carried out by the next update.
 */
#include "posetool/GameState.h"

#include "app/AppStateListener.h"
#include "common/Log.h"
#include "common/Files.h"
#include "posetool/Editor.h"
#include "posetool/OgreFramework.h"
#include "posetool/PoseRules.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <OgreOverlay.h>
#include <OgreOverlaySystem.h>

#include <ctime>

namespace posetool {

namespace {

const char* const kOutputFile = "output.txt";

// The keys that act on a press, in the order they act.
const OIS::KeyCode kKeyTable[] = {OIS::KC_ESCAPE, OIS::KC_H,     OIS::KC_F9,     OIS::KC_SYSRQ,
                                  OIS::KC_T,      OIS::KC_MINUS, OIS::KC_EQUALS, OIS::KC_DELETE,
                                  OIS::KC_F,      OIS::KC_Y,     OIS::KC_U};

// CEGUI numbers its buttons differently from OIS, so they are mapped by name; any other button
// counts as the left one.
CEGUI::MouseButton guiButton(OIS::MouseButtonID id)
{
    switch (id)
    {
    case OIS::MB_Right:
        return CEGUI::RightButton;
    case OIS::MB_Middle:
        return CEGUI::MiddleButton;
    default:
        return CEGUI::LeftButton;
    }
}

// OIS reports the motion of a capture after its button events: the GUI cursor is put where the mouse
// is before a click reaches the GUI.
void moveGuiCursorTo(const OIS::MouseState& state)
{
    // The position is absolute, not a step, so the GUI cursor cannot drift away from the mouse.
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(
        static_cast<float>(state.X.abs), static_cast<float>(state.Y.abs));
}

} // namespace

GameState::GameState()
{
    // The menu must already be loaded, since getChild throws when a button is absent from it.
    CEGUI::Window* menu = OgreFramework::getSingleton().menuRoot;
    // Each connection is kept because the subscriber holds a raw pointer to this state; the
    // destructor needs it to break the link.
    auto subscribe = [this, menu](const char* name, bool (GameState::*handler)(const CEGUI::EventArgs&)) {
        mConnections.push_back(menu->getChild(name)->subscribeEvent(
            CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(handler, this)));
    };
    subscribe("btnResume", &GameState::onResume);
    subscribe("btnSave", &GameState::writeOutputFile);
    subscribe("btnExit", &GameState::onExit);
}

GameState::~GameState()
{
    // Without this, a click on a menu that outlives the state would call into a destroyed object.
    for (CEGUI::Event::Connection& connection : mConnections)
        connection->disconnect();
}

void GameState::enter()
{
    logMessage("Entering GameState...");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    OgreFramework& framework = OgreFramework::getSingleton();

    sceneManager = framework.root->createSceneManager(Ogre::ST_EXTERIOR_REAL_FAR, "GameSceneMgr");
    // Ogre draws overlays through a render queue listener, so each new scene manager needs the
    // overlay system added or its overlays stay invisible.
    if (framework.overlaySystem)
        sceneManager->addRenderQueueListener(framework.overlaySystem);
    camera = sceneManager->createCamera("mainCam");
    // Both sides are cast to float, because an integer division would turn 1600 by 900 into 1.
    const float aspect = static_cast<float>(framework.viewport->getActualWidth()) /
                         static_cast<float>(framework.viewport->getActualHeight());
    camera->setAspectRatio(aspect);
    // The vertical angle shrinks as the window widens: at 800 by 600 the aspect is 1.333 and the
    // angle 45 degrees, at 1600 by 900 it is 1.778 and 33.75.
    camera->setFOVy(Ogre::Degree(60.0f / aspect));
    framework.viewport->setCamera(camera);

    CEGUI::GUIContext& gui = framework.guiSystem->getDefaultGUIContext();
    gui.getMouseCursor().setDefaultImage("TaharezLook/MouseArrow");
    gui.getMouseCursor().setImage("TaharezLook/MouseArrow");
    // Places the GUI cursor before the first mouse event, so it does not start in a different spot
    // from the mouse.
    moveGuiCursorTo(framework.mouse->getMouseState());

    // The meshes are registered before the editor is built so that they can already be found by
    // name. The editor receives this state, so the scene manager and the camera are set before it
    // too.
    createAxisLineMeshes();
    editor = new Editor(this);
    sceneManager->setAmbientLight(Ogre::ColourValue(0.1f, 0.1f, 0.1f, 1.0f));

    // The callbacks are connected only once the editor exists, since mouse and key events call it
    // without a null test.
    framework.keyboard->setEventCallback(this);
    framework.mouse->setEventCallback(this);
    mouseX = mouseY = mouseZ = 0;
    keyboard = framework.keyboard;
    mouse = framework.mouse;
    quitRequested = false;
}

void GameState::createAxisLineMeshes()
{
    auto& meshes = Ogre::MeshManager::getSingleton();
    const struct
    {
        const char* object;
        const char* mesh;
        Ogre::Vector3 from;
    } lines[] = {{"LineOBJX", "LineX.mesh", Ogre::Vector3(-1, 0, 0)},
                 {"LineOBJY", "LineY.mesh", Ogre::Vector3(0, -1, 0)},
                 {"LineOBJZ", "LineZ.mesh", Ogre::Vector3(0, 0, -1)}};
    for (const auto& line : lines)
    {
        // The meshes outlive the scene manager; a second enter reuses them.
        if (meshes.resourceExists(line.mesh, Ogre::RGN_DEFAULT))
            continue;
        Ogre::ManualObject* object = sceneManager->createManualObject(line.object);
        object->begin("Orvel/GridLine", Ogre::RenderOperation::OT_LINE_LIST, Ogre::RGN_DEFAULT);
        // The line runs from the given point to its opposite: X goes from (-1, 0, 0) to (1, 0, 0),
        // two units long and centred on the origin.
        object->position(line.from);
        object->position(-line.from);
        object->end();
        object->convertToMesh(line.mesh, Ogre::RGN_DEFAULT);
    }
}

void GameState::exit()
{
    logMessage("Leaving GameState...");
    // The pointer form is used because the framework may already be gone at shutdown; each later
    // use is tested for the same reason.
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (framework && framework->guiSystem)
        framework->guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    // The editor goes before the scene manager, because the nodes and objects it works with belong
    // to that manager.
    delete editor;
    editor = nullptr;
    if (sceneManager && framework && framework->root)
    {
        // The camera dies with the scene manager, so the viewport must let go of it first.
        if (framework->viewport)
            framework->viewport->setCamera(nullptr);
        framework->root->destroySceneManager(sceneManager);
    }
    sceneManager = nullptr;
    camera = nullptr;
    menuOpen = false;
}

// Only the GUI sheet is taken down; the scene, the camera and the editor stay for resume to pick
// up.
bool GameState::pause()
{
    logMessage("Pausing GameState...");
    OgreFramework::getSingleton().guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    return true;
}

void GameState::resume()
{
    logMessage("Resuming GameState...");
    OgreFramework& framework = OgreFramework::getSingleton();
    // Another state may have given the shared viewport its own camera in the meantime, so this one
    // is set again along with the panel.
    framework.viewport->setCamera(camera);
    framework.guiSystem->getDefaultGUIContext().setRootWindow(framework.editorPanelRoot);
    quitRequested = false;
}

void GameState::update(double milliseconds)
{
    if (quitRequested)
    {
        // Popping the state can run exit, which leaves the editor null, so nothing after it may
        // touch the members.
        parent->popAppState();
        return;
    }
    // Milliseconds become seconds: 16 gives 0.016.
    frameSeconds = milliseconds * 0.001;
    pollKeys();
    editor->frame(mouseX, mouseY, mouseZ, frameSeconds);
    // The motion is used once; left in place, it would go on turning the rig on frames without a
    // mouse event.
    mouseX = mouseY = mouseZ = 0;
}

// Adds a step for each held key to the editor's move vector, in camera axes where forward is
// negative Z. Opposite keys cancel out: at speed 2, W alone gives z -2 and W with S gives 0. The
// vector is only added to here, never cleared.
void GameState::pollKeys()
{
    editor->ctrlHeld = keyboard->isKeyDown(OIS::KC_LCONTROL) || keyboard->isKeyDown(OIS::KC_RCONTROL);
    const float s = editor->moveSpeed;
    Ogre::Vector3& move = editor->moveVector;
    if (keyboard->isKeyDown(OIS::KC_W))
        move.z -= s;
    if (keyboard->isKeyDown(OIS::KC_S))
        move.z += s;
    if (keyboard->isKeyDown(OIS::KC_Q))
        move.y += s;
    if (keyboard->isKeyDown(OIS::KC_E))
        move.y -= s;
    if (keyboard->isKeyDown(OIS::KC_A))
        move.x -= s;
    if (keyboard->isKeyDown(OIS::KC_D))
        move.x += s;
}

bool GameState::keyPressed(const OIS::KeyEvent& event)
{
    if (menuOpen)
    {
        CEGUI::GUIContext& gui = CEGUI::System::getSingleton().getDefaultGUIContext();
        // The cast works because CEGUI's scan codes use the same numbering as the OIS key codes.
        gui.injectKeyDown(static_cast<CEGUI::Key::Scan>(event.key));
        const bool suppressChar = keyboard->isKeyDown(OIS::KC_LSHIFT) || keyboard->isKeyDown(OIS::KC_RSHIFT) ||
                                  keyboard->isKeyDown(OIS::KC_SLASH) || keyboard->isKeyDown(OIS::KC_BACKSLASH) ||
                                  keyboard->isKeyDown(OIS::KC_PERIOD);
        if (!suppressChar)
            gui.injectChar(event.text);
    }
    // Every key of the table that is held at this moment acts, in the table's order, whichever key the
    // event reports: holding = and pressing another key raises the speed again.
    for (OIS::KeyCode key : kKeyTable)
        if (key == event.key || keyboard->isKeyDown(key))
            actOnKey(key);
    return true;
}

void GameState::actOnKey(OIS::KeyCode key)
{
    OgreFramework& framework = OgreFramework::getSingleton();
    CEGUI::GUIContext& gui = framework.guiSystem->getDefaultGUIContext();
    switch (key)
    {
    case OIS::KC_ESCAPE:
        menuOpen = true;
        // Ends any look or drag under way before the menu takes the screen.
        editor->setModeNormal();
        gui.setRootWindow(framework.menuRoot);
        framework.menuRoot->show();
        break;
    case OIS::KC_H:
        // Acts on whichever sheet is the root at the time, and does nothing when there is none.
        if (CEGUI::Window* sheet = gui.getRootWindow())
            sheet->setVisible(!sheet->isVisible());
        break;
    case OIS::KC_F9:
        // The flag flips even without an overlay; only showing and hiding depend on one being
        // loaded.
        overlayShown = !overlayShown;
        if (framework.debugOverlay)
        {
            if (overlayShown)
                framework.debugOverlay->show();
            else
                framework.debugOverlay->hide();
        }
        break;
    case OIS::KC_SYSRQ:
        framework.takeScreenshot();
        break;
    case OIS::KC_T:
        stepTextureFiltering();
        break;
    case OIS::KC_MINUS:
        // The guard stops the speed at zero when it moves in whole steps: 1 goes to 0 and stays
        // there. A negative speed would reverse the movement keys.
        if (editor->moveSpeed > 0.0f)
            editor->moveSpeed -= 1.0f;
        break;
    case OIS::KC_EQUALS:
        editor->moveSpeed += 1.0f;
        break;
    case OIS::KC_DELETE:
        editor->deleteSelected();
        break;
    case OIS::KC_F:
        editor->toggleFocus();
        break;
    case OIS::KC_Y:
        // Y passes a step of +1 degree and U one of -1; stepFieldOfView decides the resulting
        // angle from the current one.
        camera->setFOVy(Ogre::Degree(stepFieldOfView(camera->getFOVy().valueDegrees(), 1.0f)));
        break;
    case OIS::KC_U:
        camera->setFOVy(Ogre::Degree(stepFieldOfView(camera->getFOVy().valueDegrees(), -1.0f)));
        break;
    default:
        break;
    }
}

// Cycles through Ogre's bilinear (1), trilinear (2) and anisotropic (3) filtering and back to 1,
// and any other value also leads to 1. Only mode 3 raises the anisotropy, to 8. The new defaults
// reach texture units that set no filtering of their own.
void GameState::stepTextureFiltering()
{
    if (filterMode == 1)
    {
        filterMode = 2;
        anisotropy = 1;
    }
    else if (filterMode == 2)
    {
        filterMode = 3;
        anisotropy = 8;
    }
    else
    {
        filterMode = 1;
        anisotropy = 1;
    }
    auto& materials = Ogre::MaterialManager::getSingleton();
    materials.setDefaultTextureFiltering(static_cast<Ogre::TextureFilterOptions>(filterMode));
    materials.setDefaultAnisotropy(static_cast<unsigned int>(anisotropy));
}

bool GameState::keyReleased(const OIS::KeyEvent& event)
{
    OgreFramework::getSingleton().keyReleased(event);
    return true;
}

bool GameState::mouseMoved(const OIS::MouseEvent& event)
{
    mouseX = event.state.X.rel;
    mouseY = event.state.Y.rel;
    mouseZ = event.state.Z.rel;
    // The wheel over a widget is the widget's (an open list scrolls); over the 3D view it moves the camera.
    if (mouseZ != 0)
    {
        // The GUI cursor is moved first, so that both the test for the background and the widget
        // receiving the wheel match the mouse's real place.
        moveGuiCursorTo(event.state);
        if (!editor->mouseOverPanelBackground())
        {
            // OIS reports the wheel in raw units and CEGUI expects notches, so a movement of twice
            // kWheelNotch is injected as 2.
            CEGUI::System::getSingleton().getDefaultGUIContext().injectMouseWheelChange(
                static_cast<float>(mouseZ) / static_cast<float>(kWheelNotch));
            // Clearing the value keeps the next update from moving the camera with a scroll that a
            // widget has already received.
            mouseZ = 0;
        }
    }
    editor->onMouseMoved(static_cast<float>(event.state.X.rel), static_cast<float>(event.state.Y.rel));
    return true;
}

bool GameState::mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    if (id != OIS::MB_Left && id != OIS::MB_Right)
        return true;
    moveGuiCursorTo(event.state);
    // The GUI handles the press before the editor does. The editor is told in either case, even
    // when the press landed on a widget.
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMouseButtonDown(guiButton(id));
    if (id == OIS::MB_Left)
        editor->onLeftPressed();
    else
        editor->onRightPressed();
    return true;
}

bool GameState::mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    if (id != OIS::MB_Left && id != OIS::MB_Right)
        return true;
    // The release follows the order of the press: cursor, GUI, editor.
    moveGuiCursorTo(event.state);
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMouseButtonUp(guiButton(id));
    if (id == OIS::MB_Left)
        editor->onLeftReleased();
    else
        editor->onRightReleased();
    return true;
}

bool GameState::onResume(const CEGUI::EventArgs&)
{
    // Undoes what Escape did: keys stop being passed on as GUI input and the editor panel becomes
    // the root sheet again.
    menuOpen = false;
    OgreFramework& framework = OgreFramework::getSingleton();
    framework.guiSystem->getDefaultGUIContext().setRootWindow(framework.editorPanelRoot);
    framework.editorPanelRoot->show();
    return true;
}

bool GameState::writeOutputFile(const CEGUI::EventArgs&)
{
    saveOutput();
    return true;
}

bool GameState::saveOutput()
{
    // The menu button can be clicked while no editor exists, and then there is nothing to save.
    if (!editor)
        return false;
    const std::vector<std::string> lines = editor->outputLines;
    // Each record takes two lines, so six lines are reported as 3 hardpoints.
    const size_t records = lines.size() / 2;
    if (!saveLines(kOutputFile, lines))
    {
        // A failure names the full path both in the log and on the menu, and the lines stay in the
        // editor, so a later save can try again.
        const std::string path = outputFilePath(kOutputFile, "");
        logMessage("The hardpoints could not be written to " + path);
        showMenuStatus("Could not write " + path);
        return false;
    }
    // Installed, the file is not beside the program: the designer is told where it is.
    const std::string shownPath = playerFolders().inGameFolder ? kOutputFile : outputFilePath(kOutputFile, "");
    showMenuStatus("Saved " + std::to_string(records) + (records == 1 ? " hardpoint" : " hardpoints") + " to " +
                   shownPath);
    return true;
}

void GameState::showMenuStatus(const std::string& text)
{
    CEGUI::Window* menu = OgreFramework::getSingleton().menuRoot;
    // getChild throws for an unknown name, so a menu layout without a status line is tested for
    // and silently skipped.
    if (menu && menu->isChild("txtStatus"))
        menu->getChild("txtStatus")->setText(text);
}

bool GameState::onExit(const CEGUI::EventArgs&)
{
    // The click arrives from inside the GUI's own event handling, so the state is not popped here;
    // update does it on the next frame.
    quitRequested = true;
    return true;
}

} // namespace posetool
