// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// An 8-bit surface of the display: a page or an image. Pixels are palette indexes; 0 is the
// transparent value of transparent draws.
#include "pack/display/GameCanvas.h"
#include "pack/display/IndexedBlit.h"

#include <cstdint>
#include <memory>
#include <vector>

class TGameScreen;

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
