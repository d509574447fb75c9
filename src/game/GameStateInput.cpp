// Keys, mouse and joystick of the running game: what reaches the GUI, the player's ship and the tactical map.
//
// A key press acts on its own key only, with the modifiers the keyboard holds at that moment: testing
// which keys are down instead would fire a held key's binding again on every other key pressed meanwhile.
// Keys that act for as long as they are held are polled once a frame in pollHeldKeys.
#include "game/GameState.h"

#include <algorithm>
#include <cstring>

#include <CEGUI/CEGUI.h>
#include <Ogre.h>
#include <OgreOverlay.h>

#include "app/OgreFramework.h"
#include "common/TacticalKeys.h"
#include "game/PlayerController.h"
#include "game/ScreenFader.h"
#include "ships/CommandShip.h"
#include "ships/Ship.h"
#include "tactical/Tactical.h"
#include "world/WorldManager.h"

namespace {

CEGUI::GUIContext* gui()
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    return system ? &system->getDefaultGUIContext() : nullptr;
}

CEGUI::MouseButton guiButton(OIS::MouseButtonID id)
{
    switch (id)
    {
    case OIS::MB_Right: return CEGUI::RightButton;
    case OIS::MB_Middle: return CEGUI::MiddleButton;
    default: return CEGUI::LeftButton;
    }
}

// The player controller's button codes: 1 left, 2 right, 3 middle.
int playerButton(OIS::MouseButtonID id)
{
    switch (id)
    {
    case OIS::MB_Right: return 2;
    case OIS::MB_Middle: return 3;
    default: return 1;
    }
}

// The world's developer keys; J and K (the fade test) come earlier, before the stops for the menu and the
// ship-switch screen.
bool isDeveloperKey(OIS::KeyCode key)
{
    return key == OIS::KC_F10 || key == OIS::KC_F11 || key == OIS::KC_F12;
}

// What the player controller sees of a key press: the pressed key alone is down, with the modifiers the
// real keyboard holds, so that its bindings too fire for the key pressed and not for every key held.
class PressedKey : public OIS::Keyboard
{
public:
    PressedKey(OIS::KeyCode key, const OIS::Keyboard* source)
        : OIS::Keyboard("pressed key", true, 0, nullptr), key(key)
    {
        for (Modifier modifier : {Shift, Ctrl, Alt})
            if (source && source->isModifierDown(modifier))
                mModifiers |= modifier;
    }
    bool isKeyDown(OIS::KeyCode code) const override { return code == key; }
    const std::string& getAsString(OIS::KeyCode) override { return name; }
    void copyKeyStates(char keys[256]) const override
    {
        for (int code = 0; code < 256; ++code)
            keys[code] = code == key ? 1 : 0;
    }
    void setBuffered(bool) override {}
    void capture() override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}

private:
    OIS::KeyCode key;
    std::string name;
};

const float DEVELOPER_FADE_SECONDS = 3.0f;
const float DEVELOPER_FADE_IN_HOLD = 1.0f;

} // namespace

// --- Keyboard -------------------------------------------------------------------------------------------

const OIS::Keyboard* GameState::keyboardOf(const OIS::KeyEvent& event) const
{
    if (const auto* device = dynamic_cast<const OIS::Keyboard*>(event.device))
        return device;
    return keyboard;
}

bool GameState::keyPressed(const OIS::KeyEvent& event)
{
    const OIS::KeyCode key = event.key;
    const OIS::Keyboard* keys = keyboardOf(event);

    // A screen opened while a fade holds the game would be undone when the fade hands the game back (the
    // in-game menu would stay drawn over a running ship): until then only screenshots are taken.
    if (screenFader && screenFader->holdsGame())
    {
        if (key == OIS::KC_SYSRQ)
            OgreFramework::getSingleton().takeScreenshot();
        return true;
    }
    if (inGameMenuOpen)
        passKeyToMenu(event);
    else if (key == OIS::KC_SPACE)
    {
        if (mode == GAME_MODE_SHIP)
            enterTacticalMode();
        else if (mode == GAME_MODE_TACTICAL)
            enterShipMode();
        else if (mode == GAME_MODE_SHIP_SWITCH)
            closeShipSwitch();
    }
    if (key == OIS::KC_ESCAPE)
        onEscape();
    if (debugOverlayShown && (key == OIS::KC_J || key == OIS::KC_K))
        runDeveloperKey(key);
    if (key == OIS::KC_F9)
        toggleDebugOverlay();
    if (key == OIS::KC_SYSRQ)
        OgreFramework::getSingleton().takeScreenshot();
    if (mode == GAME_MODE_IN_GAME_MENU)
        return true;

    if (key == OIS::KC_O)
        toggleMissionScreen();
    if (key == OIS::KC_RETURN)
    {
        toggleShipSwitch();
        return true;
    }
    if (key == OIS::KC_PAUSE)
    {
        if (paused)
            unpauseGame();
        else
            pauseGame();
    }
    if (mode == GAME_MODE_SHIP_SWITCH)
        return true;

    if (key == OIS::KC_DELETE)
        useSelectedAbility();
    else if (key == OIS::KC_PGUP)
        selectPreviousAbility();
    else if (key == OIS::KC_PGDOWN)
        selectNextAbility();
    if (debugOverlayShown && isDeveloperKey(key))
        runDeveloperKey(key);

    if (mode == GAME_MODE_SHIP && !paused)
    {
        if (key == OIS::KC_HOME)
            switchToCommandShip();
        if (playerController)
            playerController->keyPressed(PressedKey(key, keys));
    }
    else if (mode == GAME_MODE_TACTICAL)
        runTacticalKey(key, keys);

    if (key == OIS::KC_F6 && !paused && playerController)
        playerController->toggleCrewControl();
    return true;
}

bool GameState::keyReleased(const OIS::KeyEvent& event)
{
    return OgreFramework::getSingleton().keyReleased(event);
}

void GameState::passKeyToMenu(const OIS::KeyEvent& event)
{
    CEGUI::GUIContext* context = gui();
    if (!context)
        return;
    context->injectKeyDown(static_cast<CEGUI::Key::Scan>(event.key));
    // A save name becomes a file name: characters that would make it a path, or that file systems refuse, type
    // nothing here (capitals and other shifted letters do).
    const unsigned int text = event.text;
    if (text < 0x20 || text == 0x7f || std::strchr("/\\.:*?\"<>|", static_cast<int>(text)) != nullptr)
        return;
    context->injectChar(static_cast<CEGUI::String::value_type>(text));
}

void GameState::toggleDebugOverlay()
{
    debugOverlayShown = !debugOverlayShown;
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (!framework || !framework->debugOverlay)
        return;
    if (debugOverlayShown)
        framework->debugOverlay->show();
    else
        framework->debugOverlay->hide();
}

// The developer keys act only while the statistics overlay is shown, so that no stray press fades the
// screen out or hides the world in the middle of a game.
void GameState::runDeveloperKey(OIS::KeyCode key)
{
    switch (key)
    {
    case OIS::KC_J:
        if (screenFader)
            screenFader->fadeIn(DEVELOPER_FADE_SECONDS, true, DEVELOPER_FADE_IN_HOLD);
        break;
    case OIS::KC_K:
        if (screenFader)
            screenFader->fadeOut(DEVELOPER_FADE_SECONDS, true, 0.0f);
        break;
    case OIS::KC_F12:
        if (worldManager)
            worldManager->togglePhysicsDebug();
        break;
    case OIS::KC_F11:
        if (worldManager)
            worldManager->toggleObjectsVisible();
        break;
    case OIS::KC_F10:
        cyclePolygonMode();
        break;
    default:
        break;
    }
}

void GameState::cyclePolygonMode()
{
    polygonModeStep = (polygonModeStep + 1) % 3;
    if (!camera)
        return;
    static const Ogre::PolygonMode modes[3] = {Ogre::PM_SOLID, Ogre::PM_WIREFRAME, Ogre::PM_POINTS};
    camera->setPolygonMode(modes[polygonModeStep]);
}

void GameState::runTacticalKey(OIS::KeyCode key, const OIS::Keyboard* keys)
{
    if (!tacticalMap)
        return;
    auto held = [keys](OIS::Keyboard::Modifier modifier) { return keys && keys->isModifierDown(modifier); };
    const TacticalKeyAction action =
        tacticalKeyAction(key, held(OIS::Keyboard::Shift), held(OIS::Keyboard::Ctrl), held(OIS::Keyboard::Alt));
    Tactical& map = *tacticalMap;
    switch (action.command)
    {
    case TacticalKeyCommand::None: break;
    case TacticalKeyCommand::ToggleInterface: map.toggleInterface(); break;
    case TacticalKeyCommand::RefreshCommandedShips: map.refreshCommandedShips(); break;
    case TacticalKeyCommand::CancelWait: map.orderCancelWait(); break;
    case TacticalKeyCommand::LaunchAllFighters: map.launchAllFighters(); break;
    case TacticalKeyCommand::AssignGroup: map.assignGroup(action.value); break;
    case TacticalKeyCommand::FocusNavPoint: map.focusNavPoint(action.value); break;
    case TacticalKeyCommand::DeleteFocusedMarker: map.deleteFocusedMarker(); break;
    case TacticalKeyCommand::FollowSelection: map.followSelection(); break;
    case TacticalKeyCommand::HoldPosition: map.orderHoldPosition(); break;
    case TacticalKeyCommand::Idle: map.orderIdle(); break;
    case TacticalKeyCommand::TurnOrder: map.beginTurnOrder(); break;
    case TacticalKeyCommand::PatrolOrder: map.beginPatrolOrder(); break;
    case TacticalKeyCommand::MoveOrder: map.beginMoveOrder(); break;
    case TacticalKeyCommand::Wait: map.orderWait(); break;
    case TacticalKeyCommand::LaunchFighter: map.launchFighter(); break;
    case TacticalKeyCommand::CreateNavPoint: map.createNavPoint(); break;
    case TacticalKeyCommand::SelectGroup: map.selectGroup(action.value); break;
    }
}

void GameState::pollHeldKeys()
{
    if (!keyboard)
        return;
    if (mode == GAME_MODE_SHIP)
    {
        if (!paused && playerController)
            playerController->pollHeldKeys(*keyboard);
        return;
    }
    if (mode != GAME_MODE_TACTICAL || !tacticalMap)
        return;
    Tactical& map = *tacticalMap;
    const OIS::Keyboard& keys = *keyboard;
    if (keys.isKeyDown(OIS::KC_W))
        map.cameraMoveForward();
    if (keys.isKeyDown(OIS::KC_S))
        map.cameraMoveBackward();
    if (keys.isKeyDown(OIS::KC_Q))
        map.cameraPitchUp();
    if (keys.isKeyDown(OIS::KC_E))
        map.cameraPitchDown();
    if (keys.isKeyDown(OIS::KC_A))
        map.cameraYawLeft();
    if (keys.isKeyDown(OIS::KC_D))
        map.cameraYawRight();
    map.setCtrlDown(keys.isModifierDown(OIS::Keyboard::Ctrl));
    map.setAltDown(keys.isModifierDown(OIS::Keyboard::Alt));
    map.setShiftDown(keys.isModifierDown(OIS::Keyboard::Shift));
    if (keys.isKeyDown(OIS::KC_RIGHT))
        map.cameraArrowRight();
    if (keys.isKeyDown(OIS::KC_LEFT))
        map.cameraArrowLeft();
    if (keys.isKeyDown(OIS::KC_UP))
        map.cameraArrowUp();
    if (keys.isKeyDown(OIS::KC_DOWN))
        map.cameraArrowDown();
}

// --- Command ship abilities -----------------------------------------------------------------------------

// The tactical map shows its own ability list; every other screen uses the HUD's.
void GameState::useSelectedAbility()
{
    if (commandShip)
        commandShip->activateAbility(commandShip->getSelectedAbility(mode));
}

void GameState::selectPreviousAbility()
{
    if (commandShip)
        commandShip->selectPreviousAbility(mode);
}

void GameState::selectNextAbility()
{
    if (commandShip)
        commandShip->selectNextAbility(mode);
}

void GameState::switchToCommandShip()
{
    if (!commandShip || !playerController)
        return;
    // A command ship that is away through a gate keeps its manager, but cannot be flown until it is back.
    Ship* ship = dynamic_cast<Ship*>(commandShip->getShip());
    if (!ship || !worldManager)
        return;
    const WorldManager::ObjectList& ships = worldManager->getShips();
    if (std::find(ships.begin(), ships.end(), ship) != ships.end())
        playerController->switchToShip(ship);
}

// --- Mouse ------------------------------------------------------------------------------------------------

// Wherever the pointer is free (the flight view's GUI and look modes, the in-game menu, the ship switch, the
// mission screens) the GUI pointer stands where the system's pointer is. Moved by relative motion it drifts from
// it whenever the flight view has recentred it, and then stops short where the hidden system pointer meets the
// screen's edge: the HUD panels along that edge would be out of reach. The steering modes and the map's camera
// and placement modes keep relative motion: they turn, drag or size something with the hidden pointer.
bool GameState::pointerFollowsSystem() const
{
    if (mode == GAME_MODE_TACTICAL)
        return tacticalMap && (tacticalMap->getMouseMode() == TACTICAL_MOUSE_GUI ||
                               tacticalMap->getMouseMode() == TACTICAL_MOUSE_SELECTING);
    if (mode != GAME_MODE_SHIP)
        return true;
    if (!playerController)
        return false;
    const int mouseMode = playerController->getMouseMode();
    return mouseMode == SHIP_MOUSE_GUI || mouseMode == SHIP_MOUSE_LOOK;
}

void GameState::placeScreenPointer(CEGUI::GUIContext& context, const OIS::MouseState& state) const
{
    if (pointerFollowsSystem())
        context.injectMousePosition(static_cast<float>(state.X.abs), static_cast<float>(state.Y.abs));
}

bool GameState::mouseMoved(const OIS::MouseEvent& event)
{
    const OIS::MouseState& state = event.state;
    int x = state.X.abs;
    int y = state.Y.abs;
    if (CEGUI::GUIContext* context = gui())
    {
        // Once only: the GUI pointer moves as far as the device did.
        if (pointerFollowsSystem())
            placeScreenPointer(*context, state);
        else
            context->injectMouseMove(static_cast<float>(state.X.rel), static_cast<float>(state.Y.rel));
        const CEGUI::Vector2f pointer = context->getMouseCursor().getPosition();
        x = static_cast<int>(pointer.d_x);
        y = static_cast<int>(pointer.d_y);
    }
    if (mode == GAME_MODE_SHIP)
    {
        if (playerController && !paused)
            playerController->mouseMoved(x, y, state.X.rel, state.Y.rel, state.Z.rel);
    }
    else if (mode == GAME_MODE_TACTICAL && tacticalMap)
    {
        const float width = static_cast<float>(state.width > 0 ? state.width : 1);
        const float height = static_cast<float>(state.height > 0 ? state.height : 1);
        tacticalMap->mouseMoved(static_cast<float>(x) / width, static_cast<float>(y) / height,
                                static_cast<float>(state.X.rel), static_cast<float>(state.Y.rel),
                                static_cast<float>(state.Z.rel));
    }
    return true;
}

bool GameState::mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    if (CEGUI::GUIContext* context = gui())
    {
        placeScreenPointer(*context, event.state);
        context->injectMouseButtonDown(guiButton(id));
    }
    if (mode == GAME_MODE_SHIP)
    {
        if (playerController && !paused)
            playerController->mousePressed(playerButton(id));
    }
    else if (mode == GAME_MODE_TACTICAL && tacticalMap)
    {
        if (id == OIS::MB_Left)
            tacticalMap->leftMousePressed();
        else if (id == OIS::MB_Right)
            tacticalMap->rightMousePressed();
    }
    return true;
}

bool GameState::mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID id)
{
    if (CEGUI::GUIContext* context = gui())
    {
        placeScreenPointer(*context, event.state);
        context->injectMouseButtonUp(guiButton(id));
    }
    // The release of the click that closed a screen belongs to that screen, not to the flight or the map.
    if (swallowNextMouseRelease)
    {
        swallowNextMouseRelease = false;
        return true;
    }
    if (mode == GAME_MODE_SHIP)
    {
        if (playerController && !paused)
            playerController->mouseReleased(playerButton(id));
    }
    else if (mode == GAME_MODE_TACTICAL && tacticalMap)
    {
        if (id == OIS::MB_Left)
            tacticalMap->leftMouseReleased();
        else if (id == OIS::MB_Right)
            tacticalMap->rightMouseReleased();
    }
    return true;
}

// --- Joystick ---------------------------------------------------------------------------------------------

bool GameState::axisMoved(const OIS::JoyStickEvent& event, int axis)
{
    if (!playerController || axis < 0 || axis > 2)
        return true;
    if (axis >= static_cast<int>(event.state.mAxes.size()))
        return true;
    playerController->joystickAxisMoved(axis, static_cast<float>(event.state.mAxes[static_cast<size_t>(axis)].abs));
    return true;
}

// Buttons fire and steer the player's ship, so they count only in the flight view of a running game.
bool GameState::buttonPressed(const OIS::JoyStickEvent&, int button)
{
    if (playerController && mode == GAME_MODE_SHIP && !paused)
        playerController->joystickButtonPressed(button);
    return true;
}

bool GameState::buttonReleased(const OIS::JoyStickEvent&, int button)
{
    if (playerController && mode == GAME_MODE_SHIP && !paused)
        playerController->joystickButtonReleased(button);
    return true;
}
