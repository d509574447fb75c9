#include "app/App.h"

#include "app/AppState.h"
#include "app/AppStateManager.h"
#include "app/OgreFramework.h"
#include "common/Log.h"
#include "common/ReplacingFile.h"
#include "common/SaveGameFiles.h"
#include "frontend/InstantState.h"
#include "frontend/MenuState.h"
#include "game/GameState.h"

#include <memory>

App::~App()
{
    delete stateManager;
    stateManager = nullptr;
    // The states' destructors may still let go of GUI windows, so they go before the framework.
    for (AppState* state : mStates)
        delete state;
    mStates.clear();
    delete OgreFramework::getSingletonPtr();
}

bool App::start()
{
    auto* framework = new OgreFramework();
    if (!framework->initOgre("Kelvarion", nullptr, nullptr, nullptr))
    {
        delete framework;
        return false;
    }
    logMessage("App initialized!");
    // A save interrupted by a kill or a crash leaves its unfinished copy beside the saves; nothing reads it.
    for (const std::string& path : removeAbandonedPartFiles(saveGameFolder()))
        logMessage("Removed " + path + ", the unfinished copy of a save that was interrupted");
    stateManager = new AppStateManager();
    registerStates();
    stateManager->start(stateManager->findByName("MenuState"));
    return true;
}

void App::registerStates()
{
    // Created only now: their constructors subscribe to windows of the layouts loaded at start-up.
    auto add = [this](const char* name, AppState* state) {
        state->parent = stateManager;
        stateManager->manageAppState(name, state);
        mStates.push_back(state);
    };
    add("MenuState", new MenuState());
    add("GameState", new GameState());
    add("InstantState", new InstantState());
}
