// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/display/GameScreen.h"

#include "framework/Application.h"
#include "framework/Exception.h"
#include "framework/Form.h"
#include "pack/audio/GameAudio.h"
#include "pack/display/FontLocator.h"
#include "pack/display/RunStats.h"
#include "platform/Clock.h"
#include "platform/Video.h"

#include <cstdio>
#include <new>

namespace {
int32_t DepthOf(TDisplayMode mode) {
    switch (mode) {
    case dm640x480x16:
    case dm800x600x16:
        return 16;
    default:
        return 8;
    }
}

// The text after "SetCooperativeLevel Failed: " for what the system said.
std::string CooperativeCause(const std::string &system) {
    if (system.find("memory") != std::string::npos)
        return "Out of memory";
    return "Unknown error";
}

// The display's own text for a failure of the window system.
std::string VideoErrorText(const platform::TVideoError &error) {
    switch (error.Failure) {
    case platform::TVideoFailure::NoVideo:
        return display_text::NoDirectDraw;
    case platform::TVideoFailure::NoWindow:
        return std::string(display_text::CooperativeLevel) + CooperativeCause(error.what());
    case platform::TVideoFailure::NoRenderer:
        return display_text::DisplayMode;
    case platform::TVideoFailure::NoDisplayMode:
        return display_text::GetDisplayMode;
    case platform::TVideoFailure::NoTexture:
        return display_text::Primary;
    }
    return display_text::NoDirectDraw;
}
} // namespace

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
    StartAudioAgain();
}

// Then every audio component of the form starts; a start replaces the one before it.
void TGameScreen::StartAudioAgain() {
    if (!FForm)
        return;
    run_stats::Begin(run_stats::Span::AudioAgain);
    for (int i = 0; i < FForm->ComponentCount(); ++i)
        if (auto *audio = dynamic_cast<TGameAudio *>(FForm->Components(i)))
            audio->Initialize();
    run_stats::End(run_stats::Span::AudioAgain);
}

void TGameScreen::Initialize() {
    if (FInitialized)
        return;
    try {
        // The mode alone decides the depth.
        ColorDepth = DepthOf(DisplayMode);
        OpenVideo();
        InstallHooks();
        MakePages();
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

void TGameScreen::OpenVideo() {
    try {
        platform::StartVideo();
        // Without any font the count on every frame would fail: say so once, before the window.
        if (LocateFont(TFont().Name, false, false).empty())
            throw Exception(font_text::NoFont);
        platform::TVideoSettings settings;
        settings.Title = Application ? Application->Title() : std::string("Vorlan");
        settings.Width = ScreenWidth;
        settings.Height = ScreenHeight;
        settings.ShowCursor = ShowMouse;
        settings.Fullscreen = !WindowMode;
        settings.IntegerScale = IntegerScale;
        FVideo = std::make_unique<platform::TVideo>(settings);
        FPeriodUs = FVideo->RefreshPeriodUs();
    } catch (const platform::TVideoError &error) {
        throw Exception(VideoErrorText(error));
    }
}

void TGameScreen::MakePages() {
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
        if (FVideo)
            FVideo->Minimize();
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
    FInitialized = false;
    FLibraryApplied = false;
    FImages.clear();
    FFront.reset();
    FBack.reset();
    FVideo.reset();
    platform::StopVideo();
}

void TGameScreen::Present(const TGameSurface &page) {
    // A page that did not change is not shown again, but it counts: the screen shows it.
    if (FVideo->Present(page.Bits(), page.Width(), FShown.data()) ==
        platform::TVideo::TPresented::Lost) {
        FLost = true;
        return;
    }
    ++FPresents;
    run_stats::Presented(FPresents);
    if (OnPresented)
        OnPresented(FShown);
}

void TGameScreen::Flip() {
    if (!FInitialized)
        throw Exception(display_text::FlipFailed);
    if (FLost) {
        // The restore stands in for this frame's present, retrace wait included.
        platform::Clock().SleepUs(FPeriodUs);
        RestoreSurfaces();
        return;
    }
    FBack->SwapBits(*FFront);
    Present(*FFront);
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
        platform::Clock().SleepUs(FPeriodUs);
        throw;
    }
}

void TGameScreen::AppException(const std::exception &error) {
    if (BeepOnException && Beep)
        Beep();
    if (Debug && DebugTrace)
        DebugTrace(std::string(error.what()).substr(0, 255));
}

// No frames while another program has the screen; on return the surfaces are made anew and the
// form is told to paint.
void TGameScreen::SetAppActive(bool active) {
    if (active == FAppActive || !Application)
        return;
    FAppActive = active;
    if (FFlippingEnabled) {
        if (active)
            Application->OnIdle = [this](TComponent *, bool &done) { AppIdle(done); };
        else
            Application->OnIdle = FPreviousIdle;
    }
    if (!active)
        return;
    RestoreSurfaces();
    if (OnPaint)
        OnPaint(this);
}

void TGameScreen::AppMessage(TMessage &message, bool &handled) {
    switch (message.Kind) {
    case TMessageKind::DeactivateApp:
        handled = true;
        SetAppActive(false);
        break;
    case TMessageKind::ActivateApp:
        handled = true;
        SetAppActive(true);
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
