#include "platform/Video.h"

#include "platform/Clock.h"
#include "platform/FramePacer.h"
#include "platform/IndexedExpand.h"
#include "platform/sdl/CurrentWindow.h"

#include <SDL.h>

namespace platform {
struct TVideo::TState {
    SDL_Window *Window = nullptr;
    SDL_Renderer *Renderer = nullptr;
    SDL_Texture *Texture = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    TFramePacer Pacer{16667};

    ~TState() {
        if (sdl::CurrentRenderer() == Renderer)
            sdl::SetCurrentRenderer(nullptr);
        if (Texture)
            SDL_DestroyTexture(Texture);
        if (Renderer)
            SDL_DestroyRenderer(Renderer);
        if (Window) {
            SDL_ShowCursor(SDL_ENABLE);
            SDL_DestroyWindow(Window);
        }
    }
};

namespace {
void OpenWindow(TVideo::TState &s, const TVideoSettings &settings) {
    // The whole desktop, without a mode switch; the picture is scaled into it.
    const Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALWAYS_ON_TOP;
    s.Window = SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                SDL_WINDOWPOS_UNDEFINED, settings.Width, settings.Height, flags);
    if (!s.Window)
        throw TVideoError(TVideoFailure::NoWindow, SDL_GetError());
}

void OpenRenderer(TVideo::TState &s) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    s.Renderer = SDL_CreateRenderer(s.Window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!s.Renderer)
        s.Renderer = SDL_CreateRenderer(s.Window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.Renderer)
        throw TVideoError(TVideoFailure::NoRenderer, SDL_GetError());
    if (SDL_RenderSetLogicalSize(s.Renderer, s.Width, s.Height) != 0)
        throw TVideoError(TVideoFailure::NoRenderer, SDL_GetError());
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(s.Renderer, &outputW, &outputH);
    // Whole multiples keep the pixels square and crisp, where the screen has room for one.
    SDL_RenderSetIntegerScale(s.Renderer,
                              outputW >= s.Width && outputH >= s.Height ? SDL_TRUE : SDL_FALSE);
}

uint64_t ReadRefreshPeriod(SDL_Window *window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0)
        throw TVideoError(TVideoFailure::NoDisplayMode, SDL_GetError());
    return 1'000'000 / static_cast<uint64_t>(mode.refresh_rate > 0 ? mode.refresh_rate : 60);
}
} // namespace

TVideo::TVideo(const TVideoSettings &settings) : F(std::make_unique<TState>()) {
    F->Width = settings.Width;
    F->Height = settings.Height;
    OpenWindow(*F, settings);
    OpenRenderer(*F);
    F->Pacer = TFramePacer(ReadRefreshPeriod(F->Window));
    if (!RecreateTexture())
        throw TVideoError(TVideoFailure::NoTexture, SDL_GetError());
    SDL_ShowCursor(settings.ShowCursor ? SDL_ENABLE : SDL_DISABLE);
    SDL_StartTextInput();
    SDL_RaiseWindow(F->Window);
    sdl::SetCurrentRenderer(F->Renderer);
}

TVideo::~TVideo() = default;

uint64_t TVideo::RefreshPeriodUs() const {
    return F->Pacer.PeriodUs();
}

bool TVideo::RecreateTexture() {
    if (F->Texture)
        SDL_DestroyTexture(F->Texture);
    F->Texture = SDL_CreateTexture(F->Renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, F->Width, F->Height);
    return F->Texture != nullptr;
}

bool TVideo::Present(const uint8_t *page, int32_t pitch, const uint32_t *colours) {
    void *pixels = nullptr;
    int texturePitch = 0;
    if (!F->Texture || SDL_LockTexture(F->Texture, nullptr, &pixels, &texturePitch) != 0)
        return false;
    ExpandIndexed(page, F->Width, F->Height, pitch, colours, static_cast<uint8_t *>(pixels),
                  texturePitch);
    SDL_UnlockTexture(F->Texture);
    SDL_SetRenderDrawColor(F->Renderer, 0, 0, 0, 255);
    SDL_RenderClear(F->Renderer);
    SDL_RenderCopy(F->Renderer, F->Texture, nullptr, nullptr);
    const uint64_t before = Clock().NowUs();
    SDL_RenderPresent(F->Renderer);
    F->Pacer.AfterPresent(Clock().NowUs() - before);
    return true;
}

std::string TVideo::RendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(F->Renderer, &info) != 0 || !info.name)
        return "?";
    return info.name;
}

void TVideo::Minimize() {
    SDL_MinimizeWindow(F->Window);
}
} // namespace platform
