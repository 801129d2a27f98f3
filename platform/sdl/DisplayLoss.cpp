// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/DisplayLoss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace platform::sdl {
namespace {
// Xlib calls this when a connection breaks, and the program may not go on past it: nothing of
// SDL's or the game's end can talk to the server any more, so nothing of it runs.
int DisplayLost(Display *) {
    std::fputs("Vorlan: the connection to the display was lost.\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}
} // namespace

void TellOfDisplayLossInOneLine() {
    XSetIOErrorHandler(DisplayLost);
}
} // namespace platform::sdl
