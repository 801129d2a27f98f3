// SPDX-License-Identifier: GPL-2.0-or-later
// What the display takes over from the application and its form: the form's first activation
// (the set-up), errors (beep and trace), the focus going and coming back (no frames meanwhile),
// the renderer's loss (the surfaces made anew between two frames), minimising, the window's
// changes passed on, and whether the pointer stays inside the window.
#include "framework/Application.h"
#include "framework/Form.h"
#include "framework/RunStats.h"
#include "pack/display/GameScreen.h"
#include "platform/Video.h"

#include <exception>
#include <string>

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
    const run_stats::TMeasure setUp(run_stats::Span::SoundStart);
    if (OnInitialize)
        OnInitialize(this);
}

void TGameScreen::SetPointerConfined(bool confined) {
    FPointerConfined = confined;
    if (FVideo)
        FVideo->ConfinePointer(confined);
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
        FShare.Lost = true;
        handled = true;
        RestoreSurfaces();
        break;
    case TMessageKind::WindowChanged:
        handled = true;
        if (FVideo && OnWindowChanged) {
            const platform::TVideo::TWindowSize size = FVideo->WindowSize();
            OnWindowChanged({FVideo->Fullscreen(), size.Width, size.Height});
        }
        break;
    default:
        break;
    }
}
