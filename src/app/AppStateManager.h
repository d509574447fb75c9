// The registry of named states, the stack of active ones (only the top gets input and updates) and the
// main loop that drives the top state once per frame.
#pragma once
#include "app/AppStateListener.h"

#include <string>
#include <vector>

class FrameTimeLog;

// The window, input devices and clock one pass of the main loop works on. The running game uses the
// engine framework's; tests drive the loop with their own.
class MainLoopHost
{
public:
    virtual ~MainLoopHost() = default;
    virtual bool isWindowClosed() = 0;
    virtual void pumpMessages() = 0;
    virtual bool isWindowActive() = 0;
    virtual void waitWhileInactive() = 0;
    // The top state's input handlers run inside this.
    virtual void captureInput() = 0;
    // The framework's per-frame step and the rendering of one frame.
    virtual void finishFrame(double milliseconds) = 0;
    // Wall-clock milliseconds, so time spent waiting on the display counts.
    virtual double nowMilliseconds() = 0;
};

struct StateInfo
{
    std::string name;
    AppState* state = nullptr;
};

class AppStateManager : public AppStateListener
{
public:
    AppStateManager() = default;
    // Exits every state still on the stack, top first; never throws.
    ~AppStateManager() override;
    AppStateManager(const AppStateManager&) = delete;
    AppStateManager& operator=(const AppStateManager&) = delete;

    void manageAppState(const std::string& name, AppState* state) override;
    AppState* findByName(const std::string& name) override;
    void changeAppState(AppState* state) override;
    bool pushAppState(AppState* state) override;
    void popAppState() override;
    void shutdown() override;

    // Runs the main loop on the engine framework's window until shut-down is requested.
    void start(AppState* first);
    void start(AppState* first, MainLoopHost& host);

    // Where every frame's time goes (null: nowhere). The framework's loop takes the process's log.
    void setFrameTimeLog(FrameTimeLog* log) { frameTimes = log; }

    bool isShutdownRequested() const { return shutdownRequested; }
    const std::vector<AppState*>& getActiveStates() const { return activeStates; }

private:
    void bindInput(AppState* state);
    // The sound listener goes with the top state's camera, so 3D sounds are placed against what the
    // player sees.
    void followActiveCamera();
    void runPass(MainLoopHost& host, int& lastFrameMilliseconds);
    const std::string& topStateName() const;

    std::vector<AppState*> activeStates;
    std::vector<StateInfo> registeredStates;
    bool shutdownRequested = false;
    FrameTimeLog* frameTimes = nullptr;
    // When the last frame was shown; negative after a pass that waited for the window instead.
    double lastFrameEnd = -1.0;
};
