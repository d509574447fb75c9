// The application object: brings up the engine framework, registers the states and runs the main loop.
#pragma once
#include <vector>

class AppState;
class AppStateManager;

class App
{
public:
    App() = default;
    // Exits the states still on the stack, then releases the framework.
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs the whole program; false when the engine could not be started.
    bool start();

    AppStateManager* stateManager = nullptr;

private:
    void registerStates();
    std::vector<AppState*> mStates;
};
