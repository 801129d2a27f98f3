#pragma once
// The window the real pointer is read from (one at a time in this program).
#include <SDL.h>

namespace platform::sdl {
void SetCurrentRenderer(SDL_Renderer *renderer);
SDL_Renderer *CurrentRenderer();
} // namespace platform::sdl
