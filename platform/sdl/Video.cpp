#include "platform/Video.h"

#include "platform/Clock.h"
#include "platform/FramePacer.h"
#include "platform/IndexedExpand.h"
#include "platform/sdl/CurrentWindow.h"

#include <SDL.h>

#include <array>
#include <cstring>
#include <vector>

namespace platform {
struct TVideo::TState {
    SDL_Window *Window = nullptr;
    SDL_Renderer *Renderer = nullptr;
    SDL_Texture *Texture = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    TFramePacer Pacer{16667};
    // What the texture holds: the page and colours of the last present, and whether the window
    // shows them (false until the first present and after anything that needs a redraw).
    std::vector<uint8_t> Page;
    std::array<uint32_t, 256> Colours{};
    bool Valid = false;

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
    F->Valid = false;
    return F->Texture != nullptr;
}

void TVideo::Invalidate() {
    F->Valid = false;
}

namespace {
// The first and last rows in which the page differs from what the texture holds; false when
// none does.
bool ChangedRows(const TVideo::TState &s, const uint8_t *page, int32_t pitch, int32_t &first,
                 int32_t &last) {
    const auto width = static_cast<size_t>(s.Width);
    auto differs = [&](int32_t row) {
        return std::memcmp(page + int64_t{row} * pitch, s.Page.data() + row * width, width) != 0;
    };
    first = 0;
    while (first < s.Height && !differs(first))
        ++first;
    if (first == s.Height)
        return false;
    last = s.Height - 1;
    while (last > first && !differs(last))
        --last;
    return true;
}

// Converts rows first..last of the page into the texture and keeps a copy of them.
bool Upload(TVideo::TState &s, const uint8_t *page, int32_t pitch, const uint32_t *colours,
            int32_t first, int32_t last) {
    const SDL_Rect band{0, first, s.Width, last - first + 1};
    void *pixels = nullptr;
    int texturePitch = 0;
    if (!s.Texture || SDL_LockTexture(s.Texture, &band, &pixels, &texturePitch) != 0)
        return false;
    const uint8_t *in = page + int64_t{first} * pitch;
    ExpandIndexed(in, s.Width, band.h, pitch, colours, static_cast<uint8_t *>(pixels),
                  texturePitch);
    SDL_UnlockTexture(s.Texture);
    const auto width = static_cast<size_t>(s.Width);
    for (int32_t row = first; row <= last; ++row)
        std::memcpy(s.Page.data() + row * width, page + int64_t{row} * pitch, width);
    return true;
}
} // namespace

TVideo::TPresented TVideo::Present(const uint8_t *page, int32_t pitch, const uint32_t *colours) {
    if (!F->Texture)
        return TPresented::Lost;
    if (sdl::TakeInvalidation())
        F->Valid = false;
    const bool sameColours =
        F->Valid && std::memcmp(colours, F->Colours.data(), sizeof F->Colours) == 0;
    int32_t first = 0, last = F->Height - 1;
    if (sameColours && !ChangedRows(*F, page, pitch, first, last)) {
        F->Pacer.SkipPresent();
        return TPresented::Unchanged;
    }
    if (F->Page.empty())
        F->Page.resize(static_cast<size_t>(F->Width) * static_cast<size_t>(F->Height));
    // New colours change every pixel: the whole page then.
    if (!sameColours) {
        first = 0;
        last = F->Height - 1;
    }
    if (!Upload(*F, page, pitch, colours, first, last)) {
        F->Valid = false;
        return TPresented::Lost;
    }
    std::memcpy(F->Colours.data(), colours, sizeof F->Colours);
    F->Valid = true;
    SDL_SetRenderDrawColor(F->Renderer, 0, 0, 0, 255);
    SDL_RenderClear(F->Renderer);
    SDL_RenderCopy(F->Renderer, F->Texture, nullptr, nullptr);
    const uint64_t before = Clock().NowUs();
    SDL_RenderPresent(F->Renderer);
    F->Pacer.AfterPresent(Clock().NowUs() - before);
    return TPresented::Shown;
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
