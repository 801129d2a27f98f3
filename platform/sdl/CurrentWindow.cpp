// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/CurrentWindow.h"

namespace platform {
namespace sdl {
namespace {
TVideo *currentVideo = nullptr;
SDL_Window *currentWindow = nullptr;
SDL_Renderer *currentRenderer = nullptr;
TPictureFit currentFit;
bool invalidated = false;
} // namespace
void SetCurrentVideo(TVideo *video, SDL_Window *window, SDL_Renderer *renderer) {
    currentVideo = video;
    currentWindow = window;
    currentRenderer = renderer;
}
void ForgetCurrentVideo(TVideo *video) {
    if (currentVideo != video)
        return;
    currentVideo = nullptr;
    currentWindow = nullptr;
    currentRenderer = nullptr;
    currentFit = TPictureFit{};
}
TVideo *CurrentVideo() {
    return currentVideo;
}
void SetCurrentFit(const TPictureFit &fit) {
    currentFit = fit;
}
TPicturePoint PictureAtWindowPoint(int x, int y) {
    if (!currentWindow || currentFit.W <= 0)
        return {x, y};
    // Without a renderer the picture is drawn in the window's own pixels: the same coordinates.
    if (!currentRenderer)
        return PicturePixelAt(currentFit, x, y);
    // The mouse speaks in window coordinates, the picture's place in output pixels: they
    // differ on a screen that scales windows.
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
    SDL_GetWindowSize(currentWindow, &windowW, &windowH);
    SDL_GetRendererOutputSize(currentRenderer, &outputW, &outputH);
    if (windowW > 0 && windowH > 0 && (windowW != outputW || windowH != outputH)) {
        x = static_cast<int>(int64_t{x} * outputW / windowW);
        y = static_cast<int>(int64_t{y} * outputH / windowH);
    }
    return PicturePixelAt(currentFit, x, y);
}
void InvalidateCurrentWindow() {
    invalidated = true;
}
bool TakeInvalidation() {
    const bool was = invalidated;
    invalidated = false;
    return was;
}
} // namespace sdl
} // namespace platform
