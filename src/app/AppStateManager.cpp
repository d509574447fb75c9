/*
 * Keeps a stack of running states and drives the top one, pass by pass, until shut-down is
 * requested. An active pass pumps window messages, captures input, updates the top state and
 * renders; its measured length is the step handed to the next pass. Stack changes take effect at
 * once, even from inside an input handler or an update, so the stack may be different or empty
 * after either. Input devices are bound to a state before its enter or resume runs, and the sound
 * listener takes its camera afterwards.
 */
#include "app/AppStateManager.h"

#include "app/AppState.h"
#include "app/FrameTimeLog.h"
#include "app/OgreFramework.h"
#include "common/Log.h"
#include "platform/Sound.h"

#include <OgreException.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreWindowEventUtilities.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

class FrameworkLoopHost : public MainLoopHost
{
public:
    explicit FrameworkLoopHost(OgreFramework& framework) : mFramework(framework) {}

    bool isWindowClosed() override { return mFramework.renderWindow->isClosed(); }
    void pumpMessages() override { OgreBites::WindowEventUtilities::messagePump(); }
    bool isWindowActive() override { return mFramework.renderWindow->isActive(); }
    void waitWhileInactive() override { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); }

    void captureInput() override
    {
        mFramework.keyboard->capture();
        mFramework.mouse->capture();
        if (mFramework.joystick)
            mFramework.joystick->capture();
    }

    void finishFrame(double milliseconds) override
    {
        mFramework.updateOgre(milliseconds);
        mFramework.root->renderOneFrame();
    }

    double nowMilliseconds() override
    {
        using namespace std::chrono;
        return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    }

private:
    OgreFramework& mFramework;
};

} // namespace

AppStateManager::~AppStateManager()
{
    // Runs while an exception may be unwinding: a state's exit that throws is logged, not passed on.
    while (!activeStates.empty())
    {
        // The state leaves the stack before its exit runs, so an exit that throws cannot make the
        // loop meet it again.
        AppState* top = activeStates.back();
        activeStates.pop_back();
        try
        {
            top->exit();
        }
        catch (const std::exception& e)
        {
            logMessage(std::string("Error while leaving a state at shut-down: ") + e.what());
        }
        catch (...)
        {
            logMessage("Error while leaving a state at shut-down");
        }
    }
    registeredStates.clear();
}

void AppStateManager::manageAppState(const std::string& name, AppState* state)
{
    try
    {
        registeredStates.push_back({name, state});
    }
    catch (const std::exception& e)
    {
        // When registering fails the state is deleted here, so the caller must not touch it after
        // the exception.
        delete state;
        throw Ogre::Exception(Ogre::Exception::ERR_INTERNAL_ERROR,
                              "Error while trying to manage a new AppState\n" + std::string(e.what()),
                              "AppStateManager (39)");
    }
}

AppState* AppStateManager::findByName(const std::string& name)
{
    // The first entry wins if a name was registered twice. An unknown name gives null, which
    // changeAppState and pushAppState log and ignore.
    for (const StateInfo& info : registeredStates)
        if (info.name == name)
            return info.state;
    return nullptr;
}

void AppStateManager::changeAppState(AppState* state)
{
    if (!state)
    {
        logMessage("Ignored a change to a state that is not registered");
        return;
    }
    // Only the top state is replaced: with A below B, a change to C leaves A below C and does not
    // resume it.
    if (!activeStates.empty())
    {
        activeStates.back()->exit();
        activeStates.pop_back();
    }
    // On the stack before enter runs, so that a state whose enter throws half-way still gets its
    // exit from the destructor.
    activeStates.push_back(state);
    bindInput(state);
    activeStates.back()->enter();
    followActiveCamera();
}

bool AppStateManager::pushAppState(AppState* state)
{
    if (!state)
    {
        logMessage("Ignored a push of a state that is not registered");
        return false;
    }
    // The state below may refuse, and then nothing has changed. The base class's pause refuses, so
    // a state must override it to let others be pushed over it.
    if (!activeStates.empty() && !activeStates.back()->pause())
        return false;
    activeStates.push_back(state);
    bindInput(state);
    activeStates.back()->enter();
    followActiveCamera();
    return true;
}

void AppStateManager::popAppState()
{
    if (!activeStates.empty())
    {
        activeStates.back()->exit();
        activeStates.pop_back();
    }
    if (!activeStates.empty())
    {
        bindInput(activeStates.back());
        activeStates.back()->resume();
        followActiveCamera();
    }
    else
    {
        // With the last state gone there is nothing left to run, so the loop is asked to end.
        shutdown();
    }
}

void AppStateManager::shutdown()
{
    // Only a flag: a pass in progress still runs to its end, and start checks the flag before the
    // next one.
    shutdownRequested = true;
}

void AppStateManager::bindInput(AppState* state)
{
    OgreFramework* framework = OgreFramework::getSingletonPtr();
    if (!framework)
        return;
    if (framework->keyboard)
        framework->keyboard->setEventCallback(state);
    if (framework->mouse)
        framework->mouse->setEventCallback(state);
    if (framework->joystick)
        framework->joystick->setEventCallback(state);
    if (framework->renderWindow)
        framework->renderWindow->resetStatistics();
}

void AppStateManager::followActiveCamera()
{
    SoundManager* sounds = SoundManager::getSingletonPtr();
    if (sounds && !activeStates.empty())
        sounds->followCamera(activeStates.back()->camera);
}

void AppStateManager::start(AppState* first)
{
    FrameworkLoopHost host(OgreFramework::getSingleton());
    // A log set beforehand through setFrameTimeLog is kept.
    if (!frameTimes)
        frameTimes = FrameTimeLog::get();
    start(first, host);
}

void AppStateManager::start(AppState* first, MainLoopHost& host)
{
    if (!first)
        throw std::invalid_argument("The main loop was given no first state");
    changeAppState(first);
    // No pass has been measured yet, so the first update gets a step of 1 ms.
    int lastFrameMilliseconds = 1;
    while (!shutdownRequested)
        runPass(host, lastFrameMilliseconds);
    logMessage("Main loop quit");
    logMessage("Shutdown OGRE...");
}

void AppStateManager::runPass(MainLoopHost& host, int& lastFrameMilliseconds)
{
    if (host.isWindowClosed())
        shutdownRequested = true;
    host.pumpMessages();
    if (!host.isWindowActive())
    {
        host.waitWhileInactive();
        // Forgets the last shown frame, so that the wait is not logged as one very long frame. The
        // step stays as the last active pass left it, so the next update does not jump by the
        // waiting time.
        lastFrameEnd = -1.0;
        return;
    }
    const double start = host.nowMilliseconds();
    host.captureInput();
    // A state's input handler may have popped the last state.
    if (!activeStates.empty())
    {
        // A state may change its camera while it runs (camera rigs); its sounds are heard from the new one.
        followActiveCamera();
        activeStates.back()->update(lastFrameMilliseconds);
    }
    host.finishFrame(lastFrameMilliseconds);
    const double end = host.nowMilliseconds();
    // Fractions are cut off: a pass of 16.7 ms gives a step of 16.
    lastFrameMilliseconds = static_cast<int>(end - start);
    // What the player sees is the time from one shown frame to the next, the message pump included.
    if (frameTimes)
    {
        // The first frame after the start or after a wait has no earlier one to be measured from;
        // it only sets the mark.
        if (lastFrameEnd >= 0.0)
            frameTimes->frame(lastFrameEnd, end, topStateName());
        lastFrameEnd = end;
    }
}

const std::string& AppStateManager::topStateName() const
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none = "none";
    if (activeStates.empty())
        return none;
    for (const StateInfo& info : registeredStates)
        if (info.state == activeStates.back())
            return info.name;
    return none;
}
