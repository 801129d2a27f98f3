// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/display/GameSurface.h"

#include "framework/Exception.h"
#include "pack/display/DisplayTexts.h"
#include "pack/display/GameScreen.h"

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
