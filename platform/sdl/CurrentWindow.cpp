#include "platform/sdl/CurrentWindow.h"

namespace platform {
namespace sdl {
namespace {
TVideo *currentVideo = nullptr;
SDL_Renderer *currentRenderer = nullptr;
bool invalidated = false;
} // namespace
void SetCurrentVideo(TVideo *video, SDL_Renderer *renderer) {
    currentVideo = video;
    currentRenderer = renderer;
}
void ForgetCurrentVideo(TVideo *video) {
    if (currentVideo != video)
        return;
    currentVideo = nullptr;
    currentRenderer = nullptr;
}
TVideo *CurrentVideo() {
    return currentVideo;
}
void InvalidateCurrentWindow() {
    invalidated = true;
}
bool TakeInvalidation() {
    const bool was = invalidated;
    invalidated = false;
    return was;
}
SDL_Renderer *CurrentRenderer() {
    return currentRenderer;
}
} // namespace sdl
} // namespace platform
