/*
 * Runs the battle editor as one application state: it builds the scene and camera, hands them to
 * an InstantEditor, and feeds that editor with keyboard, mouse and frame time. Input arrives in
 * two ways: OIS callbacks deliver single presses, releases and moves, while update() polls held
 * keys each frame. While a dialog is open, keys are sent to CEGUI and the polled camera keys are
 * ignored. Leaving is deferred through the quitRequested and playRequested flags, which update()
 * acts on before any other work. enter() must have created the scene before the editor, and exit()
 * takes them down in the opposite order.
 */
#include "frontend/InstantState.h"

#include "app/OgreFramework.h"
#include "common/Files.h"
#include "common/GuiFunctions.h"
#include "common/Log.h"
#include "frontend/InstantEditor.h"
#include "platform/Sound.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <OgreOverlay.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace
{
const char* const SkyBoxMaterial = "Tactical/Background";

// Gives null while no CEGUI system exists, so callers test the result before using it.
CEGUI::GUIContext* guiContext()
{
    CEGUI::System* gui = CEGUI::System::getSingletonPtr();
    return gui ? &gui->getDefaultGUIContext() : nullptr;
}

// Any button other than right and middle reaches the GUI as the left one.
CEGUI::MouseButton guiButton(OIS::MouseButtonID id)
{
    switch (id)
    {
    case OIS::MB_Right: return CEGUI::RightButton;
    case OIS::MB_Middle: return CEGUI::MiddleButton;
    default: return CEGUI::LeftButton;
    }
}
} // namespace

// The counter is raised before each try and keeps its last value for the caller, so a later call
// goes on from there. With counter at 0 and screenshot_1.png present, the result is
// screenshot_2.png and counter ends at 2. The existence test looks in the current working
// directory.
std::string nextEditorScreenshotName(int& counter)
{
    std::string name;
    do
        name = "screenshot_" + std::to_string(++counter) + ".png";
    while (std::filesystem::exists(name));
    return name;
}

InstantState::InstantState(std::string folder) : customBattleFolder(std::move(folder)) {}

// After exit() the pointer is null and this delete does nothing; it matters when the state is
// destroyed without exit() having run.
InstantState::~InstantState()
{
    delete editor;
}

// The order matters: createScene() sets sceneManager, which the sound manager, the camera and the
// editor then use. The input callbacks are registered before the editor is built, which is one
// reason the handlers test editor for null.
void InstantState::enter()
{
    playRequested = false;
    logMessage("Entering Instant State...");
    OgreFramework& framework = OgreFramework::getSingleton();
    framework.showLoadingScreen(nullptr);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    keyboard = framework.keyboard;
    mouse = framework.mouse;
    joystick = framework.joystick;
    createScene();
    soundManager = SoundManager::getSingletonPtr();
    if (soundManager)
        soundManager->setSceneManager(sceneManager);
    camera = sceneManager->createCamera("InstantCam");
    camera->setAspectRatio(framework.getAspectRatio());
    framework.setLoadingProgress(0.1f);
    syncGuiCursorToMouse();
    framework.setLoadingProgress(0.2f);
    framework.setLoadingProgress(0.6f);
    if (keyboard)
        keyboard->setEventCallback(this);
    if (mouse)
        mouse->setEventCallback(this);
    if (joystick)
        joystick->setEventCallback(this);
    framework.setLoadingProgress(0.8f);
    framework.setLoadingProgress(0.9f);
    quitRequested = false;
    framework.setLoadingProgress(1.0f);
    framework.hideLoadingScreen(sceneManager, camera);
    editor = new InstantEditor(this, sceneManager, customBattleFolder);
    logMessage("Battle editor ready.");
}

// Ogre rejects a second scene manager with the same instance name, so the one from an earlier
// visit must be gone before this runs again. Both ways the sky box can fail are only logged, and
// enter() carries on with the scene manager already set.
void InstantState::createScene()
{
    OgreFramework& framework = OgreFramework::getSingleton();
    sceneManager = framework.root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME,
                                                      "InstantSceneMgr");
    sceneManager->setAmbientLight(Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
    // The backdrop is decoration: an editor without it still edits.
    if (!Ogre::MaterialManager::getSingleton().resourceExists(SkyBoxMaterial))
    {
        logMessage(std::string("Battle editor: sky box material \"") + SkyBoxMaterial + "\" not found; no sky box");
        return;
    }
    try
    {
        sceneManager->setSkyBox(true, SkyBoxMaterial, 5000, true, Ogre::Quaternion::IDENTITY,
                                Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    }
    catch (const Ogre::Exception& error)
    {
        logMessage("Battle editor: no sky box (" + error.getDescription() + ")");
    }
}

// injectMouseMove() takes an offset, not a position, so the difference between device and GUI
// cursor is injected. With the GUI cursor at (100, 50) and the mouse at (340, 200), the offset is
// (240, 150). The cursor is shown even if there is no mouse or GUI to align.
void InstantState::syncGuiCursorToMouse()
{
    showHudCursor();
    CEGUI::GUIContext* gui = guiContext();
    if (!mouse || !gui)
        return;
    const OIS::MouseState& state = mouse->getMouseState();
    const CEGUI::Vector2f at = gui->getMouseCursor().getPosition();
    gui->injectMouseMove(static_cast<float>(state.X.abs) - at.d_x, static_cast<float>(state.Y.abs) - at.d_y);
}

// The editor goes before the scene is released because it was given the scene manager to work
// with.
void InstantState::exit()
{
    logMessage("Leaving InstantState...");
    if (CEGUI::GUIContext* gui = guiContext())
        gui->setRootWindow(nullptr);
    delete editor;
    editor = nullptr;
    // The sound manager is shared, so its scene is cleared only if it is still this state's; a
    // scene set by someone else stays in place.
    if (soundManager && soundManager->getSceneManager() == sceneManager)
        soundManager->setSceneManager(nullptr);
    releaseSceneAndGui();
}

// Only the GUI root is detached. The editor, scene and camera stay alive, so resume() can put the
// same camera and window back.
bool InstantState::pause()
{
    logMessage("Pausing InstantState...");
    if (CEGUI::GUIContext* gui = guiContext())
        gui->setRootWindow(nullptr);
    return true;
}

void InstantState::resume()
{
    logMessage("Resuming InstantState...");
    OgreFramework& framework = OgreFramework::getSingleton();
    if (framework.viewport)
        framework.viewport->setCamera(camera);
    if (CEGUI::GUIContext* gui = guiContext())
        gui->setRootWindow(framework.instantEditorRoot);
    // A quit request left from before the pause would otherwise pop the state on the next
    // update().
    quitRequested = false;
}

void InstantState::update(double milliseconds)
{
    // Quit is tested first and so wins if both flags are set. Both branches return at once, so no
    // editor work follows a state change in the same frame.
    if (quitRequested)
    {
        parent->popAppState();
        return;
    }
    if (playRequested)
    {
        startBattle();
        return;
    }
    // The sound manager and the editor take seconds: 16 ms becomes 0.016.
    frameSeconds = static_cast<float>(milliseconds / 1000.0);
    if (soundManager)
        soundManager->update(frameSeconds);
    // Held keys are applied before the editor's own update, so they count in the same frame.
    pollKeys();
    if (editor)
        editor->update(frameSeconds);
}

// The editor has written the map as "lastBattleAutoSave" and named it in the first launch string. The game
// replaces the editor; when it ends, the menu below comes back.
void InstantState::startBattle()
{
    // Cleared before the state change, so one request starts one battle even if this state is
    // updated again.
    playRequested = false;
    OgreFramework::getSingleton().setLaunchMode(LAUNCH_CUSTOM_BATTLE);
    logMessage("Battle editor: starting the custom battle " + OgreFramework::getSingleton().launchWorldFile);
    parent->changeAppState(findStateByName("GameState"));
}

void InstantState::pollKeys()
{
    // With a dialog open, a typed W or A must not move the camera. The modifier flags are not
    // refreshed then either and keep their last values.
    if (!editor || !keyboard || editor->isDialogOpen())
        return;
    // The tests are independent, not alternatives: W and A together move and turn in one frame,
    // and holding A with the left arrow calls yawLeft() twice.
    if (keyboard->isKeyDown(OIS::KC_W))
        editor->moveForward();
    if (keyboard->isKeyDown(OIS::KC_S))
        editor->moveBackward();
    if (keyboard->isKeyDown(OIS::KC_Q))
        editor->pitchUp();
    if (keyboard->isKeyDown(OIS::KC_E))
        editor->pitchDown();
    if (keyboard->isKeyDown(OIS::KC_A))
        editor->yawLeft();
    if (keyboard->isKeyDown(OIS::KC_D))
        editor->yawRight();
    if (keyboard->isKeyDown(OIS::KC_RIGHT))
        editor->yawRight();
    if (keyboard->isKeyDown(OIS::KC_LEFT))
        editor->yawLeft();
    if (keyboard->isKeyDown(OIS::KC_UP))
        editor->pitchUp();
    if (keyboard->isKeyDown(OIS::KC_DOWN))
        editor->pitchDown();
    editor->setCtrlDown(keyboard->isModifierDown(OIS::Keyboard::Ctrl));
    editor->setAltDown(keyboard->isModifierDown(OIS::Keyboard::Alt));
    editor->setShiftDown(keyboard->isModifierDown(OIS::Keyboard::Shift));
}

// Each key acts on its own press, not on whatever else is held at the moment. While a dialog is open,
// every key and every character typed goes to the dialog (capitals too); the editor's letter keys F and T
// and Delete then only edit the text, and only Escape (closing the dialog), F9 and SysRq still act.
bool InstantState::keyPressed(const OIS::KeyEvent& event)
{
    // Read once, before the key is injected, because the GUI may react by closing the dialog. The
    // switch below must still treat the key as one typed into it.
    const bool dialogOpen = editor && editor->isDialogOpen();
    if (dialogOpen)
        if (CEGUI::GUIContext* gui = guiContext())
        {
            // The cast works because OIS and CEGUI both number their keys by the DirectInput scan
            // codes.
            gui->injectKeyDown(static_cast<CEGUI::Key::Scan>(event.key));
            // Control characters are kept out of the text: Backspace, with character 8, arrives
            // only as a key, while "A", 65, arrives as key and character.
            if (event.text >= 32 && event.text != 127)
                gui->injectChar(static_cast<CEGUI::utf32>(event.text));
        }
    switch (event.key)
    {
    case OIS::KC_ESCAPE:
        if (editor)
            editor->onEscape();
        break;
    case OIS::KC_F9:
        toggleOverlay();
        break;
    case OIS::KC_SYSRQ:
        takeScreenshot();
        break;
    case OIS::KC_T:
        if (!dialogOpen)
            stepTextureFiltering();
        break;
    case OIS::KC_F:
        if (!dialogOpen && editor)
            editor->focusSelection();
        break;
    case OIS::KC_DELETE:
        if (!dialogOpen && editor)
            editor->removeSelected();
        break;
    default:
        break;
    }
    return true;
}

// The GUI hears of the release only while a dialog is open; the framework gets it in either case
// and decides the return value.
bool InstantState::keyReleased(const OIS::KeyEvent& event)
{
    if (editor && editor->isDialogOpen())
        if (CEGUI::GUIContext* gui = guiContext())
            gui->injectKeyUp(static_cast<CEGUI::Key::Scan>(event.key));
    return OgreFramework::getSingleton().keyReleased(event);
}

void InstantState::toggleOverlay()
{
    // The flag flips even when there is no overlay to show or hide.
    overlayShown = !overlayShown;
    Ogre::Overlay* overlay = OgreFramework::getSingleton().debugOverlay;
    if (!overlay)
        return;
    if (overlayShown)
        overlay->show();
    else
        overlay->hide();
}

void InstantState::takeScreenshot()
{
    OgreFramework& framework = OgreFramework::getSingleton();
    // The name must be free where the picture goes: the player's folder of an installed game too.
    std::string name;
    // Two checks are at work: the helper finds a name free in the working directory, and this loop
    // tests the path runFilePath() makes of it. If the counter is 4 and screenshot_5.png is free
    // in the first place but taken in the second, the next round tries 6. The counter rises each
    // time, so a name is not tried twice.
    do
        name = runFilePath(nextEditorScreenshotName(framework.screenshotCounter));
    while (std::filesystem::exists(name));
    if (!framework.renderWindow)
    {
        logMessage("The screenshot " + name + " was not taken: there is no window.");
        return;
    }
    try
    {
        framework.renderWindow->writeContentsToFile(name);
        logMessage("Screenshot written: " + name);
    }
    catch (const std::exception& error)
    {
        // A full disk or a read-only folder costs the picture, never the map being edited.
        if (editor)
            editor->showMessage("The screenshot " + name + " could not be written.");
        logMessage(std::string("Screenshot error: ") + error.what());
    }
}

// Bilinear, trilinear, anisotropic (8), and round again.
void InstantState::stepTextureFiltering()
{
    // The stored value runs 1, 2, 3 and back to 1; anything other than 1 or 2 also leads to 1.
    // Anisotropy is set along with it, so the 8 does not linger in the other two modes.
    switch (textureFiltering)
    {
    case 1:
        textureFiltering = 2;
        anisotropy = 1;
        break;
    case 2:
        textureFiltering = 3;
        anisotropy = 8;
        break;
    default:
        textureFiltering = 1;
        anisotropy = 1;
        break;
    }
    const Ogre::TextureFilterOptions filter = textureFiltering == 1   ? Ogre::TFO_BILINEAR
                                              : textureFiltering == 2 ? Ogre::TFO_TRILINEAR
                                                                      : Ogre::TFO_ANISOTROPIC;
    // These are defaults: texture units that set their own filtering keep it.
    Ogre::MaterialManager::getSingleton().setDefaultTextureFiltering(filter);
    Ogre::MaterialManager::getSingleton().setDefaultAnisotropy(anisotropy);
}

// The editor decides what of a move reaches the GUI.
bool InstantState::mouseMoved(const OIS::MouseEvent& event)
{
    // The editor gets the GUI cursor's place as a fraction of the window, plus the device's
    // relative movement. A cursor at 512.7 in a window 1024 wide is cut to 512 and gives 0.5. A
    // width or height of zero is replaced by 1 to avoid dividing by zero, and without a GUI the
    // place is (0, 0).
    if (!editor)
        return true;
    float x = 0.0f;
    float y = 0.0f;
    if (CEGUI::GUIContext* gui = guiContext())
    {
        const CEGUI::Vector2f at = gui->getMouseCursor().getPosition();
        const float width = event.state.width > 0 ? static_cast<float>(event.state.width) : 1.0f;
        const float height = event.state.height > 0 ? static_cast<float>(event.state.height) : 1.0f;
        x = static_cast<float>(static_cast<int>(at.d_x)) / width;
        y = static_cast<float>(static_cast<int>(at.d_y)) / height;
    }
    editor->mouseMoved(x, y, event.state.X.rel, event.state.Y.rel, event.state.Z.rel);
    return true;
}

// OIS reports the move of a capture after its buttons; while the editor shows its cursor the GUI cursor is
// brought to the device's place first, so a click lands where the pointer is.
bool InstantState::mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    if (CEGUI::GUIContext* gui = guiContext())
    {
        // In the other modes the GUI cursor is left where it is.
        if (editor && (editor->getMode() == EDITOR_IDLE || editor->getMode() == EDITOR_RECTANGLE))
            gui->injectMousePosition(static_cast<float>(event.state.X.abs), static_cast<float>(event.state.Y.abs));
        // The GUI receives the button before the editor does, so the editor's handler runs after
        // any window has reacted to the click. The middle button goes to the GUI alone.
        gui->injectMouseButtonDown(guiButton(id));
    }
    if (!editor)
        return true;
    if (id == OIS::MB_Left)
        editor->leftPressed();
    else if (id == OIS::MB_Right)
        editor->rightPressed();
    return true;
}

bool InstantState::mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    if (CEGUI::GUIContext* gui = guiContext())
    {
        if (editor && (editor->getMode() == EDITOR_IDLE || editor->getMode() == EDITOR_RECTANGLE))
            gui->injectMousePosition(static_cast<float>(event.state.X.abs), static_cast<float>(event.state.Y.abs));
        gui->injectMouseButtonUp(guiButton(id));
    }
    if (!editor)
        return true;
    // The release handlers run before the mode is read again below, since they may be what returns
    // the editor to idle.
    if (id == OIS::MB_Left)
        editor->leftReleased();
    else if (id == OIS::MB_Right)
        editor->rightReleased();
    // Where the pointer went while the camera turned or objects moved, the cursor appears again.
    if (editor->getMode() == EDITOR_IDLE)
        syncGuiCursorToMouse();
    return true;
}
