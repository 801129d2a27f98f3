// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/display/IndexedBlit.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
// Sixteen pixels at a time: a keyed copy is a select, not a branch per pixel. GCC's and Clang's
// vector types turn this into the machine's byte compares on any target.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

void CopySkippingZero(uint8_t *out, const uint8_t *in, size_t width) {
    size_t i = 0;
    for (; i + 16 <= width; i += 16) {
        Bytes16 source, dest;
        std::memcpy(&source, in + i, 16);
        std::memcpy(&dest, out + i, 16);
        const auto empty = reinterpret_cast<Bytes16>(source == 0);
        dest = (dest & empty) | source;
        std::memcpy(out + i, &dest, 16);
    }
    for (; i < width; ++i)
        if (in[i] != 0)
            out[i] = in[i];
}
} // namespace

void BlitIndexed(const TPixels &dest, int32_t x, int32_t y, const TConstPixels &source,
                 bool skipZero) {
    // Work in 64 bits: positions far outside the screen must not wrap round.
    const int64_t left = std::max<int64_t>(0, x);
    const int64_t top = std::max<int64_t>(0, y);
    const int64_t right = std::min<int64_t>(dest.Width, int64_t{x} + source.Width);
    const int64_t bottom = std::min<int64_t>(dest.Height, int64_t{y} + source.Height);
    if (left >= right || top >= bottom)
        return;
    for (int64_t row = top; row < bottom; ++row) {
        int64_t from = left, to = right;
        // Whatever lies outside a row's span is index 0, which a keyed copy leaves out anyway.
        if (skipZero && source.Spans) {
            const TRowSpan &span = source.Spans[row - y];
            from = std::max<int64_t>(from, int64_t{x} + span.First);
            to = std::min<int64_t>(to, int64_t{x} + span.Last);
            if (from >= to)
                continue;
        }
        uint8_t *out = dest.Bits + row * dest.Pitch + from;
        const uint8_t *in = source.Bits + (row - y) * source.Pitch + (from - x);
        const auto width = static_cast<size_t>(to - from);
        if (skipZero)
            CopySkippingZero(out, in, width);
        else
            std::memcpy(out, in, width);
    }
}

std::vector<TRowSpan> FindRowSpans(const TConstPixels &source) {
    std::vector<TRowSpan> spans(static_cast<size_t>(std::max(source.Height, 0)), TRowSpan{0, 0});
    for (int32_t row = 0; row < source.Height; ++row) {
        const uint8_t *in = source.Bits + int64_t{row} * source.Pitch;
        int32_t first = 0, last = source.Width;
        while (first < last && in[first] == 0)
            ++first;
        while (last > first && in[last - 1] == 0)
            --last;
        spans[static_cast<size_t>(row)] = {first, last};
    }
    return spans;
}

void FillIndexed(const TPixels &dest, uint8_t index) {
    for (int32_t row = 0; row < dest.Height; ++row)
        std::memset(dest.Bits + int64_t{row} * dest.Pitch, index, static_cast<size_t>(dest.Width));
}
