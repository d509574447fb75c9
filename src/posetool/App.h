// posetool's application object: brings up its framework, registers its one state and runs the loop.
#pragma once

class AppStateManager;

namespace posetool {

class GameState;

class App
{
public:
    App() = default;
    // Exits the state if it is still on the stack, then releases the framework.
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs the whole program; false when the configuration dialog was cancelled.
    bool runPosetool();
    void createGameState(const char* name, AppStateManager* manager);

    AppStateManager* stateManager = nullptr;

private:
    GameState* mGameState = nullptr;
};

} // namespace posetool
