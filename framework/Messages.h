// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The messages of the application's queue: input and window events turned into our own terms,
// and the ticks of the timers.
#include <cstdint>

class TTimer;

enum class TMessageKind {
    KeyPress,      // Key: the character typed
    MouseDown,     // Button, X, Y, Clicks (the system's count of quick presses in a row)
    MouseUp,       // Button, X, Y
    Timer,         // Timer: whose tick it is
    Close,         // the window system asks the main form to close
    ActivateApp,   // the application's window got the focus back
    DeactivateApp, // the focus went to another program
    SurfacesLost,  // the renderer threw its textures away (device or target reset)
    WindowChanged, // the window changed size, or between full screen and a window
};

enum TMouseButton : int { mbLeft = 1, mbMiddle = 2, mbRight = 3 };

struct TMessage {
    TMessageKind Kind = TMessageKind::KeyPress;
    uint8_t Key = 0;
    int Button = 0;
    int X = 0;
    int Y = 0;
    int Clicks = 0;
    TTimer *Timer = nullptr;
};
