// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/display/GameSurface.h"

#include "framework/Exception.h"
#include "pack/display/DisplayTexts.h"

#include <cstring>

// Both factors are widened before multiplying. The pixels start at index 0, so a new surface is
// empty to a transparent draw.
TGameSurface::TGameSurface(const TSurfaceShare *share, int32_t width, int32_t height)
    : FShare(share), FWidth(width), FHeight(height),
      FBits(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

TGameSurface::~TGameSurface() = default;

void TGameSurface::Draw(int32_t x, int32_t y, TGameSurface *source, bool transparent) {
    if (!source)
        throw Exception(display_text::DrawFailed);
    if (FShare && FShare->Lost)
        return;
    // FUnderText is valid only while FTexts has entries, so the second copy of the page is kept up
    // only then.
    if (!FTexts.empty()) {
        // Only an opaque source that reaches all four edges counts: 640x480 at (0, 0) covers a
        // 640x480 page, at (1, 0) it leaves column 0 and the texts stay. The sums are 64-bit so
        // that a far position cannot overflow.
        const bool coversAll = !transparent && x <= 0 && y <= 0 &&
                               int64_t{x} + source->Width() >= FWidth &&
                               int64_t{y} + source->Height() >= FHeight;
        if (coversAll)
            FTexts.clear();
        else
            BlitIndexed({FUnderText.data(), FWidth, FHeight, FWidth}, x, y, source->ConstPixels(),
                        transparent);
    }
    BlitIndexed(Pixels(), x, y, source->ConstPixels(), transparent);
}

void TGameSurface::Erase(uint8_t index) {
    if (FShare && FShare->Lost)
        return;
    FTexts.clear();
    FillIndexed(Pixels(), index);
}

void TGameSurface::KeepTextApart(bool keep) {
    FTexts.clear();
    if (FCanvas)
        FCanvas->OnWriting = nullptr;
    if (keep)
        Canvas().OnWriting = [this](const TTextWritten &text) {
            // Once a frame while a demo runs: a plain copy of the page (a vector's assignment
            // goes through memmove, which the sanitizer build does a byte at a time).
            if (FTexts.empty()) {
                // Only the first text after a clear copies the page; a copy at a later one would
                // take in letters already drawn.
                FUnderText.resize(FBits.size());
                std::memcpy(FUnderText.data(), FBits.data(), FBits.size());
            }
            FTexts.push_back(text);
        };
}

TGameCanvas &TGameSurface::Canvas() {
    if (!FCanvas) {
        const TSurfaceShare *share = FShare;
        // The canvas gets functions, not pointers: SwapBits exchanges the pixel buffers under it,
        // and the palette may be set after the canvas is made.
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
