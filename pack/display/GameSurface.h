// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// An 8-bit surface of the display: a page or an image. Pixels are palette indexes; 0 is the
// transparent value of transparent draws.
#include "pack/display/GameCanvas.h"
#include "pack/display/IndexedBlit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// What the surfaces of one display share with it: the palette their text is matched against,
// and whether the renderer lost them. Lost surfaces take no drawing until the display has made
// them anew, which it does between frames only: at the flip, or on the message that tells it.
struct TSurfaceShare {
    std::array<TPaletteEntry, 256> Palette{};
    bool HasPalette = false;
    bool Lost = false;
};

class TGameSurface {
  public:
    // share: the display's, which outlives its surfaces (nullptr: a surface of its own).
    TGameSurface(const TSurfaceShare *share, int32_t width, int32_t height);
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
    // leaves out the source's pixels of index 0. While the surfaces are lost, nothing is drawn:
    // this image misses the frame.
    void Draw(int32_t x, int32_t y, TGameSurface *source, bool transparent);
    // Fills the surface with one palette index.
    void Erase(uint8_t index);
    // The text canvas over this surface (made on first use).
    TGameCanvas &Canvas();
    void ReleaseCanvas();

    // The pages swap their pixels at a flip (and what is kept of their texts); images never do.
    void SwapBits(TGameSurface &other) {
        FBits.swap(other.FBits);
        FSpans.clear();
        other.FSpans.clear();
        FUnderText.swap(other.FUnderText);
        FTexts.swap(other.FTexts);
    }

    // A page can keep what it shows apart from the letters written on it: the pixels as the
    // pictures left them, and the texts as they were asked for. A demo's checks compare those,
    // so that a page whose letters another machine's fonts drew still checks the same. Pictures
    // drawn after a text go under it too; a picture or an erase that covers the whole page
    // forgets the texts before it.
    void KeepTextApart(bool keep);
    // The pixels but for the letters of the texts written since the page was last covered whole.
    const uint8_t *BitsWithoutText() const {
        return FTexts.empty() ? FBits.data() : FUnderText.data();
    }
    const std::vector<TTextWritten> &TextsWritten() const { return FTexts; }

  private:
    const TSurfaceShare *FShare;
    int32_t FWidth;
    int32_t FHeight;
    std::vector<uint8_t> FBits;
    std::vector<TRowSpan> FSpans;
    std::unique_ptr<TGameCanvas> FCanvas;
    std::vector<uint8_t> FUnderText;
    std::vector<TTextWritten> FTexts;
};
