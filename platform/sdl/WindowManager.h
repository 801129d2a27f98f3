// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Whether a window manager runs on the game's screen: it decides what full screen is.
namespace platform::sdl {
// True where a window manager announced itself on the root window (_NET_SUPPORTING_WM_CHECK
// naming a window that names itself) and on Wayland, whose compositor always manages windows;
// false with no window manager on an X server and with drivers that show nothing.
bool WindowManagerRuns();
} // namespace platform::sdl
