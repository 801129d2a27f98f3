// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/x11/DisplayLoss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace platform::x11 {
namespace {
// Xlib calls this when a connection breaks, and the program may not go on past it: nothing of
// SDL's or the game's end can talk to the server any more, so nothing of it runs.
int DisplayLost(Display *) {
    std::fputs("Vorlan: the connection to the display was lost.\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

// Xlib calls this for a request the server refused that nobody waited to hear about (SDL sets
// handlers of its own around the requests it expects may fail, a GLX context among them). Xlib's
// own would print six lines and end the program; this ends it too, in one line.
int RequestRefused(Display *display, XErrorEvent *error) {
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "Vorlan: the display refused a request: %s (request %d.%d).\n", text,
                 static_cast<int>(error->request_code), static_cast<int>(error->minor_code));
    std::fflush(stderr);
    std::_Exit(1);
}
} // namespace

void InstallExitOnDisplayLoss() {
    XSetIOErrorHandler(DisplayLost);
    XSetErrorHandler(RequestRefused);
}
} // namespace platform::x11
