/*
 * Opens libX11 at run time, keeps one display connection and two atoms for the object's lifetime,
 * and uses them to send a window the WM_DELETE_WINDOW client message. Each Xlib function is looked
 * up by name before it is used, so a missing library or function shows up as a null pointer that
 * is checked before the call.
 */
#include "XWindowMessages.h"

// Xlib's macros (None, Bool, Status ...) stay inside this file. Xlib is opened at run time: the test
// programs are not linked against it.
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

template <class Function> Function* symbol(void* library, const char* name)
{
    return library ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
}

} // namespace

WindowManagerStandIn::WindowManagerStandIn() : mLibrary(dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
{
    auto* openDisplay = symbol<Display*(const char*)>(mLibrary, "XOpenDisplay");
    auto* internAtom = symbol<Atom(Display*, const char*, Bool)>(mLibrary, "XInternAtom");
    if (!openDisplay || !internAtom)
        return;
    Display* display = openDisplay(nullptr);
    if (!display)
        return;
    mDisplay = display;
    mProtocols = internAtom(display, "WM_PROTOCOLS", False);
    mDeleteWindow = internAtom(display, "WM_DELETE_WINDOW", False);
}

WindowManagerStandIn::~WindowManagerStandIn()
{
    // The display is closed before the library is unloaded, because XCloseDisplay's own code lives
    // in that library.
    if (auto* closeDisplay = symbol<int(Display*)>(mLibrary, "XCloseDisplay"); closeDisplay && mDisplay)
        closeDisplay(static_cast<Display*>(mDisplay));
    if (mLibrary)
        dlclose(mLibrary);
}

bool WindowManagerStandIn::askWindowToClose(const std::string& windowId)
{
    auto* sendEvent = symbol<Status(Display*, Window, Bool, long, XEvent*)>(mLibrary, "XSendEvent");
    auto* flush = symbol<int(Display*)>(mLibrary, "XFlush");
    if (!mDisplay || !sendEvent || !flush)
        return false;
    auto* display = static_cast<Display*>(mDisplay);
    const Window window = std::stoul(windowId);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = mProtocols;
    // Format 32 means the data is read as longs, hence the l[] array below.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(mDeleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = sendEvent(display, window, False, NoEventMask, &event) != 0;
    // XSendEvent only puts the request in the client's buffer; the flush sends it out.
    flush(display);
    return sent;
}
