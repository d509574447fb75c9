// Talks to the windows on the X display the way a window manager would.
#pragma once
#include <string>

class WindowManagerStandIn
{
public:
    // Connects to $DISPLAY and makes the atoms a window manager's session always has. A bare test display
    // lacks WM_DELETE_WINDOW, and OGRE only looks that atom up (never creates it), so a window made before
    // it exists cannot be closed. The connection stays open: a bare X server forgets its atoms when its
    // last client leaves.
    WindowManagerStandIn();
    ~WindowManagerStandIn();
    WindowManagerStandIn(const WindowManagerStandIn&) = delete;
    WindowManagerStandIn& operator=(const WindowManagerStandIn&) = delete;

    bool isConnected() const { return mDisplay != nullptr; }
    // Sends the window the request its title bar's close button would; false when it could not be sent.
    bool askWindowToClose(const std::string& windowId);

private:
    void* mLibrary = nullptr;
    void* mDisplay = nullptr;
    unsigned long mProtocols = 0;
    unsigned long mDeleteWindow = 0;
};
