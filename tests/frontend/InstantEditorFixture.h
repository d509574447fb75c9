// The battle editor without a window: the real InstantState pushed over a menu that only records, on a
// headless OgreFramework (OGRE's scene graph with no render system, CEGUI's null renderer with our layouts,
// the game's definitions). Maps go to a scratch folder; the game state Play changes to is a stand-in that
// records the launch it was given.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <OISKeyboard.h>
#include <gtest/gtest.h>

#include "FrontendTestSupport.h"
#include "support/FakeKeyboard.h"
#include "app/AppStateListener.h"
#include "app/OgreFramework.h"
#include "frontend/InstantEditor.h"
#include "frontend/InstantState.h"

class ObjectDefinition;

namespace editortest {

// A state that records its enters and exits (the menu below, the game Play starts).
class RecordingState : public AppState
{
public:
    int enters = 0;
    int exits = 0;
    int resumes = 0;
    LaunchMode launchMode = LAUNCH_NEW_GAME;
    std::string worldFile;

    bool keyPressed(const OIS::KeyEvent&) override { return true; }
    bool keyReleased(const OIS::KeyEvent&) override { return true; }
    void enter() override;
    void exit() override { ++exits; }
    bool pause() override { return true; }
    void resume() override { ++resumes; }
    void update(double) override {}
    bool mouseMoved(const OIS::MouseEvent&) override { return true; }
    bool mousePressed(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool mouseReleased(const OIS::MouseEvent&, OIS::MouseButtonID) override { return true; }
    bool buttonPressed(const OIS::JoyStickEvent&, int) override { return true; }
    bool buttonReleased(const OIS::JoyStickEvent&, int) override { return true; }
    bool axisMoved(const OIS::JoyStickEvent&, int) override { return true; }
};

// The state stack as the main loop keeps it.
class StateStack : public AppStateListener
{
public:
    void manageAppState(const std::string& name, AppState* state) override { registered.emplace_back(name, state); }
    AppState* findByName(const std::string& name) override;
    void changeAppState(AppState* state) override;
    bool pushAppState(AppState* state) override;
    void popAppState() override;
    void shutdown() override {}
    AppState* top() const { return states.empty() ? nullptr : states.back(); }

    std::vector<AppState*> states;
    std::vector<std::pair<std::string, AppState*>> registered;
};

using HeldKeys = kvtest::FakeKeyboard;

class InstantEditorFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The editor's maps go to this folder instead of the scratch folder (before enterEditor).
    void useCustomBattleFolder(const std::string& folder);
    // The menu pushes the editor, as its Battle Editor button does.
    void enterEditor();
    void runFrames(int count, double milliseconds = 20.0);
    InstantEditor& editor() { return *state->getEditor(); }
    bool editorRunning() const { return stack.top() == state.get(); }

    // A key pressed and let go again, as the device reports it; `text` is the character it types.
    void press(OIS::KeyCode key, unsigned int text = 0);
    void click(const std::string& window);
    bool visible(const std::string& window);
    std::string text(const std::string& window);
    // The GUI cursor at that place of the screen (0..1).
    void pointAt(float x, float y);
    // The GUI cursor over the object's centre as the editor's camera shows it, the scene's bounds brought up
    // to date first (as rendering a frame would).
    void pointAtObject(const Object* object);
    // A definition of the game's data by its objectID.
    static const ObjectDefinition* definition(const std::string& objectID);
    // The object made from that definition, placed at the point.
    Object* place(const std::string& objectID, const Ogre::Vector3& position);

    kvtest::ScratchFolder scratch;
    OgreFramework framework;
    HeldKeys keyboard;
    StateStack stack;
    RecordingState menu;
    RecordingState game;
    std::unique_ptr<InstantState> state;
};

} // namespace editortest
