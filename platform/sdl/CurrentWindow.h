#pragma once
// The window the real pointer is read from (one at a time in this program).
#include <SDL.h>

namespace platform::sdl {
void SetCurrentRenderer(SDL_Renderer *renderer);
SDL_Renderer *CurrentRenderer();
// The window system asked for the window to be drawn anew; the next present shows everything.
void InvalidateCurrentWindow();
bool TakeInvalidation();
} // namespace platform::sdl
