// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Copies 8-bit pixels from one buffer into another as palette indexes, unchanged: clipped to the
// destination, optionally leaving out the source's pixels of index 0. (SDL's own blit between
// 8-bit surfaces maps colours through the current palette, which is black in the middle of a
// fade.)
#include "framework/Canvas.h"

#include <cstdint>
#include <vector>

// The columns of one row that hold anything but index 0: First up to, not including, Last;
// none when First >= Last.
struct TRowSpan {
    int32_t First;
    int32_t Last;
};

struct TConstPixels {
    const uint8_t *Bits;
    int32_t Width;
    int32_t Height;
    int32_t Pitch;
    // One span per row, or none: a keyed copy then need not look at the empty ends of a row.
    const TRowSpan *Spans = nullptr;
};

// Each row's span of pixels other than index 0.
std::vector<TRowSpan> FindRowSpans(const TConstPixels &source);

// Puts the source's top-left corner at (x, y); whatever falls outside the destination is cut off.
void BlitIndexed(const TPixels &dest, int32_t x, int32_t y, const TConstPixels &source,
                 bool skipZero);
void FillIndexed(const TPixels &dest, uint8_t index);
