// SPDX-License-Identifier: GPL-2.0-or-later
// The pixel routines under the display: the keyed copy (sixteen pixels at a time, then one by
// one, with or without the rows' spans of ink) and the 8-bit to 32-bit conversion (the plain
// loop of eight, and the wide one of 64 pixels a step where the processor has it), each against
// the plain per-pixel rule, for widths on both sides of those steps and clipped places.
#include "pack/display/IndexedBlit.h"
#include "platform/IndexedExpand.h"
#include "platform/IndexedExpandWide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <utility>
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
    // Widths on both sides of the plain loop's eight and the wide one's 64 pixels a step.
    const Case cases[] = {{640, 480, 0}, {1, 1, 0},  {7, 2, 4},  {8, 3, 0},  {13, 3, 12},
                          {17, 2, 8},    {63, 2, 4}, {64, 1, 0}, {65, 3, 8}, {129, 2, 4}};
    uint32_t colours[256], opaque[256];
    for (uint32_t i = 0; i < 256; ++i) {
        colours[i] = (i << 16) | ((255 - i) << 8) | (i * 7 & 0xFF);
        opaque[i] = 0xFF000000u | colours[i];
    }
    using TExpand =
        std::function<void(const uint8_t *, int32_t, int32_t, int64_t, uint8_t *, int64_t)>;
    std::vector<std::pair<const char *, TExpand>> ways = {
        {"chosen",
         [&](const uint8_t *in, int32_t w, int32_t h, int64_t inPitch, uint8_t *out,
             int64_t outPitch) {
             platform::ExpandIndexed(in, w, h, inPitch, colours, out, outPitch);
         }},
        {"plain", [&](const uint8_t *in, int32_t w, int32_t h, int64_t inPitch, uint8_t *out,
                      int64_t outPitch) {
             platform::ExpandIndexedPlain(in, w, h, inPitch, opaque, out, outPitch);
         }}};
    if (platform::wide::Available())
        ways.push_back({"wide", [&](const uint8_t *in, int32_t w, int32_t h, int64_t inPitch,
                                    uint8_t *out, int64_t outPitch) {
                            platform::wide::ExpandIndexedWide(in, w, h, inPitch, opaque, out,
                                                              outPitch);
                        }});
    for (const auto &[name, expand] : ways) {
        for (const Case &c : cases) {
            // The page's rows lie further apart than its width, as in a clipped band.
            const int64_t inPitch = c.width + 5;
            const std::vector<uint8_t> page = Pattern(static_cast<size_t>(inPitch) * c.height, 3);
            const int64_t pitch = int64_t{c.width} * 4 + c.padding;
            std::vector<uint8_t> out(static_cast<size_t>(pitch) * c.height, 0xAB);
            expand(page.data(), c.width, c.height, inPitch, out.data(), pitch);
            int wrong = 0, touched = 0;
            for (int32_t row = 0; row < c.height; ++row) {
                const uint8_t *line = out.data() + row * pitch;
                for (int32_t col = 0; col < c.width; ++col) {
                    uint32_t pixel;
                    std::memcpy(&pixel, line + col * 4, 4);
                    wrong += pixel != opaque[page[static_cast<size_t>(row * inPitch + col)]];
                }
                for (int32_t b = c.width * 4; b < pitch; ++b)
                    touched += line[b] != 0xAB;
            }
            EXPECT_EQ(wrong, 0) << name << " " << c.width << "x" << c.height;
            EXPECT_EQ(touched, 0) << name << " " << c.width << "x" << c.height;
        }
    }
}
