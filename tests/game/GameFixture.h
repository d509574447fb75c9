// A running game without a window: the real GameState entered over a headless OgreFramework (OGRE's scene
// graph with no render system, CEGUI's null renderer with our layouts, no sound device), on a small state
// stack whose menu below only records what the game hands back. Tests choose the launch mode and the three
// launch strings, enter, run frames and leave.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppStateListener.h"
#include "app/OgreFramework.h"
#include "frontend/MenuState.h"
#include "game/GameState.h"

namespace gametest {

// The state stack as the main loop keeps it: a push enters the state, a pop leaves it and returns to the
// state below (the main menu, which stays paused and is never entered here).
class StateStack : public AppStateListener
{
public:
    void manageAppState(const std::string& name, AppState* state) override;
    AppState* findByName(const std::string& name) override;
    void changeAppState(AppState* state) override;
    bool pushAppState(AppState* state) override;
    void popAppState() override;
    void shutdown() override { shutdownRequested = true; }

    AppState* top() const { return states.empty() ? nullptr : states.back(); }
    std::vector<AppState*> states;
    std::vector<std::pair<std::string, AppState*>> registered;
    int pops = 0;
    bool shutdownRequested = false;
};

class GameFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // How the next enter starts the game: the map or tutorial world, the tutorial's objectives, the save.
    void setLaunch(LaunchMode mode, const std::string& worldFile = "", const std::string& objectiveFile = "",
                   const std::string& saveName = "");
    // Pushes the game over the menu, as the main menu's buttons do.
    void enterGame();
    // Frames of the given length; stops early once the game has left the stack.
    void runFrames(int count, double milliseconds = 20.0);
    void runSeconds(double seconds, double frameMilliseconds = 50.0);
    // Frames until the fade from black that starts every game (and map change) is over.
    void finishFadeIn();
    // Pops the game as the in-game menu's exit does (when it is still on the stack).
    void exitGame();
    bool gameRunning() const { return stack.top() == game.get(); }

    // The loading-bar values since the loading screen was last shown.
    const std::vector<float>& loadingSteps() const { return framework.loadingProgressShown; }
    // What the menu below was asked to show when a game could not start ("" when nothing).
    std::string menuMessage() const;
    // A scratch folder of this test, removed at the end (for maps, tutorials and saves of one test).
    std::string scratchFolder() const { return scratch; }
    std::string writeScratchFile(const std::string& name, const std::string& text) const;
    // A custom battle map in the game folder's "Save/CustomBattle" (where launch mode 5 reads), named for this
    // test program so parallel runs keep apart; removed at the end. Answers the name to launch it by.
    std::string writeCustomBattle(const std::string& stem, const std::string& text);

    OgreFramework framework;
    StateStack stack;
    std::unique_ptr<MenuState> menu;
    std::unique_ptr<GameState> game;

private:
    std::string scratch;
    std::vector<std::string> customBattles;
};

} // namespace gametest
