#include "platform/Video.h"

#include <SDL.h>

#include <cstring>

namespace platform {
namespace {
bool started = false;
}

void StartVideo() {
    if (started)
        return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw TVideoError(TVideoFailure::NoVideo, SDL_GetError());
    started = true;
    // Without a screen SDL falls back on drivers that show nothing: only when asked for by name.
    const char *driver = SDL_GetCurrentVideoDriver();
    const char *wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!wanted || !*wanted) &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        StopVideo();
        throw TVideoError(TVideoFailure::NoVideo, std::string("only the ") + driver + " driver");
    }
}

void StopVideo() {
    if (started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    started = false;
}
} // namespace platform
