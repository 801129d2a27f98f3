// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/wayland/ConnectionLoss.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>

namespace platform::wayland {
void EndAsDisplayLost() {
    // The same words as the X server's loss: to the player both are the display gone.
    std::fputs("Vorlan: the connection to the display was lost.\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void EndIfDisplayLost(wl_display *display) {
    // The client library keeps the first error of the connection for good: a read that failed
    // (the compositor gone) or an error the compositor sent before closing it. (Not a write
    // that met a closed socket: that is left for the read to tell.)
    if (display && wl_display_get_error(display) != 0)
        EndAsDisplayLost();
}

void EndIfWindowDisplayLost(SDL_Window *window) {
    if (!window)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND)
        EndIfDisplayLost(info.info.wl.display);
}
} // namespace platform::wayland
