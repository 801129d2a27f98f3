// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/CurrentWindow.h"

#include <cstdint>

namespace platform {
namespace sdl {
namespace {
TVideo *currentVideo = nullptr;
SDL_Window *currentWindow = nullptr;
SDL_Renderer *currentRenderer = nullptr;
// In output pixels, chosen for an output of currentOutputW x currentOutputH; all three go back to
// empty when the video is forgotten.
TPictureFit currentFit;
int currentOutputW = 0;
int currentOutputH = 0;
bool invalidated = false;
} // namespace
void SetCurrentVideo(TVideo *video, SDL_Window *window, SDL_Renderer *renderer) {
    currentVideo = video;
    currentWindow = window;
    currentRenderer = renderer;
}
void ForgetCurrentVideo(TVideo *video) {
    // Only the current video can clear this state: one forgotten after another has taken its place
    // leaves the newer one's window and fit alone.
    if (currentVideo != video)
        return;
    currentVideo = nullptr;
    currentWindow = nullptr;
    currentRenderer = nullptr;
    currentFit = TPictureFit{};
    currentOutputW = currentOutputH = 0;
}
TVideo *CurrentVideo() {
    return currentVideo;
}
SDL_Window *CurrentSdlWindow() {
    return currentWindow;
}
void SetCurrentFit(const TPictureFit &fit, int outputW, int outputH) {
    currentFit = fit;
    currentOutputW = outputW;
    currentOutputH = outputH;
}
void CurrentPictureSize(int32_t &width, int32_t &height) {
    width = currentWindow ? currentFit.PictureW : 0;
    height = currentWindow ? currentFit.PictureH : 0;
}
TPicturePoint PictureAtWindowPoint(int x, int y) {
    // A width of 0 means that no fit has been set yet, so there is no picture to map the point to.
    if (!currentWindow || currentFit.W <= 0)
        return {x, y};
    // The mouse speaks in window coordinates, the picture's place in output pixels: they
    // differ on a screen that scales windows (a HiDPI output's real pixels).
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(currentWindow, &windowW, &windowH);
    if (windowW > 0 && windowH > 0 && currentOutputW > 0 && currentOutputH > 0 &&
        (windowW != currentOutputW || windowH != currentOutputH)) {
        // Multiplied in 64 bits before dividing, so that neither the product overflows nor the
        // scale loses its fraction: x = 101 in a window 800 wide with an output of 1200 gives 101
        // * 1200 / 800 = 151.
        x = static_cast<int>(int64_t{x} * currentOutputW / windowW);
        y = static_cast<int>(int64_t{y} * currentOutputH / windowH);
    }
    return PicturePixelAt(currentFit, x, y);
}
void InvalidateCurrentWindow() {
    invalidated = true;
}
bool TakeInvalidation() {
    // Reading the request also clears it, so several made before one call count as one, and a
    // second call returns false until the next.
    const bool was = invalidated;
    invalidated = false;
    return was;
}
} // namespace sdl
} // namespace platform
