// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The display component: takes the whole screen as 640x480 with a 256-colour palette, keeps a
// visible page and one back buffer of palette indexes, one image surface per library image, and
// drives the frame loop from the application's idle event.
#include "assets/GameImageLib.h"
#include "framework/Component.h"
#include "framework/Messages.h"
#include "framework/NotifyEvent.h"
#include "pack/display/DisplayTexts.h"
#include "pack/display/GameSurface.h"
#include "pack/display/IndexedPng.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm;
namespace platform {
class TVideo;
}

enum TDisplayMode { dm320x200x8, dm640x480x8, dm640x480x16, dm800x600x8, dm800x600x16 };

// A palette entry as 0x00RRGGBB.
inline uint32_t PaletteRgb(const TPaletteEntry &entry) {
    return (uint32_t{entry.Red} << 16) | (uint32_t{entry.Green} << 8) | entry.Blue;
}

class TGameScreen : public TComponent {
  public:
    static constexpr int32_t ScreenWidth = 640;
    static constexpr int32_t ScreenHeight = 480;

    explicit TGameScreen(TComponent *owner);
    ~TGameScreen() override;

    // Stored settings.
    TDisplayMode DisplayMode = dm640x480x8;
    int32_t ColorDepth = 16; // replaced at set-up by the depth the mode gives
    bool WindowMode = false;
    // Whole multiples of the picture only (the --integer-scale option; not stored in the form).
    bool IntegerScale = false;
    // The window's size (0 : the largest whole multiple of the picture that fits) and class
    // (the desktop entry's id); not stored in the form.
    int32_t WindowWidth = 0;
    int32_t WindowHeight = 0;
    std::string WindowClass;
    // Presents wait for the retrace (off only to time a demo as fast as the machine draws).
    bool WaitForRetrace = true;
    bool ShowMouse = true;
    bool Debug = false;
    bool BeepOnException = false;
    TGameImageLib *ImageLibrary = nullptr;
    bool FlippingEnabled() const { return FFlippingEnabled; }
    // Installs (or takes off) the frame loop on the application's idle event.
    void SetFlippingEnabled(bool enabled);

    TNotifyEvent OnInitialize;
    TNotifyEvent OnFlip;
    TNotifyEvent OnPaint;

    // The beep and the debug trace of the error hook; by default the terminal bell and stderr.
    std::function<void()> Beep;
    std::function<void(const std::string &)> DebugTrace;
    // Told when the player switched between full screen and a window (Alt+Enter) or resized
    // the window, with the mode and the window's size (kept in full screen).
    struct TWindowChoice {
        bool Fullscreen = true;
        int32_t Width = 0;
        int32_t Height = 0;
    };
    std::function<void(const TWindowChoice &)> OnWindowChanged;
    // Keeps the pointer inside a window (a round scrolls at its edges) or lets it go, so the
    // player can reach the title bar; full screen keeps it whatever this says.
    void SetPointerConfined(bool confined);
    // Told once the display answers, before the window is made (the longest step of the
    // set-up): what needs a display to be worth starting may start now, alongside it.
    std::function<void()> OnDisplayFound;
    // Told once, when the first frame is on the screen: what the first frame need not wait
    // for may take the processor from now on.
    std::function<void()> OnFirstFrameShown;
    // Told after the present that follows a press of the screenshot key, with the page shown and
    // its colours at that moment; it must return quickly (the frame waits for it).
    std::function<void(TIndexedPicture &&shown)> OnScreenshot;
    // Told after every present, with the colours shown (for tests and measurements).
    std::function<void(const std::array<uint32_t, 256> &shown)> OnPresented;

    // The display set-up; runs at the form's first activation.
    void Initialize();
    bool Initialized() const { return FInitialized; }

    // Both pages keep their texts apart from the pictures (TGameSurface::KeepTextApart), now
    // and whenever they are made anew.
    void KeepTextApart();
    TGameSurface *BackBuffer() { return FBack.get(); }
    TGameSurface *Primary() { return FFront.get(); }
    TGameSurface *ImageSurface(int32_t index);
    void SetImageLibrary(TGameImageLib *library, bool takePalette);

    // Presents the back buffer at the vertical retrace; afterwards the back buffer holds the page
    // shown before.
    void Flip();
    // n + 1 steps from the stored palette to black (and back), one retrace each.
    void FadeOut(int32_t steps);
    void FadeIn(int32_t steps);
    // Makes the pages, palette and image surfaces anew after the renderer lost them. Runs
    // between frames only (at the flip, on the message), so no image a frame holds goes away
    // under it.
    void RestoreSurfaces();
    void MarkSurfacesLost() { FShare.Lost = true; }
    bool SurfacesLost() const { return FShare.Lost; }

    // The reference palette (from the library) and the colours now on the screen (0x00RRGGBB).
    bool HasPalette() const { return FShare.HasPalette; }
    const std::array<TPaletteEntry, 256> &Palette() const { return FShare.Palette; }
    const std::array<uint32_t, 256> &ShownColors() const { return FShown; }
    // The refresh period used to pace presents where the renderer does not wait itself.
    uint64_t RefreshPeriodUs() const { return FPeriodUs; }
    uint64_t PresentCount() const { return FPresents; }
    // The screen as the window shows it, 0x00RRGGBB per pixel (for tests and the play check).
    std::vector<uint32_t> ShownPixels() const;

    void Loaded() override;
    void Notification(TComponent *component, TOperation operation) override;
    std::string ClassName() const override { return "TGameScreen"; }

  private:
    void FormActivate();
    void OpenVideo();
    void MakePages();
    void AppIdle(bool &done);
    void AppException(const std::exception &error);
    void AppMessage(TMessage &message, bool &handled);
    void SetAppActive(bool active);
    void InstallHooks();
    void RemoveHooks();
    void Finalize();
    void SetShownPalette(int32_t k, int32_t n);
    void Present(const TGameSurface &page);
    void FreeImageSurfaces() { FImages.clear(); }
    std::unique_ptr<TGameSurface> MakeImageSurface(const TGameImageLib &library, int32_t index);

    bool FFlippingEnabled = false;
    bool FInitialized = false;
    bool FHooked = false;
    bool FAppActive = true;
    bool FPointerConfined = true;
    bool FLibraryApplied = false;
    TForm *FForm = nullptr;
    std::unique_ptr<platform::TVideo> FVideo;
    std::unique_ptr<TGameSurface> FFront;
    std::unique_ptr<TGameSurface> FBack;
    bool FKeepTextApart = false;
    std::vector<std::unique_ptr<TGameSurface>> FImages;
    // The palette and the lost signal the surfaces share.
    TSurfaceShare FShare;
    std::array<uint32_t, 256> FShown{};
    uint64_t FPeriodUs = 16667;
    uint64_t FPresents = 0;
    std::function<void(TComponent *, bool &)> FPreviousIdle;
};

// Registers TGameScreen, TGameImageLib and TGameSoundLib with their stored settings.
void RegisterDisplayClasses();
