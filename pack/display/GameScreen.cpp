// SPDX-License-Identifier: GPL-2.0-or-later
// The display component's set-up and end: the window with its texts for every failure, the
// pages, the form made full-screen, and all of it undone again.
#include "pack/display/GameScreen.h"

#include "framework/Application.h"
#include "framework/Exception.h"
#include "framework/Form.h"
#include "framework/RunStats.h"
#include "pack/display/FontLocator.h"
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
    // The terminal bell; a game with a sound output gives the beep a tone of its own.
    Beep = [] {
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
    // The set-up asks for the text's font before it makes the window: the look-up is made
    // meanwhile, while the display system starts.
    LocateFontSoon(TFont().Name, false, false);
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

void TGameScreen::Initialize() {
    if (FInitialized)
        return;
    try {
        // The mode alone decides the depth.
        ColorDepth = DepthOf(DisplayMode);
        OpenVideo();
        InstallHooks();
        MakePages();
        {
            const run_stats::TMeasure surfaces(run_stats::Span::Surfaces);
            SetImageLibrary(ImageLibrary, true);
        }
        FInitialized = true;
        FAppActive = true;
    } catch (...) {
        Finalize();
        throw;
    }
}

void TGameScreen::OpenVideo() {
    try {
        if (!WindowClass.empty())
            platform::SetWindowClass(WindowClass);
        platform::StartVideo();
        if (OnDisplayFound)
            OnDisplayFound();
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
        settings.WindowWidth = WindowWidth;
        settings.WindowHeight = WindowHeight;
        settings.ConfinePointer = FPointerConfined;
        settings.WaitForRetrace = WaitForRetrace;
        FVideo = std::make_unique<platform::TVideo>(settings);
        run_stats::Renderer(FVideo->RendererName());
        FPeriodUs = FVideo->RefreshPeriodUs();
    } catch (const platform::TVideoError &error) {
        throw Exception(VideoErrorText(error));
    }
}

void TGameScreen::MakePages() {
    try {
        FFront = std::make_unique<TGameSurface>(&FShare, ScreenWidth, ScreenHeight);
    } catch (const std::bad_alloc &) {
        throw Exception(display_text::Primary);
    }
    try {
        FBack = std::make_unique<TGameSurface>(&FShare, ScreenWidth, ScreenHeight);
    } catch (const std::bad_alloc &) {
        throw Exception(display_text::Background);
    }
    if (FKeepTextApart)
        KeepTextApart();
}

void TGameScreen::KeepTextApart() {
    FKeepTextApart = true;
    for (TGameSurface *page : {FFront.get(), FBack.get()})
        if (page)
            page->KeepTextApart(true);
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
