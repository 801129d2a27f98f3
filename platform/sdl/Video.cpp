// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Video.h"

#include "platform/Clock.h"
#include "platform/FramePacer.h"
#include "platform/IndexedExpand.h"
#include "platform/PictureFit.h"
#include "platform/posix/LeakCheck.h"
#include "platform/sdl/CurrentWindow.h"
#include "platform/sdl/SurfacePresent.h"
#include "platform/wayland/ShmPresent.h"
#include "platform/x11/WindowManager.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {
struct TVideo::TState {
    SDL_Window *Window = nullptr;
    SDL_Renderer *Renderer = nullptr;
    // The picture as it is (streaming, at the picture's size), and the same enlarged by a whole
    // factor (a render target), which one filtered copy brings down to the window's rectangle.
    SDL_Texture *Texture = nullptr;
    SDL_Texture *Enlarged = nullptr;
    // Where the processor draws the graphics: the picture made on it and put in the window's
    // own pixels (or on Wayland our own buffers), without a renderer.
    std::unique_ptr<TProcessorPresent> Surface;
    // The same, where it is our Wayland buffers' present: the compositor's frame callbacks pace
    // the frames then, and no pacer of ours sleeps beside them.
    wayland::TShmPresent *Wayland = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    bool IntegerScale = false;
    // Where the picture goes, chosen for the renderer's output size of that moment.
    TPictureFit Fit;
    int OutputW = 0;
    int OutputH = 0;
    TFramePacer Pacer{16667};
    // What the texture holds: the page and colours of the last present, and whether the window
    // shows them (false until the first present and after anything that needs a redraw).
    std::vector<uint8_t> Page;
    std::array<uint32_t, 256> Colours{};
    bool Valid = false;

    bool Fullscreen = true;
    // Whether full screen is the window manager's own state (else a window that covers the
    // desktop), decided at each switch to it.
    bool ByWindowManager = false;
    // The window's place and size (of its inside, as the window system counts), kept while it
    // is full screen to come back to.
    SDL_Rect Windowed{0, 0, 0, 0};
    // The window manager's frame around it (left and top), as it was when the window last went
    // to full screen: where the frame goes for the window to come back to its place.
    int FrameLeft = 0;
    int FrameTop = 0;
    bool Confine = true;

    ~TState() {
        // The Wayland buffers belong to the window's surface: they go first.
        Wayland = nullptr;
        Surface.reset();
        if (Enlarged)
            SDL_DestroyTexture(Enlarged);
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
// The enlarged picture for the filtered step, made when the factor is new; false when the
// renderer cannot draw into a texture of that size.
bool MakeEnlarged(TVideo::TState &s) {
    const int w = s.Width * s.Fit.Factor, h = s.Height * s.Fit.Factor;
    int oldW = 0, oldH = 0;
    if (s.Enlarged && SDL_QueryTexture(s.Enlarged, nullptr, nullptr, &oldW, &oldH) == 0 &&
        oldW == w && oldH == h)
        return true;
    if (s.Enlarged)
        SDL_DestroyTexture(s.Enlarged);
    s.Enlarged = nullptr;
    if (!SDL_RenderTargetSupported(s.Renderer))
        return false;
    s.Enlarged =
        SDL_CreateTexture(s.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!s.Enlarged)
        return false;
    SDL_SetTextureScaleMode(s.Enlarged, SDL_ScaleModeLinear);
    return true;
}

// The picture's place for the window's present size: its height filled (or its width, on a
// narrower screen), crisp by the two steps; whole multiples only with the integer option. The
// next present draws everything.
void OutputSize(TVideo::TState &s, int &w, int &h) {
    if (s.Surface) {
        if (!s.Surface->OutputSize(w, h))
            SDL_GetWindowSize(s.Window, &w, &h);
        return;
    }
    SDL_GetRendererOutputSize(s.Renderer, &w, &h);
}

void ChooseScaling(TVideo::TState &s) {
    OutputSize(s, s.OutputW, s.OutputH);
    s.Fit = FitPicture(s.Width, s.Height, s.OutputW, s.OutputH, s.IntegerScale);
    if (s.Surface) {
        s.Surface->Choose(s.Fit);
        sdl::SetCurrentFit(s.Fit, s.OutputW, s.OutputH);
        s.Valid = false;
        return;
    }
    // Without a texture to draw into, the picture goes to its rectangle in one nearest step:
    // uneven pixels, but the whole height.
    if (s.Fit.Filtered && !MakeEnlarged(s))
        s.Fit.Filtered = false;
    if (!s.Fit.Filtered && s.Enlarged) {
        SDL_DestroyTexture(s.Enlarged);
        s.Enlarged = nullptr;
    }
    sdl::SetCurrentFit(s.Fit, s.OutputW, s.OutputH);
    s.Valid = false;
}

SDL_Rect DesktopBounds(SDL_Window *window, bool usable) {
    SDL_Rect bounds{0, 0, 0, 0};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if ((usable ? SDL_GetDisplayUsableBounds(display, &bounds)
                : SDL_GetDisplayBounds(display, &bounds)) != 0)
        SDL_GetWindowSize(window, &bounds.w, &bounds.h);
    return bounds;
}

// The pointer stays inside a window while the game asks for it (the edges scroll the landscape)
// and the window has the focus (the system lets it go when the focus goes); in full screen the
// window covers the desktop anyway.
void ApplyGrab(TVideo::TState &s) {
    SDL_SetWindowGrab(s.Window, !s.Fullscreen && s.Confine ? SDL_TRUE : SDL_FALSE);
}

// The window's first place and size: the size asked for (no larger than the desktop's free
// area) or the picture scaled by the largest whole factor that fits it, centred there.
SDL_Rect FirstWindowPlace(const TVideoSettings &settings, const SDL_Rect &usable) {
    int w = settings.Width, h = settings.Height;
    if (settings.WindowWidth > 0 && settings.WindowHeight > 0) {
        w = std::min(settings.WindowWidth, std::max(usable.w, 1));
        h = std::min(settings.WindowHeight, std::max(usable.h, 1));
    } else {
        const int factor =
            std::max(1, std::min(usable.w / settings.Width, usable.h / settings.Height));
        w *= factor;
        h *= factor;
    }
    return {usable.x + std::max(0, (usable.w - w) / 2), usable.y + std::max(0, (usable.h - h) / 2),
            w, h};
}

// Back to a window, with the size and place it had.
void MakeWindowed(TVideo::TState &s) {
    if (s.ByWindowManager) {
        // SDL 2.26 leaves it to the window manager to put the window back. SDL 2.32 moves it
        // there itself: to the place it keeps for the window less the frame it knows of, and the
        // manager takes that for its frame's corner. A manager that does not announce its frame
        // (blackbox), or has none around a full-screen window, made the window come back a
        // title bar lower at every switch. So the place kept for the way back (all that telling
        // a place does in full screen) is the window's own less the frame it really had, plus
        // what SDL will take off: the move lands where the window was, and a manager that puts
        // it back itself is not disturbed.
        int top = 0, left = 0;
        if (SDL_GetWindowBordersSize(s.Window, &top, &left, nullptr, nullptr) != 0)
            top = left = 0;
        SDL_SetWindowPosition(s.Window, s.Windowed.x - s.FrameLeft + left,
                              s.Windowed.y - s.FrameTop + top);
        SDL_SetWindowFullscreen(s.Window, 0);
    } else {
        SDL_SetWindowAlwaysOnTop(s.Window, SDL_FALSE);
        SDL_SetWindowBordered(s.Window, SDL_TRUE);
        SDL_SetWindowResizable(s.Window, SDL_TRUE);
        SDL_SetWindowSize(s.Window, s.Windowed.w, s.Windowed.h);
        SDL_SetWindowPosition(s.Window, s.Windowed.x, s.Windowed.y);
    }
    s.ByWindowManager = false;
    SDL_ShowWindow(s.Window);
    ApplyGrab(s);
}

// The whole desktop. Where a window manager runs, its own full-screen state: it covers the
// desktop exactly and lets other windows over it when the player switches to them. Without one
// nothing would act on that request (and SDL would then draw for a size the window does not
// have): a window without a frame covers the desktop instead.
void MakeFullscreen(TVideo::TState &s) {
    SDL_SetWindowGrab(s.Window, SDL_FALSE);
    s.ByWindowManager = x11::WindowManagerRuns();
    if (s.ByWindowManager) {
        SDL_SetWindowFullscreen(s.Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowResizable(s.Window, SDL_FALSE);
    const SDL_Rect desktop = DesktopBounds(s.Window, false);
    SDL_SetWindowBordered(s.Window, SDL_FALSE);
    SDL_SetWindowSize(s.Window, desktop.w, desktop.h);
    SDL_SetWindowPosition(s.Window, desktop.x, desktop.y);
    SDL_SetWindowAlwaysOnTop(s.Window, SDL_TRUE);
    SDL_ShowWindow(s.Window);
}

// The window opens with the size and place of its mode at once: a window resized right after
// it was made may draw for a size the window system has not given it yet.
void OpenWindow(TVideo::TState &s, const TVideoSettings &settings) {
    s.Fullscreen = settings.Fullscreen;
    s.Confine = settings.ConfinePointer;
    SDL_Rect desktop{0, 0, settings.Width, settings.Height};
    if (SDL_GetDisplayBounds(0, &desktop) != 0)
        desktop = {0, 0, settings.Width, settings.Height};
    SDL_Rect usable = desktop;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = desktop;
    s.Windowed = FirstWindowPlace(settings, usable);
    // A window the player may resize; the picture follows its size. In full screen under a
    // window manager it opens in the manager's full-screen state and knows its window's place.
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    SDL_Rect place = s.Windowed;
    if (s.Fullscreen) {
        s.ByWindowManager = x11::WindowManagerRuns();
        if (s.ByWindowManager) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        } else {
            flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
            place = desktop;
        }
    }
    // The window's real pixels on a scaled output (Wayland's HiDPI), so that the picture is as
    // crisp there as on a screen of that many pixels; X11 has no such scale.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    s.Window = SDL_CreateWindow(settings.Title.c_str(), place.x, place.y, place.w, place.h, flags);
    if (!s.Window)
        throw TVideoError(TVideoFailure::NoWindow, SDL_GetError());
    ApplyGrab(s);
}

void ApplyMode(TVideo::TState &s) {
    if (s.Fullscreen) {
        MakeFullscreen(s);
    } else {
        MakeWindowed(s);
    }
    // The window system answers with the new size; the renderer learns it from the events.
    SDL_PumpEvents();
    if (s.Renderer || s.Surface)
        ChooseScaling(s);
}

// A renderer, unless the graphics are drawn on the processor: then the window's own pixels.
void OpenRenderer(TVideo::TState &s, bool waitForRetrace) {
    const sdl::TRenderWish wish = sdl::RenderWish();
    if (wish != sdl::TRenderWish::Software) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        s.Renderer = SDL_CreateRenderer(
            s.Window, -1, waitForRetrace ? Uint32{SDL_RENDERER_PRESENTVSYNC} : Uint32{0});
        if (!s.Renderer)
            s.Renderer = SDL_CreateRenderer(s.Window, -1, SDL_RENDERER_SOFTWARE);
        if (!s.Renderer)
            throw TVideoError(TVideoFailure::NoRenderer, SDL_GetError());
        if (wish == sdl::TRenderWish::Gpu || !sdl::RendererDrawsOnProcessor(s.Renderer))
            return;
        SDL_DestroyRenderer(s.Renderer);
        s.Renderer = nullptr;
    }
    // On Wayland SDL's window surface is a texture drawn by OpenGL ES: our own buffers instead.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "wayland") == 0) {
        auto present = wayland::TShmPresent::Make(s.Window, s.Width, s.Height, waitForRetrace);
        s.Wayland = present.get();
        s.Surface = std::move(present);
    }
    if (!s.Surface)
        s.Surface = std::make_unique<sdl::TSurfacePresent>(s.Window, s.Width, s.Height);
    int w = 0, h = 0;
    if (!s.Surface->OutputSize(w, h))
        throw TVideoError(TVideoFailure::NoRenderer, SDL_GetError());
    KeepGraphicsDriversForLeakCheck();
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
    F->IntegerScale = settings.IntegerScale;
    OpenWindow(*F, settings);
    OpenRenderer(*F, settings.WaitForRetrace);
    F->Pacer = TFramePacer(ReadRefreshPeriod(F->Window));
    if (!RecreateTexture())
        throw TVideoError(TVideoFailure::NoTexture, SDL_GetError());
    SDL_ShowCursor(settings.ShowCursor ? SDL_ENABLE : SDL_DISABLE);
    SDL_StartTextInput();
    SDL_RaiseWindow(F->Window);
    sdl::SetCurrentVideo(this, F->Window, F->Renderer);
}

TVideo::~TVideo() {
    sdl::ForgetCurrentVideo(this);
}

void TVideo::SetFullscreen(bool fullscreen) {
    if (fullscreen == F->Fullscreen)
        return;
    if (fullscreen) {
        SDL_GetWindowPosition(F->Window, &F->Windowed.x, &F->Windowed.y);
        SDL_GetWindowSize(F->Window, &F->Windowed.w, &F->Windowed.h);
        const x11::TFrameOffset frame = x11::FrameOffset(F->Window);
        F->FrameLeft = frame.Left;
        F->FrameTop = frame.Top;
    }
    F->Fullscreen = fullscreen;
    ApplyMode(*F);
    F->Valid = false;
}

void TVideo::WindowChanged() {
    ChooseScaling(*F);
}

bool TVideo::Fullscreen() const {
    return F->Fullscreen;
}

TVideo::TWindowSize TVideo::WindowSize() const {
    int w = F->Windowed.w, h = F->Windowed.h;
    if (!F->Fullscreen) {
        if ((SDL_GetWindowFlags(F->Window) & SDL_WINDOW_MAXIMIZED) != 0)
            return {};
        SDL_GetWindowSize(F->Window, &w, &h);
    }
    const SDL_Rect desktop = DesktopBounds(F->Window, false);
    if (w >= desktop.w && h >= desktop.h)
        return {};
    return {w, h};
}

void TVideo::ConfinePointer(bool confine) {
    F->Confine = confine;
    ApplyGrab(*F);
}

uint64_t TVideo::RefreshPeriodUs() const {
    return F->Pacer.PeriodUs();
}

bool TVideo::RecreateTexture() {
    if (F->Surface) {
        // Nothing of the picture lives in a renderer: the window is drawn anew, that is all.
        ChooseScaling(*F);
        return true;
    }
    if (F->Texture)
        SDL_DestroyTexture(F->Texture);
    F->Texture = SDL_CreateTexture(F->Renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, F->Width, F->Height);
    if (F->Texture)
        SDL_SetTextureScaleMode(F->Texture, SDL_ScaleModeNearest);
    // The enlarged picture went with the renderer's targets too: made anew for the present size.
    if (F->Enlarged)
        SDL_DestroyTexture(F->Enlarged);
    F->Enlarged = nullptr;
    ChooseScaling(*F); // the next present shows everything
    return F->Texture != nullptr;
}

void TVideo::Invalidate() {
    F->Valid = false;
}

bool TVideo::AwaitFrame(int timeoutMs) {
    return !F->Wayland || F->Wayland->AwaitFrame(timeoutMs);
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

// Draws rows first..last of the picture into the enlarged one, each pixel a square of whole
// pixels; the rest of it still holds the rows presented before.
void Enlarge(TVideo::TState &s, int32_t first, int32_t last) {
    const int32_t k = s.Fit.Factor;
    const SDL_Rect from{0, first, s.Width, last - first + 1};
    const SDL_Rect to{0, first * k, s.Width * k, from.h * k};
    SDL_SetRenderTarget(s.Renderer, s.Enlarged);
    SDL_RenderCopy(s.Renderer, s.Texture, &from, &to);
    SDL_SetRenderTarget(s.Renderer, nullptr);
}

// Converts rows first..last of the page into the texture and keeps a copy of them.
bool Upload(TVideo::TState &s, const uint8_t *page, int32_t pitch, const uint32_t *colours,
            int32_t first, int32_t last) {
    const SDL_Rect band{0, first, s.Width, last - first + 1};
    const uint8_t *in = page + int64_t{first} * pitch;
    if (s.Surface) {
        ExpandIndexed(in, s.Width, band.h, pitch, colours,
                      reinterpret_cast<uint8_t *>(s.Surface->Picture() + int64_t{first} * s.Width),
                      int64_t{s.Width} * 4);
    } else {
        void *pixels = nullptr;
        int texturePitch = 0;
        if (!s.Texture || SDL_LockTexture(s.Texture, &band, &pixels, &texturePitch) != 0)
            return false;
        ExpandIndexed(in, s.Width, band.h, pitch, colours, static_cast<uint8_t *>(pixels),
                      texturePitch);
        SDL_UnlockTexture(s.Texture);
    }
    const auto width = static_cast<size_t>(s.Width);
    for (int32_t row = first; row <= last; ++row)
        std::memcpy(s.Page.data() + row * width, page + int64_t{row} * pitch, width);
    return true;
}
} // namespace

TVideo::TPresented TVideo::Present(const uint8_t *page, int32_t pitch, const uint32_t *colours) {
    if (!F->Texture && !F->Surface)
        return TPresented::Lost;
    if (sdl::TakeInvalidation())
        F->Valid = false;
    // A new size may come before the window system's word of it (or without one, where no
    // window manager is): the place is chosen anew whenever the output's size is not the last.
    int outputW = 0, outputH = 0;
    OutputSize(*F, outputW, outputH);
    if (outputW != F->OutputW || outputH != F->OutputH)
        ChooseScaling(*F);
    const bool sameColours =
        F->Valid && std::memcmp(colours, F->Colours.data(), sizeof F->Colours) == 0;
    int32_t first = 0, last = F->Height - 1;
    if (sameColours && !ChangedRows(*F, page, pitch, first, last)) {
        // On Wayland the rest goes to the compositor's next frame, not to a phase of our own.
        if (F->Wayland)
            Clock().PacingSleepUs(F->Wayland->UsUntilNextFrame(F->Pacer.PeriodUs()));
        else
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
    const bool whole = !F->Valid;
    F->Valid = true;
    if (F->Surface) {
        const uint64_t before = Clock().PacingNowUs();
        if (!F->Surface->Show(first, last, whole)) {
            F->Valid = false;
            return TPresented::Lost;
        }
        if (!F->Wayland)
            F->Pacer.AfterPresent(Clock().PacingNowUs() - before);
        return TPresented::Shown;
    }
    if (F->Fit.Filtered)
        Enlarge(*F, first, last);
    SDL_SetRenderDrawColor(F->Renderer, 0, 0, 0, 255);
    SDL_RenderClear(F->Renderer);
    const SDL_Rect place{F->Fit.X, F->Fit.Y, F->Fit.W, F->Fit.H};
    SDL_RenderCopy(F->Renderer, F->Fit.Filtered ? F->Enlarged : F->Texture, nullptr, &place);
    const uint64_t before = Clock().PacingNowUs();
    SDL_RenderPresent(F->Renderer);
    F->Pacer.AfterPresent(Clock().PacingNowUs() - before);
    return TPresented::Shown;
}

std::string TVideo::RendererName() const {
    if (F->Surface)
        return "surface";
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(F->Renderer, &info) != 0 || !info.name)
        return "?";
    return info.name;
}

uint64_t TVideo::CommittedFrames() const {
    return F->Wayland ? F->Wayland->Commits() : 0;
}

void TVideo::Minimize() {
    SDL_MinimizeWindow(F->Window);
}
} // namespace platform
