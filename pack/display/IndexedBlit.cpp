#include "pack/display/IndexedBlit.h"

#include <algorithm>
#include <cstring>

void BlitIndexed(const TPixels &dest, int32_t x, int32_t y, const TConstPixels &source,
                 bool skipZero) {
    // Work in 64 bits: positions far outside the screen must not wrap round.
    const int64_t left = std::max<int64_t>(0, x);
    const int64_t top = std::max<int64_t>(0, y);
    const int64_t right = std::min<int64_t>(dest.Width, int64_t{x} + source.Width);
    const int64_t bottom = std::min<int64_t>(dest.Height, int64_t{y} + source.Height);
    if (left >= right || top >= bottom)
        return;
    const auto width = static_cast<size_t>(right - left);
    for (int64_t row = top; row < bottom; ++row) {
        uint8_t *out = dest.Bits + row * dest.Pitch + left;
        const uint8_t *in = source.Bits + (row - y) * source.Pitch + (left - x);
        if (!skipZero) {
            std::memcpy(out, in, width);
            continue;
        }
        for (size_t i = 0; i < width; ++i)
            if (in[i] != 0)
                out[i] = in[i];
    }
}

void FillIndexed(const TPixels &dest, uint8_t index) {
    for (int32_t row = 0; row < dest.Height; ++row)
        std::memset(dest.Bits + int64_t{row} * dest.Pitch, index, static_cast<size_t>(dest.Width));
}
