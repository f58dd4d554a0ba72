// zyndrax-close-window WINDOW-ID: asks a window to close the way a window
// manager does, with a WM_DELETE_WINDOW client message. (xdotool's windowclose
// destroys the window instead, which kills its program.)
#include "common/usage.h"

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const usage =
    "usage: zyndrax-close-window WINDOW-ID\n"
    "Asks the window to close the way a window manager does (WM_DELETE_WINDOW).\n"
    "  --help  print this help and exit\n";

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (Usage::answer(argc, argv, "zyndrax-close-window", usage, status)) return status;
    if (argc != 2) {
        std::fprintf(stderr, "usage: zyndrax-close-window WINDOW-ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "zyndrax-close-window: cannot open the display\n");
        return 1;
    }
    Window window = std::strtoul(argv[1], nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return sent ? 0 : 1;
}
