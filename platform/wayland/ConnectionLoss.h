// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The compositor going away under the game (stopped, or its socket broken). SDL takes a broken
// connection for the player closing the window (it sends a quit): told as the X server's loss
// is instead (platform/x11/DisplayLoss.h), one line of the game's own on stderr and status 1 at
// once, nothing after it (a score's or the settings' write) run.
#include <SDL.h>

struct wl_display;

namespace platform::wayland {
// Ends the game so: the connection is known to be broken (a write to it failed for good).
[[noreturn]] void EndAsDisplayLost();
// Ends the game so when the connection to the display has broken; returns otherwise.
void EndIfDisplayLost(wl_display *display);
// The same for the window's display, where the window is a Wayland one.
void EndIfWindowDisplayLost(SDL_Window *window);
} // namespace platform::wayland
