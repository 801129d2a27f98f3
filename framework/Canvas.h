// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What pictures are drawn onto: colours as the framework writes them, a block of 8-bit palette
// indexes in memory, and the canvas that holds such a block.
#include <cstdint>

// Colours as the framework writes them: 0x00BBGGRR.
using TColor = uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clRed = 0x0000FF;

struct TPixels {
    uint8_t *Bits;
    int32_t Width;
    int32_t Height;
    int32_t Pitch; // bytes from one row to the next
};

// What a picture is drawn onto: a block of palette indexes and the colours they show.
class TCanvas {
  public:
    virtual ~TCanvas() = default;
    // The pixels to draw into; Bits is null when the canvas has none to give.
    virtual TPixels DrawingPixels() = 0;
    // The canvas's index that shows the colour: preferred itself where it shows exactly that
    // colour, else the nearest. A canvas without colours of its own keeps preferred.
    virtual uint8_t ColorIndex(TColor color, uint8_t preferred) const = 0;
};
