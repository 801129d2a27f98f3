#include "pack/display/GameScreen.h"

#include "framework/Application.h"
#include "framework/Clock.h"
#include "framework/Cursor.h"
#include "framework/Exception.h"
#include "framework/Form.h"
#include "pack/audio/GameAudio.h"
#include "pack/display/FontLocator.h"
#include "pack/display/RunStats.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {
SDL_Window *AsWindow(void *p) {
    return static_cast<SDL_Window *>(p);
}
SDL_Renderer *AsRenderer(void *p) {
    return static_cast<SDL_Renderer *>(p);
}
SDL_Texture *AsTexture(void *p) {
    return static_cast<SDL_Texture *>(p);
}

int32_t DepthOf(TDisplayMode mode) {
    switch (mode) {
    case dm640x480x16:
    case dm800x600x16:
        return 16;
    default:
        return 8;
    }
}

// The text after "SetCooperativeLevel Failed: " for what SDL said.
std::string CooperativeCause(const char *error) {
    const std::string text = error ? error : "";
    if (text.find("memory") != std::string::npos)
        return "Out of memory";
    return "Unknown error";
}

uint32_t Rgb(const TPaletteEntry &entry) {
    return (uint32_t{entry.Red} << 16) | (uint32_t{entry.Green} << 8) | entry.Blue;
}
} // namespace

// ---- surfaces ----

TGameSurface::TGameSurface(TGameScreen *screen, int32_t width, int32_t height)
    : FScreen(screen), FWidth(width), FHeight(height),
      FBits(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

TGameSurface::~TGameSurface() = default;

void TGameSurface::Draw(int32_t x, int32_t y, TGameSurface *source, bool transparent) {
    if (!source)
        throw Exception(display_text::DrawFailed);
    // A lost page or image is made anew; this one image misses the frame.
    if (FScreen && FScreen->SurfacesLost()) {
        FScreen->RestoreSurfaces();
        return;
    }
    BlitIndexed(Pixels(), x, y, source->ConstPixels(), transparent);
}

void TGameSurface::Erase(uint8_t index) {
    if (FScreen && FScreen->SurfacesLost()) {
        FScreen->RestoreSurfaces();
        return;
    }
    FillIndexed(Pixels(), index);
}

TGameCanvas &TGameSurface::Canvas() {
    if (!FCanvas) {
        TGameScreen *screen = FScreen;
        FCanvas = std::make_unique<TGameCanvas>([this] { return Pixels(); },
                                                [screen]() -> const TPaletteEntry * {
                                                    return screen && screen->HasPalette()
                                                               ? screen->Palette().data()
                                                               : nullptr;
                                                });
    }
    return *FCanvas;
}

void TGameSurface::ReleaseCanvas() {
    if (FCanvas)
        FCanvas->Release();
}

// ---- the display ----

TGameScreen::TGameScreen(TComponent *owner) : TComponent(owner) {
    // The screen comes first in the game's form: the libraries are read after it.
    run_stats::Begin(run_stats::Span::FormRead);
    // A short tone through the sound output; the terminal bell where there is none.
    Beep = [] {
        if (AudioBeep())
            return;
        std::fputc('\a', stderr);
        std::fflush(stderr);
    };
    DebugTrace = [](const std::string &text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    };
    // Our hook on the form's activation; a handler that was there already is called first.
    FForm = dynamic_cast<TForm *>(owner);
    if (FForm) {
        TNotifyEvent previous = FForm->OnActivate;
        FForm->OnActivate = [this, previous](TComponent *sender) {
            if (previous)
                previous(sender);
            FormActivate();
        };
    }
}

TGameScreen::~TGameScreen() {
    SetFlippingEnabled(false);
    Finalize();
}

void TGameScreen::Loaded() {
    run_stats::End(run_stats::Span::FormRead);
    // Full-screen operation: the form loses its frame and stays on top, black.
    if (FForm && !WindowMode) {
        FForm->BorderStyle = TBorderStyle::bsNone;
        FForm->BorderIcons = false;
        FForm->FormStyle = TFormStyle::fsStayOnTop;
        FForm->Color = 0;
    }
}

void TGameScreen::Notification(TComponent *component, TOperation operation) {
    if (operation == TOperation::opRemove && component == ImageLibrary)
        ImageLibrary = nullptr;
}

void TGameScreen::SetFlippingEnabled(bool enabled) {
    if (enabled == FFlippingEnabled)
        return;
    FFlippingEnabled = enabled;
    if (!Application)
        return;
    if (enabled) {
        FPreviousIdle = Application->OnIdle;
        Application->OnIdle = [this](TComponent *, bool &done) { AppIdle(done); };
    } else {
        Application->OnIdle = FPreviousIdle;
        FPreviousIdle = nullptr;
    }
}

void TGameScreen::FormActivate() {
    if (FInitialized)
        return;
    try {
        Initialize();
    } catch (const std::exception &error) {
        // The set-up undid itself, hooks included, so the error box tells it; there is nothing
        // to show without a display, so the program ends.
        if (Application) {
            Application->ShowException(error);
            Application->SetExitCode(1);
            Application->Terminate();
        }
        return;
    }
    run_stats::Begin(run_stats::Span::SoundStart);
    if (OnInitialize)
        OnInitialize(this);
    run_stats::End(run_stats::Span::SoundStart);
    // Then every audio component of the form starts; a start replaces the one before it.
    run_stats::Begin(run_stats::Span::AudioAgain);
    ForEachAudio([](TGameAudio &audio) { audio.Initialize(); });
    run_stats::End(run_stats::Span::AudioAgain);
}

void TGameScreen::ForEachAudio(const std::function<void(TGameAudio &)> &action) {
    if (!FForm)
        return;
    for (int i = 0; i < FForm->ComponentCount(); ++i)
        if (auto *audio = dynamic_cast<TGameAudio *>(FForm->Components(i)))
            action(*audio);
}

void TGameScreen::Initialize() {
    if (FInitialized)
        return;
    try {
        // The mode alone decides the depth.
        ColorDepth = DepthOf(DisplayMode);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw Exception(display_text::NoDirectDraw);
        FVideoStarted = true;
        // Without a screen SDL falls back on drivers that show nothing (offscreen, dummy): a
        // full-screen game nobody can see is no game. Only when asked for by name (tests do).
        const char *driver = SDL_GetCurrentVideoDriver();
        const std::string wanted =
            SDL_getenv("SDL_VIDEODRIVER") ? SDL_getenv("SDL_VIDEODRIVER") : "";
        if (driver && wanted.empty() &&
            (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
            throw Exception(display_text::NoDirectDraw);
        // Without any font the count on every frame would fail: say so once, before the window.
        if (LocateFont(TFont().Name, false, false).empty())
            throw Exception(font_text::NoFont);

        // The whole desktop, without a mode switch; the 640x480 picture is scaled into it.
        const std::string title = Application ? Application->Title() : std::string("Vorlan");
        Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALWAYS_ON_TOP;
        SDL_Window *window =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             ScreenWidth, ScreenHeight, flags);
        if (!window)
            throw Exception(std::string(display_text::CooperativeLevel) +
                            CooperativeCause(SDL_GetError()));
        FWindow = window;

        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer)
            throw Exception(display_text::DisplayMode);
        FRenderer = renderer;
        if (SDL_RenderSetLogicalSize(renderer, ScreenWidth, ScreenHeight) != 0)
            throw Exception(display_text::DisplayMode);
        int outputW = 0, outputH = 0;
        SDL_GetRendererOutputSize(renderer, &outputW, &outputH);
        // Whole multiples keep the pixels square and crisp, where the screen has room for one.
        SDL_RenderSetIntegerScale(
            renderer, outputW >= ScreenWidth && outputH >= ScreenHeight ? SDL_TRUE : SDL_FALSE);

        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window);
        if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0)
            throw Exception(display_text::GetDisplayMode);
        FPeriodUs =
            1'000'000 / static_cast<uint64_t>(mode.refresh_rate > 0 ? mode.refresh_rate : 60);

        InstallHooks();

        try {
            FFront = std::make_unique<TGameSurface>(this, ScreenWidth, ScreenHeight);
        } catch (const std::bad_alloc &) {
            throw Exception(display_text::Primary);
        }
        try {
            FBack = std::make_unique<TGameSurface>(this, ScreenWidth, ScreenHeight);
        } catch (const std::bad_alloc &) {
            throw Exception(display_text::Background);
        }
        CreateTexture();
        if (!FTexture)
            throw Exception(display_text::Primary);

        SDL_ShowCursor(ShowMouse ? SDL_ENABLE : SDL_DISABLE);
        SDL_StartTextInput();
        SDL_RaiseWindow(window);
        SetCursorSource([this] {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            float lx = 0, ly = 0;
            if (FRenderer)
                SDL_RenderWindowToLogical(AsRenderer(FRenderer), x, y, &lx, &ly);
            // The letterbox bars lie outside 0..639: the edge columns must stay reachable.
            TPoint point;
            point.X = std::clamp(static_cast<int32_t>(std::floor(lx)), 0, ScreenWidth - 1);
            point.Y = std::clamp(static_cast<int32_t>(std::floor(ly)), 0, ScreenHeight - 1);
            return point;
        });

        run_stats::Begin(run_stats::Span::Surfaces);
        SetImageLibrary(ImageLibrary, true);
        run_stats::End(run_stats::Span::Surfaces);
        FInitialized = true;
        FAppActive = true;
    } catch (...) {
        Finalize();
        throw;
    }
}

void TGameScreen::InstallHooks() {
    if (FHooked || !Application)
        return;
    FHooked = true;
    Application->OnException = [this](TComponent *, const std::exception &error) {
        AppException(error);
    };
    Application->OnMessage = [this](TMessage &message, bool &handled) {
        AppMessage(message, handled);
    };
    Application->OnMinimize = [this] {
        if (FWindow)
            SDL_MinimizeWindow(AsWindow(FWindow));
    };
}

void TGameScreen::RemoveHooks() {
    if (!FHooked)
        return;
    FHooked = false;
    if (Application) {
        Application->OnException = nullptr;
        Application->OnMessage = nullptr;
        Application->OnMinimize = nullptr;
    }
}

void TGameScreen::Finalize() {
    RemoveHooks();
    if (FInitialized || FWindow)
        SetCursorSource(nullptr);
    FInitialized = false;
    FLibraryApplied = false;
    FImages.clear();
    FFront.reset();
    FBack.reset();
    if (FTexture)
        SDL_DestroyTexture(AsTexture(FTexture));
    FTexture = nullptr;
    if (FRenderer)
        SDL_DestroyRenderer(AsRenderer(FRenderer));
    FRenderer = nullptr;
    if (FWindow) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_DestroyWindow(AsWindow(FWindow));
    }
    FWindow = nullptr;
    if (FVideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    FVideoStarted = false;
}

void TGameScreen::CreateTexture() {
    if (FTexture)
        SDL_DestroyTexture(AsTexture(FTexture));
    FTexture = SDL_CreateTexture(AsRenderer(FRenderer), SDL_PIXELFORMAT_ARGB8888,
                                 SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
}

void TGameScreen::SetImageLibrary(TGameImageLib *library, bool takePalette) {
    FreeImageSurfaces();
    FLibraryApplied = false;
    if (!library || library->Count() == 0)
        return;
    const TGameImages &images = library->Images();
    if (takePalette && ColorDepth == 8) {
        for (int i = 0; i < 256; ++i) {
            FPalette[i] = images.Palette()[i];
            FPalette[i].Flags = 0;
            FShown[i] = Rgb(FPalette[i]);
        }
        FHasPalette = true;
    }
    // The images reach their surfaces as the bitmap routines draw them: colour 0 is black
    // whatever entry 0 holds, every other index keeps its own colour. With a black entry 0 (the
    // game's palette) the indexes stay exactly as they are.
    uint8_t zero = 0;
    if (FHasPalette && Rgb(FPalette[0]) != 0)
        zero = NearestPaletteIndex(FPalette.data(), clBlack);
    for (int32_t n = 0; n < images.Count(); ++n) {
        const TGameImageRecord image = images.GetImage(n);
        std::unique_ptr<TGameSurface> surface;
        try {
            surface = std::make_unique<TGameSurface>(this, image.Width, image.Height);
        } catch (const std::bad_alloc &) {
            char text[96];
            std::snprintf(text, sizeof text, display_text::MemorySurface, image.Width,
                          image.Height);
            throw Exception(text);
        }
        const int64_t rowBytes = RowBytes(image.Width);
        for (int32_t row = 0; row < image.Height; ++row) {
            const uint8_t *in = image.Bits + row * rowBytes;
            uint8_t *out = surface->Bits() + int64_t{row} * image.Width;
            std::memcpy(out, in, static_cast<size_t>(image.Width));
            if (zero != 0)
                std::replace(out, out + image.Width, uint8_t{0}, zero);
        }
        surface->FindSpans();
        FImages.push_back(std::move(surface));
    }
    FLibraryApplied = true;
    // A library read from a file lives on in the surfaces only.
    if (library->LoadedFromFile())
        library->Images().Clear();
}

TGameSurface *TGameScreen::ImageSurface(int32_t index) {
    if (!FLibraryApplied)
        throw Exception(display_text::NoLibrary);
    if (index < 0 || index >= static_cast<int32_t>(FImages.size()))
        throw Exception(image_text::IndexOutOfRange);
    return FImages[static_cast<size_t>(index)].get();
}

void TGameScreen::RestoreSurfaces() {
    if (!FRenderer || !FFront || !FBack)
        throw Exception(display_text::RestoreFailed);
    CreateTexture();
    if (!FTexture)
        throw Exception(display_text::RestoreFailed);
    FLost = false;
    if (ImageLibrary && ImageLibrary->LoadedFromFile())
        ImageLibrary->Reload();
    SetImageLibrary(ImageLibrary, true);
}

void TGameScreen::Present(const TGameSurface &page) {
    SDL_Renderer *renderer = AsRenderer(FRenderer);
    void *pixels = nullptr;
    int pitch = 0;
    if (!FTexture || SDL_LockTexture(AsTexture(FTexture), nullptr, &pixels, &pitch) != 0) {
        FLost = true;
        return;
    }
    ExpandIndexed(page.ConstPixels(), FShown.data(), static_cast<uint8_t *>(pixels), pitch);
    SDL_UnlockTexture(AsTexture(FTexture));
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, AsTexture(FTexture), nullptr, nullptr);
    const uint64_t before = Clock().NowUs();
    SDL_RenderPresent(renderer);
    ++FPresents;
    run_stats::Presented(FPresents);
    Pace(Clock().NowUs() - before);
    if (OnPresented)
        OnPresented(FShown);
}

void TGameScreen::Pace(uint64_t presentUs) {
    const uint64_t now = Clock().NowUs();
    // A present that blocked for a good part of a period waited for the retrace itself.
    if (presentUs >= FPeriodUs / 4 || FNextPresentUs == 0 || now > FNextPresentUs + FPeriodUs) {
        FNextPresentUs = now + FPeriodUs;
        return;
    }
    // It returned at once (dummy or offscreen driver, software framebuffer): sleep to where the
    // retrace would have been.
    if (now < FNextPresentUs)
        Clock().SleepUs(FNextPresentUs - now);
    FNextPresentUs += FPeriodUs;
}

void TGameScreen::Flip() {
    if (!FInitialized)
        throw Exception(display_text::FlipFailed);
    if (FLost) {
        // The restore stands in for this frame's present, retrace wait included.
        Clock().SleepUs(FPeriodUs);
        RestoreSurfaces();
        return;
    }
    FBack->SwapBits(*FFront);
    Present(*FFront);
}

void TGameScreen::SetShownPalette(int32_t k, int32_t n) {
    for (int i = 0; i < 256; ++i) {
        if (n <= 0) {
            FShown[i] = k > 0 ? Rgb(FPalette[i]) : 0;
            continue;
        }
        const uint32_t red =
            uint32_t{FPalette[i].Red} * static_cast<uint32_t>(k) / static_cast<uint32_t>(n);
        const uint32_t green =
            uint32_t{FPalette[i].Green} * static_cast<uint32_t>(k) / static_cast<uint32_t>(n);
        const uint32_t blue =
            uint32_t{FPalette[i].Blue} * static_cast<uint32_t>(k) / static_cast<uint32_t>(n);
        FShown[i] = (red << 16) | (green << 8) | blue;
    }
}

void TGameScreen::FadeOut(int32_t steps) {
    if (!FHasPalette)
        throw Exception(display_text::NoPalette);
    if (ColorDepth != 8 || !FFront)
        return;
    // No steps to divide by: straight to black in one retrace.
    if (steps <= 0) {
        SetShownPalette(0, 0);
        Present(*FFront);
        return;
    }
    for (int32_t k = steps; k >= 0; --k) {
        SetShownPalette(k, steps);
        Present(*FFront);
    }
}

void TGameScreen::FadeIn(int32_t steps) {
    if (!FHasPalette)
        throw Exception(display_text::NoPalette);
    if (ColorDepth != 8 || !FFront)
        return;
    if (steps <= 0) {
        SetShownPalette(1, 0);
        Present(*FFront);
        return;
    }
    for (int32_t k = 0; k <= steps; ++k) {
        SetShownPalette(k, steps);
        Present(*FFront);
    }
}

std::vector<uint32_t> TGameScreen::ShownPixels() const {
    std::vector<uint32_t> out;
    if (!FFront)
        return out;
    out.reserve(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    const uint8_t *in = FFront->Bits();
    for (int32_t i = 0; i < ScreenWidth * ScreenHeight; ++i)
        out.push_back(FShown[in[i]]);
    return out;
}

void TGameScreen::AppIdle(bool &done) {
    // Not set up: nothing to draw, so the loop may sleep until something happens.
    if (!FInitialized)
        return;
    done = false;
    try {
        if (OnFlip)
            OnFlip(this);
        Flip();
    } catch (...) {
        // A frame that fails presents nothing and so waits for no retrace: wait one here, or a
        // frame that fails every time would keep a core busy.
        Clock().SleepUs(FPeriodUs);
        throw;
    }
}

void TGameScreen::AppException(const std::exception &error) {
    if (BeepOnException && Beep)
        Beep();
    if (Debug && DebugTrace)
        DebugTrace(std::string(error.what()).substr(0, 255));
}

void TGameScreen::AppMessage(TMessage &message, bool &handled) {
    switch (message.Kind) {
    case TMessageKind::DeactivateApp:
        // No frames while another program has the screen.
        if (FAppActive && Application) {
            FAppActive = false;
            if (FFlippingEnabled)
                Application->OnIdle = FPreviousIdle;
        }
        handled = true;
        break;
    case TMessageKind::ActivateApp:
        handled = true;
        if (!FAppActive && Application) {
            FAppActive = true;
            if (FFlippingEnabled)
                Application->OnIdle = [this](TComponent *, bool &done) { AppIdle(done); };
            RestoreSurfaces();
            if (OnPaint)
                OnPaint(this);
        }
        break;
    case TMessageKind::SurfacesLost:
        // Made anew at once, between two frames, so that the next frame is drawn whole (a draw
        // that found them lost would leave its image out). Should that fail, draws try again.
        FLost = true;
        handled = true;
        RestoreSurfaces();
        break;
    default:
        break;
    }
}
