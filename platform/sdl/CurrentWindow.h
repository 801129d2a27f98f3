// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The window the real pointer is read from (one at a time in this program).
#include "platform/PictureFit.h"
#include "platform/Video.h"

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {
void SetCurrentVideo(TVideo *video, SDL_Window *window, SDL_Renderer *renderer);
void ForgetCurrentVideo(TVideo *video);
TVideo *CurrentVideo();
SDL_Window *CurrentSdlWindow();
// Where the current window shows the picture, in an output of outputW x outputH pixels; the
// presents set it whenever they choose anew.
void SetCurrentFit(const TPictureFit &fit, int outputW, int outputH);
// The size of the picture the current window shows, as the game gave it; 0 x 0 without a window.
void CurrentPictureSize(int32_t &width, int32_t &height);
// The picture pixel under a point of the current window (window coordinates, as the mouse
// reports them), clamped to the picture; the point as it is without a window.
TPicturePoint PictureAtWindowPoint(int x, int y);
// The window system asked for the window to be drawn anew; the next present shows everything.
void InvalidateCurrentWindow();
bool TakeInvalidation();
} // namespace platform::sdl
