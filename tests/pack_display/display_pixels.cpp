// SPDX-License-Identifier: GPL-2.0-or-later
// The pixel routines under the display: the keyed copy (sixteen pixels at a time, then one by
// one, with or without the rows' spans of ink) and the 8-bit to 32-bit conversion (eight indexes at
// a time, then one by one), each against the plain per-pixel rule, for widths on both sides of
// those steps and clipped places.
#include "pack/display/IndexedBlit.h"
#include "platform/IndexedExpand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {
// Indexes with runs of zeros and single zeros among them, as sprites have.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> out(size);
    for (auto &pixel : out)
        pixel = random() % 3 == 0 ? 0 : static_cast<uint8_t>(random());
    return out;
}
} // namespace

TEST(Pixels, KeyedCopyMatchesThePerPixelRuleAtEveryWidthAndPlace) {
    struct Case {
        int32_t width, height, x, y;
    };
    const Case cases[] = {
        {1, 1, 3, 3},      {15, 2, 0, 0},    {16, 3, 5, 1},     {17, 3, 5, 1},
        {31, 4, 2, 2},     {33, 5, 9, 0},    {70, 20, -13, -4}, {47, 9, 20, 6},
        {194, 9, -150, 3}, {64, 12, 40, 30}, // cut at the right and the bottom
    };
    constexpr int32_t W = 80, H = 36;
    for (const Case &c : cases) {
        for (const bool skipZero : {true, false}) {
            std::vector<uint8_t> source = Pattern(static_cast<size_t>(c.width) * c.height, 7);
            // Empty ends and one empty row, as sprites have, for the copy that knows the spans.
            for (int32_t row = 0; row < c.height; ++row)
                for (int32_t col = 0; col < c.width; ++col)
                    if (col < row % 5 || col >= c.width - row % 3 || row == c.height / 2)
                        source[static_cast<size_t>(row) * c.width + col] = 0;
            std::vector<uint8_t> dest = Pattern(W * H, 11);
            std::vector<uint8_t> expected = dest;
            for (int32_t row = 0; row < c.height; ++row)
                for (int32_t col = 0; col < c.width; ++col) {
                    const int32_t x = c.x + col, y = c.y + row;
                    const uint8_t pixel = source[static_cast<size_t>(row) * c.width + col];
                    if (x >= 0 && x < W && y >= 0 && y < H && (pixel != 0 || !skipZero))
                        expected[static_cast<size_t>(y) * W + x] = pixel;
                }
            const TConstPixels plain{source.data(), c.width, c.height, c.width};
            const std::vector<TRowSpan> spans = FindRowSpans(plain);
            for (const bool withSpans : {false, true}) {
                std::vector<uint8_t> drawn = dest;
                TConstPixels from = plain;
                from.Spans = withSpans ? spans.data() : nullptr;
                BlitIndexed(TPixels{drawn.data(), W, H, W}, c.x, c.y, from, skipZero);
                EXPECT_EQ(drawn, expected)
                    << c.width << "x" << c.height << " at " << c.x << "," << c.y
                    << (skipZero ? " keyed" : " opaque") << (withSpans ? " with spans" : "");
            }
        }
    }
}

TEST(Pixels, ConversionWritesEveryPixelOpaqueThroughTheColoursAndNothingElse) {
    struct Case {
        int32_t width, height, padding; // padding: bytes after each 32-bit row
    };
    const Case cases[] = {{640, 480, 0}, {1, 1, 0}, {7, 2, 4}, {8, 3, 0}, {13, 3, 12}, {17, 2, 8}};
    uint32_t colours[256];
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = (i << 16) | ((255 - i) << 8) | (i * 7 & 0xFF);
    for (const Case &c : cases) {
        const std::vector<uint8_t> page = Pattern(static_cast<size_t>(c.width) * c.height, 3);
        const int64_t pitch = int64_t{c.width} * 4 + c.padding;
        std::vector<uint8_t> out(static_cast<size_t>(pitch) * c.height, 0xAB);
        platform::ExpandIndexed(page.data(), c.width, c.height, c.width, colours, out.data(),
                                pitch);
        int wrong = 0, touched = 0;
        for (int32_t row = 0; row < c.height; ++row) {
            const uint8_t *line = out.data() + row * pitch;
            for (int32_t col = 0; col < c.width; ++col) {
                uint32_t pixel;
                std::memcpy(&pixel, line + col * 4, 4);
                wrong += pixel !=
                         (0xFF000000u | colours[page[static_cast<size_t>(row) * c.width + col]]);
            }
            for (int32_t b = c.width * 4; b < pitch; ++b)
                touched += line[b] != 0xAB;
        }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
        EXPECT_EQ(touched, 0) << c.width << "x" << c.height;
    }
}
