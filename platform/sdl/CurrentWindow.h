#pragma once
// The window the real pointer is read from (one at a time in this program).
#include "platform/Video.h"

#include <SDL.h>

namespace platform::sdl {
void SetCurrentVideo(TVideo *video, SDL_Renderer *renderer);
void ForgetCurrentVideo(TVideo *video);
SDL_Renderer *CurrentRenderer();
TVideo *CurrentVideo();
// The window system asked for the window to be drawn anew; the next present shows everything.
void InvalidateCurrentWindow();
bool TakeInvalidation();
} // namespace platform::sdl
