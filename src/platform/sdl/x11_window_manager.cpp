// The window manager of an X display, found as window managers announce
// themselves: the root window names a window of theirs, which names itself.
#include "x11_window_manager.h"

#ifdef ZYNDRAX_X11

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// A window manager that has gone leaves its window's number behind: asking a
// window that no longer exists must not end the game with an X error.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

// The window that a window's _NET_SUPPORTING_WM_CHECK names, or 0.
Window checkWindow(Display* display, Window of, Atom check) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1 && format == 32)
        named = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return named;
}

bool announced(Display* display) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreError);
    Window manager = checkWindow(display, DefaultRootWindow(display), check);
    bool alive = manager != 0 && checkWindow(display, manager, check) == manager;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive;
}

} // namespace

bool windowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    return announced(info.info.x11.display);
}

#else

bool windowManagerRuns(SDL_Window*) {
    return true;
}

#endif
