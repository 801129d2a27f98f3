// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/display/GameSurface.h"

#include "framework/Exception.h"
#include "pack/display/DisplayTexts.h"

TGameSurface::TGameSurface(const TSurfaceShare *share, int32_t width, int32_t height)
    : FShare(share), FWidth(width), FHeight(height),
      FBits(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

TGameSurface::~TGameSurface() = default;

void TGameSurface::Draw(int32_t x, int32_t y, TGameSurface *source, bool transparent) {
    if (!source)
        throw Exception(display_text::DrawFailed);
    if (FShare && FShare->Lost)
        return;
    BlitIndexed(Pixels(), x, y, source->ConstPixels(), transparent);
}

void TGameSurface::Erase(uint8_t index) {
    if (FShare && FShare->Lost)
        return;
    FillIndexed(Pixels(), index);
}

TGameCanvas &TGameSurface::Canvas() {
    if (!FCanvas) {
        const TSurfaceShare *share = FShare;
        FCanvas = std::make_unique<TGameCanvas>([this] { return Pixels(); },
                                                [share]() -> const TPaletteEntry * {
                                                    return share && share->HasPalette
                                                               ? share->Palette.data()
                                                               : nullptr;
                                                });
    }
    return *FCanvas;
}

void TGameSurface::ReleaseCanvas() {
    if (FCanvas)
        FCanvas->Release();
}
