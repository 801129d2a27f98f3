// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Input put in by the test hooks. It waits in a queue of our own and is read before the window
// system's own, then goes through the same translation as real input. SDL's own queue is not
// used for it: what SDL does with an event pushed from outside (typed text above all) differs
// between the SDL builds that provide its interface.
#include <SDL.h>

namespace platform::sdl {
void InjectEvent(const SDL_Event &event);
// The oldest event put in and not yet read; false when none waits.
bool TakeInjectedEvent(SDL_Event &event);
// Forgets what was put in and not read (the event queue stopped).
void ClearInjectedEvents();
} // namespace platform::sdl
