/*
 * Runs the editor state on a small in-memory state stack, with the engine and GUI borrowed from
 * process-wide singletons. SetUp lends them to a per-test framework and registers the states, and
 * enterEditor pushes the editor over the menu. From then on runFrames updates whichever state is
 * on top, while press, click and pointAt feed input straight to the state or to CEGUI. TearDown
 * unwinds in reverse: states exit first, then the layouts go, then the borrowed pointers are
 * cleared.
 */
#include "InstantEditorFixture.h"

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include "common/GuiFunctions.h"
#include "common/StringId.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/DefinitionManager.h"
#include "data/GateDefinition.h"
#include "data/PlanetDefinition.h"
#include "data/ShipDefinition.h"
#include "data/StationDefinition.h"
#include "data/SunDefinition.h"
#include "game/MapCam.h"
#include "support/HeadlessEngine.h"

namespace editortest {

namespace {

// The game folder's definitions (the tests run there), made again should another test's manager have gone.
void ensureDefinitions()
{
    static std::unique_ptr<DefinitionManager> definitions;
    if (!DefinitionManager::getSingletonPtr())
        definitions = std::make_unique<DefinitionManager>();
}

// A template because each kind of record has its own list type. The result is borrowed: the list's
// smart pointer keeps ownership.
template <class Record>
const ObjectDefinition* findIn(const DefinitionList<Record>& records, int id)
{
    for (const auto& record : records)
        if (record->id == id)
            return record.get();
    return nullptr;
}

} // namespace

void RecordingState::enter()
{
    // The launch settings are copied at the moment of entry, so a test compares what the state was
    // started with even if the framework changes later.
    ++enters;
    launchMode = OgreFramework::getSingleton().getLaunchMode();
    worldFile = OgreFramework::getSingleton().launchWorldFile;
}

AppState* StateStack::findByName(const std::string& name)
{
    for (const auto& [known, state] : registered)
        if (known == name)
            return state;
    return nullptr;
}

// Replaces the top state alone; those below are neither paused nor resumed. With menu and editor
// stacked, changing to the game leaves menu and game.
void StateStack::changeAppState(AppState* state)
{
    if (!states.empty())
    {
        states.back()->exit();
        states.pop_back();
    }
    states.push_back(state);
    state->enter();
}

bool StateStack::pushAppState(AppState* state)
{
    // A top state whose pause() returns false vetoes the push: the stack stays as it was and the
    // new state is never entered.
    if (!states.empty() && !states.back()->pause())
        return false;
    states.push_back(state);
    state->enter();
    return true;
}

void StateStack::popAppState()
{
    if (states.empty())
        return;
    // Kept in a local because the state leaves the stack before its exit() runs, whereas
    // changeAppState calls exit() while the state is still on it.
    AppState* leaving = states.back();
    states.pop_back();
    leaving->exit();
    if (!states.empty())
        states.back()->resume();
}

void InstantEditorFixture::SetUpTestSuite()
{
    kvtest::HeadlessEngine::get().addGameMedia();
    kvtest::HeadlessGui::get();
    // Schemes live in a CEGUI singleton that outlasts the suite, so another suite may have loaded
    // this one already.
    if (!CEGUI::SchemeManager::getSingleton().isDefined("kvGui"))
        CEGUI::SchemeManager::getSingleton().createFromFile("kvGui.scheme");
}

void InstantEditorFixture::SetUp()
{
    ensureDefinitions();
    framework.root = kvtest::HeadlessEngine::get().root();
    framework.guiSystem = CEGUI::System::getSingletonPtr();
    framework.keyboard = &keyboard;
    framework.definitionManager = DefinitionManager::getSingletonPtr();
    framework.loadLayouts();
    state = std::make_unique<InstantState>(scratch.path());
    stack.manageAppState("MenuState", &menu);
    stack.manageAppState("GameState", &game);
    stack.manageAppState("InstantState", state.get());
    // Registering stores just the name and pointer, so each state's parent is set by hand.
    state->parent = &stack;
    menu.parent = &stack;
    game.parent = &stack;
    // Put on the stack directly, without enter(), so the menu's enter count starts at 0.
    stack.states.push_back(&menu);
}

void InstantEditorFixture::TearDown()
{
    // Stops at the menu, so a running editor or game gets its exit() while the framework's
    // pointers are still set.
    while (stack.states.size() > 1)
        stack.popAppState();
    state.reset();
    if (framework.guiSystem)
        framework.guiSystem->getDefaultGUIContext().setRootWindow(nullptr);
    framework.destroyLayouts();
    framework.keyboard = nullptr;
    framework.definitionManager = nullptr;
    framework.root = nullptr;
    framework.guiSystem = nullptr;
}

void InstantEditorFixture::useCustomBattleFolder(const std::string& folder)
{
    // The assignment destroys the previous state, so it must be off the stack by now; a test
    // already in the editor pops it first.
    state = std::make_unique<InstantState>(folder);
    state->parent = &stack;
    // Bound by reference so the stored entry itself changes; otherwise findByName would still
    // return the destroyed state.
    for (auto& [name, registered] : stack.registered)
        if (name == "InstantState")
            registered = state.get();
}

void InstantEditorFixture::enterEditor()
{
    // Set before the push, which calls enter() at once.
    framework.setLaunchMode(LAUNCH_BATTLE_EDITOR);
    ASSERT_TRUE(stack.pushAppState(state.get()));
    ASSERT_NE(state->getEditor(), nullptr);
}

void InstantEditorFixture::runFrames(int count, double milliseconds)
{
    // The top is looked up anew each frame because an update may change the stack: after Play, the
    // first frame updates the editor and the next ones the game.
    for (int frame = 0; frame < count; ++frame)
        if (AppState* top = stack.top())
            top->update(milliseconds);
}

void InstantEditorFixture::press(OIS::KeyCode key, unsigned int typed)
{
    // The keyboard's held state changes before each event is sent, so code that polls the device
    // agrees with the event it is handling.
    keyboard.hold(key);
    state->keyPressed(OIS::KeyEvent(&keyboard, key, typed));
    keyboard.letGo(key);
    state->keyReleased(OIS::KeyEvent(&keyboard, key, typed));
}

void InstantEditorFixture::click(const std::string& name)
{
    CEGUI::Window* button = findWindow(name);
    ASSERT_NE(button, nullptr) << name;
    // The event is fired on the button itself, with no cursor position or hit test involved.
    CEGUI::WindowEventArgs args(button);
    button->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
}

bool InstantEditorFixture::visible(const std::string& name)
{
    CEGUI::Window* window = findWindow(name);
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value; a missing window is reported and then counts as hidden.
    EXPECT_NE(window, nullptr) << name;
    return window && window->isVisible();
}

std::string InstantEditorFixture::text(const std::string& name)
{
    CEGUI::Window* window = findWindow(name);
    EXPECT_NE(window, nullptr) << name;
    return window ? std::string(window->getText().c_str()) : std::string();
}

void InstantEditorFixture::pointAt(float x, float y)
{
    CEGUI::GUIContext& gui = CEGUI::System::getSingleton().getDefaultGUIContext();
    const CEGUI::Sizef size = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
    // Fractions become pixels: (0.3, 0.6) on a 1000 by 500 display gives (300, 300).
    gui.injectMousePosition(x * size.d_width, y * size.d_height);
}

void InstantEditorFixture::pointAtObject(const Object* object)
{
    editor().getSceneManager()->getRootSceneNode()->_update(true, false);
    const Ogre::Camera* view = editor().getCamera()->getCamera();
    // Multiplying a Matrix4 by a Vector3 in OGRE also divides by w, so the result is already in
    // screen space, -1 to 1 across the view.
    const Ogre::Vector3 onScreen =
        view->getProjectionMatrix() * (view->getViewMatrix() * object->node->_getDerivedPosition());
    // Maps -1..1 to 0..1 and flips y, which points up in the projection but down in the GUI: (0.5,
    // 0.5) becomes (0.75, 0.25).
    pointAt((onScreen.x + 1.0f) / 2.0f, (1.0f - onScreen.y) / 2.0f);
}

const ObjectDefinition* InstantEditorFixture::definition(const std::string& objectID)
{
    const DefinitionManager& all = *DefinitionManager::getSingletonPtr();
    const int id = hashString(objectID);
    // All seven lists are searched before the loop begins; the first hit in this order wins. An
    // unknown name records a failure and yields null.
    for (const ObjectDefinition* found :
         {findIn(all.ships(), id), findIn(all.stations(), id), findIn(all.asteroidBases(), id), findIn(all.suns(), id),
          findIn(all.planets(), id), findIn(all.gates(), id), findIn(all.asteroids(), id)})
        if (found)
            return found;
    ADD_FAILURE() << "no definition " << objectID;
    return nullptr;
}

Object* InstantEditorFixture::place(const std::string& objectID, const Ogre::Vector3& position)
{
    Object* object = editor().createObject(definition(objectID));
    EXPECT_NE(object, nullptr) << objectID;
    // Moved after creation because createObject takes no position.
    if (object)
        object->setPosition(position);
    return object;
}

} // namespace editortest
