// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Gamepads through SDL's game controller support (its mapping database, pads plugged in and
// out while the game runs). A pad is another mouse: its left stick moves the pointer (read
// through platform::Pointer(), so a demo keeps it), and its buttons become the events a mouse
// and a keyboard give (A or the right trigger a left click, Start Enter, B and Back Esc). Inputs
// that mean the same, on one pad or several, make one press together: it goes down with the
// first of them and, for the click, up with the last.
#include "platform/Events.h"
#include "platform/PictureFit.h"

#include <SDL.h>

namespace platform::sdl {
// Starts the game controller support with the event queue; without it (no joystick support
// on this system) the game simply has no pads.
void StartGamepads();
void StopGamepads();
// A controller's event in the game's terms: true with out set for a button the game sees;
// false for the rest, pads added and removed included (they are opened and closed here; a pad
// pulled out while it held the last strike gives the click's release).
bool FromGamepadEvent(const SDL_Event &event, TEvent &out);
// Where the left sticks of the open pads push the pointer, in picture pixels a second: (0, 0)
// inside the dead zone. Of several pads, the one pushed furthest.
void StickVelocity(double &vx, double &vy);

// The pointer as the game reads it: the mouse's place, or the stick's once it moved it last.
// Here for the pad's own clicks, which strike where the pointer is.
TPicturePoint PointerNow();
} // namespace platform::sdl
