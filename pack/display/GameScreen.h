#pragma once
// The display component: takes the whole screen as 640x480 with a 256-colour palette, keeps a
// visible page and one back buffer of palette indexes, one image surface per library image, and
// drives the frame loop from the application's idle event.
#include "assets/GameImageLib.h"
#include "framework/Component.h"
#include "framework/Events.h"
#include "framework/Messages.h"
#include "pack/display/GameCanvas.h"
#include "pack/display/IndexedBlit.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGameScreen;
class TForm;
class TGameAudio;

enum TDisplayMode { dm320x200x8, dm640x480x8, dm640x480x16, dm800x600x8, dm800x600x16 };
enum TPaletteMode { pmNormal, pmExact };

namespace display_text {
inline constexpr const char *NoDirectDraw = "Failed to create IDirectDraw object";
inline constexpr const char *NoDirectDraw4 = "Failed to create IDirectDraw 4 object";
inline constexpr const char *CooperativeLevel = "DirectDraw4 SetCooperativeLevel Failed: ";
inline constexpr const char *DisplayMode = "Set Display Mode Failed";
inline constexpr const char *Primary = "Create Primary Surface failed";
inline constexpr const char *GetDisplayMode = "Get DisplayMode Failed";
inline constexpr const char *Background = "Failed to get background surface";
inline constexpr const char *NoLibrary = "A library must be set with SetImageLibrary";
inline constexpr const char *DrawFailed = "Draw (BltFast) Failed";
inline constexpr const char *EraseFailed = "Erase (Blt) Failed";
inline constexpr const char *FlipFailed = "Flip Failed";
inline constexpr const char *RestoreFailed = "RestoreSurfaces Failed (Front)";
inline constexpr const char *NoPalette = "No palette set";
inline constexpr const char *VerticalBlank = "WaitForVericalBlankError";
inline constexpr const char *MemorySurface = "Could not create memory surface (%d, %d)";
} // namespace display_text

// An 8-bit surface: a page or an image. Pixels are palette indexes; 0 is the transparent value
// of transparent draws.
class TGameSurface {
  public:
    TGameSurface(TGameScreen *screen, int32_t width, int32_t height);
    ~TGameSurface();
    TGameSurface(const TGameSurface &) = delete;
    TGameSurface &operator=(const TGameSurface &) = delete;

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    // Any way of writing to the pixels forgets the row spans found before.
    uint8_t *Bits() {
        FSpans.clear();
        return FBits.data();
    }
    const uint8_t *Bits() const { return FBits.data(); }
    TPixels Pixels() {
        FSpans.clear();
        return {FBits.data(), FWidth, FHeight, FWidth};
    }
    TConstPixels ConstPixels() const {
        return {FBits.data(), FWidth, FHeight, FWidth, FSpans.empty() ? nullptr : FSpans.data()};
    }
    // Notes which columns of each row hold anything but index 0, so that keyed copies from this
    // surface skip the empty ends of its rows (for images, which never change once made).
    void FindSpans() { FSpans = FindRowSpans(ConstPixels()); }

    // Copies source with its top-left corner at (x, y), clipped to this surface; transparent
    // leaves out the source's pixels of index 0. A lost surface is restored instead.
    void Draw(int32_t x, int32_t y, TGameSurface *source, bool transparent);
    // Fills the surface with one palette index.
    void Erase(uint8_t index);
    // The text canvas over this surface (made on first use).
    TGameCanvas &Canvas();
    void ReleaseCanvas();

    // The pages swap their pixels at a flip; images never do.
    void SwapBits(TGameSurface &other) {
        FBits.swap(other.FBits);
        FSpans.clear();
        other.FSpans.clear();
    }

  private:
    TGameScreen *FScreen;
    int32_t FWidth;
    int32_t FHeight;
    std::vector<uint8_t> FBits;
    std::vector<TRowSpan> FSpans;
    std::unique_ptr<TGameCanvas> FCanvas;
};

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
    int32_t BackBuffers = 1;
    bool ShowMouse = true;
    TPaletteMode PaletteMode = pmNormal;
    bool PaletteCycle = false;
    bool Debug = false;
    bool BeepOnException = false;
    bool WindowVBL = true;
    bool WindowStretch = false;
    int32_t WinBufWidth = 0;
    int32_t WinBufHeight = 0;
    bool SkipTile0 = false;
    int32_t MouseButton = 0;
    std::string MouseImage = "crArrow";
    std::string Version;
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
    // Told after every present, with the colours shown (for tests and measurements).
    std::function<void(const std::array<uint32_t, 256> &shown)> OnPresented;

    // The display set-up; runs at the form's first activation.
    void Initialize();
    bool Initialized() const { return FInitialized; }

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
    // Makes the pages, palette and image surfaces anew after the renderer lost them.
    void RestoreSurfaces();
    void MarkSurfacesLost() { FLost = true; }
    bool SurfacesLost() const { return FLost; }

    // The reference palette (from the library) and the colours now on the screen (0x00RRGGBB).
    bool HasPalette() const { return FHasPalette; }
    const std::array<TPaletteEntry, 256> &Palette() const { return FPalette; }
    const std::array<uint32_t, 256> &ShownColors() const { return FShown; }
    // The refresh period used to pace presents where the renderer does not wait itself.
    uint64_t RefreshPeriodUs() const { return FPeriodUs; }
    uint64_t PresentCount() const { return FPresents; }
    // The screen as the window shows it, 0x00RRGGBB per pixel (for tests and the play check).
    std::vector<uint32_t> ShownPixels() const;

    void Loaded() override;
    void Notification(TComponent *component, TOperation operation) override;
    bool StartsAudio() const override { return true; }
    std::string ClassName() const override { return "TGameScreen"; }

  private:
    void FormActivate();
    void ForEachAudio(const std::function<void(TGameAudio &)> &action);
    void AppIdle(bool &done);
    void AppException(const std::exception &error);
    void AppMessage(TMessage &message, bool &handled);
    void InstallHooks();
    void RemoveHooks();
    void Finalize();
    void CreateTexture();
    void SetShownPalette(int32_t k, int32_t n);
    void Present(const TGameSurface &page);
    void Pace(uint64_t presentUs);
    void FreeImageSurfaces() { FImages.clear(); }

    bool FFlippingEnabled = false;
    bool FInitialized = false;
    bool FHooked = false;
    bool FLost = false;
    bool FAppActive = true;
    bool FLibraryApplied = false;
    bool FHasPalette = false;
    bool FVideoStarted = false;
    TForm *FForm = nullptr;
    void *FWindow = nullptr;   // SDL_Window
    void *FRenderer = nullptr; // SDL_Renderer
    void *FTexture = nullptr;  // SDL_Texture
    std::unique_ptr<TGameSurface> FFront;
    std::unique_ptr<TGameSurface> FBack;
    std::vector<std::unique_ptr<TGameSurface>> FImages;
    std::array<TPaletteEntry, 256> FPalette{};
    std::array<uint32_t, 256> FShown{};
    uint64_t FPeriodUs = 16667;
    uint64_t FNextPresentUs = 0;
    uint64_t FPresents = 0;
    std::function<void(TComponent *, bool &)> FPreviousIdle;
};

// Registers TGameScreen, TGameImageLib and TGameSoundLib with their stored settings.
void RegisterDisplayClasses();
