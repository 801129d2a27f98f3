// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Gamepads through SDL's game controller support (its mapping database, pads plugged in and
// out while the game runs). What their inputs mean is the game's (platform/Gamepad.h): here
// they are read, and given out as the events the game's meanings name; the left stick's push,
// past its dead zone, moves the pointer (read through platform::Pointer(), so a demo keeps it).
#include "platform/Events.h"
#include "platform/Gamepad.h"
#include "platform/PictureFit.h"

#include <SDL.h>

namespace platform::sdl {
// Starts the game controller support with the event queue; without it (no joystick support
// on this system) the game simply has no pads.
void StartGamepads();
void StopGamepads();
// A controller's event in the game's terms: true with out set for an input the game's meanings
// make an event of; false for the rest, pads added and removed included (they are opened and
// closed here; a pad pulled out while it alone held a mouse button gives that button's release).
bool FromGamepadEvent(const SDL_Event &event, TEvent &out);
// Where the left sticks of the open pads push the pointer, in picture pixels a second at the
// game's full speed: (0, 0) inside the dead zone, and from there growing from 0 with no jump at
// its edge. Of several pads, the one pushed furthest.
void StickVelocity(double &vx, double &vy);

// The pointer as the game reads it: the mouse's place, or the stick's once it moved it last.
// Here for the mouse buttons a pad stands for, which are pressed where the pointer is.
TPicturePoint PointerNow();
} // namespace platform::sdl
