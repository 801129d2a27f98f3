// SPDX-License-Identifier: GPL-2.0-or-later
#include "assets/GameImageLib.h"

#include "framework/Exception.h"

#include <algorithm>
#include <cstring>

void TGameImageLib::DrawImage(TCanvas &canvas, int32_t x, int32_t y, int32_t index) const {
    if (index < 0 || index >= Count())
        return;
    const TGameImageRecord image = FList.GetImage(index);
    const TPixels target = canvas.DrawingPixels();
    if (!target.Bits)
        throw Exception(image_text::NoBitmap);

    // The image's colours as the canvas shows them. Where the canvas holds the library's own
    // colours (the display after it took the palette) every index stays as it is.
    uint8_t shownAs[256];
    bool unchanged = true;
    const TPaletteEntry *palette = FList.Palette();
    for (int i = 0; i < 256; ++i) {
        const TColor color = i == 0 ? clBlack : PaletteColor(palette[i]);
        shownAs[i] = canvas.ColorIndex(color, static_cast<uint8_t>(i));
        unchanged = unchanged && shownAs[i] == i;
    }

    // Cut off at the canvas's edges (in 64 bits: a far-off corner must not wrap around).
    const int64_t left = std::max<int64_t>(0, -int64_t{x});
    const int64_t right = std::min<int64_t>(image.Width, int64_t{target.Width} - x);
    const int64_t top = std::max<int64_t>(0, -int64_t{y});
    const int64_t bottom = std::min<int64_t>(image.Height, int64_t{target.Height} - y);
    if (left >= right || top >= bottom)
        return;
    const int64_t rowBytes = RowBytes(image.Width);
    const auto count = static_cast<size_t>(right - left);
    for (int64_t row = top; row < bottom; ++row) {
        const uint8_t *in = image.Bits + row * rowBytes + left;
        uint8_t *out = target.Bits + (y + row) * target.Pitch + x + left;
        if (unchanged)
            std::memcpy(out, in, count);
        else
            std::transform(in, in + count, out, [&](uint8_t c) { return shownAs[c]; });
    }
}
