#include "posetool/App.h"

#include "app/AppStateManager.h"
#include "common/Log.h"
#include "platform/Os.h"
#include "posetool/GameState.h"
#include "posetool/OgreFramework.h"

#include <Ogre.h>
#include <OgreWindowEventUtilities.h>

namespace posetool {

namespace {

// The game's main loop, run on posetool's window and devices: no joystick to capture.
class PosetoolLoopHost : public MainLoopHost
{
public:
    explicit PosetoolLoopHost(OgreFramework& framework) : mFramework(framework) {}

    bool isWindowClosed() override { return mFramework.renderWindow->isClosed(); }
    void pumpMessages() override { OgreBites::WindowEventUtilities::messagePump(); }
    bool isWindowActive() override { return mFramework.renderWindow->isActive(); }
    void waitWhileInactive() override { sleepMilliseconds(1000); }

    void captureInput() override
    {
        mFramework.keyboard->capture();
        mFramework.mouse->capture();
    }

    void finishFrame(double milliseconds) override
    {
        mFramework.updateOgre(milliseconds);
        if (!mFramework.renderWindow->isClosed())
            mFramework.root->renderOneFrame();
    }

    double nowMilliseconds() override { return static_cast<double>(mFramework.timer->getMilliseconds()); }

private:
    OgreFramework& mFramework;
};

} // namespace

App::~App()
{
    // Exits the state still on the stack (the window was closed, or an error is on its way out).
    delete stateManager;
    stateManager = nullptr;
    delete mGameState;
    mGameState = nullptr;
    delete OgreFramework::getSingletonPtr();
}

bool App::runPosetool()
{
    auto* framework = new OgreFramework();
    if (!framework->initOgre("Model Position", nullptr, nullptr))
    {
        delete framework;
        return false;
    }
    logMessage("App initialized!");
    stateManager = new AppStateManager();
    createGameState("GameState", stateManager);
    PosetoolLoopHost host(*framework);
    stateManager->start(stateManager->findByName("GameState"), host);
    return true;
}

void App::createGameState(const char* name, AppStateManager* manager)
{
    // Created only now: its constructor subscribes to the menu's buttons.
    mGameState = new GameState();
    mGameState->parent = manager;
    manager->manageAppState(name, mGameState);
}

} // namespace posetool
