// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Video.h"

#include "platform/FontLookup.h"
#include "platform/x11/DisplayLoss.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace platform {
namespace {
bool started = false;

// Whether Wayland's client library could find a compositor at all: a socket handed over, an
// absolute WAYLAND_DISPLAY, or a runtime folder to look in. Without any of them it can only fail,
// and it says so on stderr ("XDG_RUNTIME_DIR is invalid or not set") before the game's own line.
bool WaylandReachable() {
    const char *display = SDL_getenv("WAYLAND_DISPLAY");
    const char *runtime = SDL_getenv("XDG_RUNTIME_DIR");
    const char *socket = SDL_getenv("WAYLAND_SOCKET");
    return (socket && *socket) || (display && display[0] == '/') || (runtime && runtime[0] == '/');
}

// Whether a Wayland session named its compositor: then it is the one the player sees.
bool WaylandNamed() {
    const char *display = SDL_getenv("WAYLAND_DISPLAY");
    const char *socket = SDL_getenv("WAYLAND_SOCKET");
    return (display && *display) || (socket && *socket);
}

// Every driver this SDL has, Wayland first or left out, the rest in SDL's own order.
std::string Drivers(bool withWayland) {
    std::string list = withWayland ? "wayland" : "";
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char *driver = SDL_GetVideoDriver(i);
        if (driver && std::strcmp(driver, "wayland") != 0)
            list += (list.empty() ? "" : ",") + std::string(driver);
    }
    return list;
}
} // namespace

void StartVideo() {
    if (started)
        return;
    // A driver named by the player is tried as named. Otherwise Wayland comes first in a Wayland
    // session (SDL would take XWayland), and is left out where it cannot connect.
    const char *named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool choose = !(named && *named);
    const bool withoutWayland = choose && !WaylandReachable();
    const bool waylandFirst = choose && !withoutWayland && WaylandNamed();
    if (withoutWayland || waylandFirst)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, Drivers(waylandFirst).c_str());
    // Wayland lets no program move the pointer; SDL would stand in for a move by locking the
    // pointer in place while the cursor is hidden, as it moves it itself after every switch to or
    // from full screen. The game never moves the pointer: it stays the player's, and free to be
    // held inside the window in a round.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0");
    const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (withoutWayland || waylandFirst)
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!ok)
        throw TVideoError(TVideoFailure::NoVideo, SDL_GetError());
    started = true;
    x11::InstallExitOnDisplayLoss();
    // Without a screen SDL falls back on drivers that show nothing: only when asked for by name.
    const char *driver = SDL_GetCurrentVideoDriver();
    const char *wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!wanted || !*wanted) &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        StopVideo();
        throw TVideoError(TVideoFailure::NoVideo, std::string("only the ") + driver + " driver");
    }
}

void SetWindowClass(const std::string &name) {
    // setenv may move the environment's table and free the old one while another thread reads
    // it: fontconfig does (through expat's getenv) for the font look-up begun ahead, and faulted
    // there. That look-up is through first.
    FinishFontLookupAhead();
    // The video system reads it from the environment when it starts.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", name.c_str(), 0);
}

void StopVideo() {
    if (started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    started = false;
}
} // namespace platform
