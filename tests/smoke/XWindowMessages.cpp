#include "XWindowMessages.h"

// Xlib's macros (None, Bool, Status ...) stay inside this file.
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

// Xlib is opened at run time: the test programs are not linked against it.
struct Xlib
{
    Xlib() : library(dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL)) {}
    ~Xlib()
    {
        if (library)
            dlclose(library);
    }
    template <class Function> Function* get(const char* name) const
    {
        return library ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
    }
    void* library;
};

} // namespace

bool askWindowToClose(const std::string& windowId)
{
    Xlib x;
    auto* openDisplay = x.get<Display*(const char*)>("XOpenDisplay");
    auto* internAtom = x.get<Atom(Display*, const char*, Bool)>("XInternAtom");
    auto* sendEvent = x.get<Status(Display*, Window, Bool, long, XEvent*)>("XSendEvent");
    auto* flush = x.get<int(Display*)>("XFlush");
    auto* closeDisplay = x.get<int(Display*)>("XCloseDisplay");
    if (!openDisplay || !internAtom || !sendEvent || !flush || !closeDisplay)
        return false;
    Display* display = openDisplay(nullptr);
    if (!display)
        return false;

    const Window window = std::stoul(windowId);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(internAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = sendEvent(display, window, False, NoEventMask, &event) != 0;
    flush(display);
    closeDisplay(display);
    return sent;
}
