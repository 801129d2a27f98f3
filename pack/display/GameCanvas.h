// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A text canvas over an 8-bit surface: font (name, style, size, colour) and brush (style,
// colour), text drawn in the palette index nearest to the font colour.
#include "assets/GameImages.h" // TPaletteEntry
#include "framework/Canvas.h"
#include "pack/display/IndexedBlit.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace platform {
class TFontFace;
}

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::set<TFontStyle>;

struct TFont {
    std::string Name = "MS Sans Serif";
    TFontStyles Style;
    int32_t Size = 8; // points at 96 pixels per inch
    TColor Color = clBlack;
    // The em height in pixels: Size * 96 / 72, rounded.
    int32_t PixelHeight() const;
};

enum TBrushStyle { bsSolid, bsClear };
struct TBrush {
    TBrushStyle Style = bsSolid;
    TColor Color = clWhite;
};

// A text as it was asked to be written: the same on every machine, whichever font file and
// renderer draw its letters there.
struct TTextWritten {
    int32_t X = 0;
    int32_t Y = 0;
    std::string Text;
    std::string FontName;
    uint32_t Styles = 0; // one bit per TFontStyle
    int32_t Size = 0;
    uint8_t Ink = 0;     // the palette index of the letters
    bool Filled = false; // a box behind the letters, of palette index Fill
    uint8_t Fill = 0;
    bool operator==(const TTextWritten &) const = default;
};

class TGameCanvas : public TCanvas {
  public:
    // pixels: where the text goes (asked afresh each time, the surface may swap its memory);
    // palette: the display's 256 colours, for matching the font and brush colours.
    TGameCanvas(std::function<TPixels()> pixels, std::function<const TPaletteEntry *()> palette);
    ~TGameCanvas() override;
    TGameCanvas(const TGameCanvas &) = delete;
    TGameCanvas &operator=(const TGameCanvas &) = delete;

    TFont Font;
    TBrush Brush;

    // Writes the text with its top-left corner at (x, y); takes the drawing context if it is not
    // held yet.
    void TextOut(int32_t x, int32_t y, const std::string &text);
    // Told of each text just before its letters go onto the pixels.
    std::function<void(const TTextWritten &)> OnWriting;
    // Width and height in pixels the text would take.
    void TextExtent(const std::string &text, int32_t &width, int32_t &height);
    bool HandleAllocated() const { return FHandle; }
    // Hands the drawing context back; nothing happens when none is held.
    void Release() { FHandle = false; }
    int HandlesTaken() const { return FHandlesTaken; }

    // For pictures drawn onto the surface (an image library's DrawImage).
    TPixels DrawingPixels() override { return FPixels(); }
    uint8_t ColorIndex(TColor color, uint8_t preferred) const override;

  private:
    struct Cache;
    platform::TFontFace *OpenFont();
    uint8_t NearestIndex(TColor color) const;

    std::function<TPixels()> FPixels;
    std::function<const TPaletteEntry *()> FPalette;
    Cache *FCache;
    bool FHandle = false;
    int FHandlesTaken = 0;
};

// The palette index whose colour is nearest to colour (the first of equals).
uint8_t NearestPaletteIndex(const TPaletteEntry *palette, TColor color);
