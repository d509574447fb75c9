// Talks to a window on the X display the way a window manager would.
#pragma once
#include <string>

// Sends the window the close request its title bar's close button would (WM_DELETE_WINDOW);
// false when the display cannot be reached.
bool askWindowToClose(const std::string& windowId);
