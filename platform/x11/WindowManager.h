// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Whether a window manager runs on the game's screen: it decides what full screen is; and how
// large the frame is that it puts around a window.
struct SDL_Window;

namespace platform::x11 {
// True where a window manager announced itself on the root window (_NET_SUPPORTING_WM_CHECK
// naming a window that names itself) and on Wayland, whose compositor always manages windows;
// false with no window manager on an X server and with drivers that show nothing.
bool WindowManagerRuns();

// How far the window's inside lies from the top left corner of the frame the window manager put
// around it (borders, title bar), found from the windows themselves: a manager need not announce
// its frame (blackbox does not), and SDL then takes it for none. 0, 0 without a frame and on
// anything but X11.
struct TFrameOffset {
    int Left = 0;
    int Top = 0;
};
TFrameOffset FrameOffset(SDL_Window *window);
} // namespace platform::x11
