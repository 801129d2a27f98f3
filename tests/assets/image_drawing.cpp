// SPDX-License-Identifier: GPL-2.0-or-later
// DrawImage: an image put opaque onto a canvas, its colours as the canvas shows them.
#include "LibraryStreams.h"
#include "LibraryTestSupport.h"
#include "assets/GameImageLib.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace {
using Sizes = std::vector<std::pair<int32_t, int32_t>>;
// Widths whose rows carry 0, 2, 0 and 1 padding bytes. The stream's palette entry 0 is green.
const Sizes kSizes = {{3, 2}, {194, 3}, {12, 11}, {47, 2}};
constexpr uint8_t kUntouched = 0xAA;
constexpr uint8_t kBlackIndex = 200;

// A block of pixels wider in memory than it is on screen (pitch > width), showing black as
// index 200 and every other colour as the index asked for; it notes the colours asked for.
class TTestCanvas : public TCanvas {
  public:
    TTestCanvas(int32_t width, int32_t height, bool hasPixels = true)
        : FWidth(width), FHeight(height), FPitch(width + 5),
          FBits(static_cast<size_t>(FPitch * height), kUntouched), FHasPixels(hasPixels) {}
    TPixels DrawingPixels() override {
        return {FHasPixels ? FBits.data() : nullptr, FWidth, FHeight, FPitch};
    }
    uint8_t ColorIndex(TColor color, uint8_t preferred) const override {
        Asked[preferred] = color;
        return color == clBlack ? kBlackIndex : preferred;
    }
    uint8_t At(int32_t x, int32_t y) const { return FBits[static_cast<size_t>(y * FPitch + x)]; }
    // The bytes of the block, the gap at the end of each row included.
    const std::vector<uint8_t> &Block() const { return FBits; }

    mutable std::map<int, TColor> Asked;

  private:
    int32_t FWidth, FHeight, FPitch;
    std::vector<uint8_t> FBits;
    bool FHasPixels;
};

class ImageDrawing : public ::testing::Test {
  protected:
    void SetUp() override { ReadInto(FLib.Images(), streams::ImageStream(kSizes)); }
    // The pixel at (x, y) of image n as stored.
    uint8_t Stored(int32_t n, int32_t x, int32_t y) const {
        const TGameImageRecord r = FLib.Images().GetImage(n);
        return r.Bits[y * RowBytes(r.Width) + x];
    }
    TGameImageLib FLib{nullptr};
};

TEST_F(ImageDrawing, PutsEveryPixelOpaqueAtItsPlaceCutAtTheCanvasEdges) {
    struct Case {
        int32_t Image, X, Y;
    };
    // Inside, over each edge, and padded rows reaching past the canvas's right edge.
    for (const Case c : {Case{2, 0, 0}, Case{2, -3, 5}, Case{2, 4, -6}, Case{1, -190, 1},
                         Case{3, 2, 1}, Case{2, INT32_MIN, 0}, Case{2, 0, INT32_MAX}}) {
        SCOPED_TRACE(testing::Message() << "image " << c.Image << " at " << c.X << "," << c.Y);
        TTestCanvas canvas(10, 8);
        FLib.DrawImage(canvas, c.X, c.Y, c.Image);
        const TGameImageRecord r = FLib.Images().GetImage(c.Image);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                const int64_t ix = int64_t{x} - c.X, iy = int64_t{y} - c.Y;
                const bool inside = ix >= 0 && ix < r.Width && iy >= 0 && iy < r.Height;
                uint8_t expected = kUntouched;
                if (inside) {
                    const uint8_t stored =
                        Stored(c.Image, static_cast<int32_t>(ix), static_cast<int32_t>(iy));
                    expected = stored == 0 ? kBlackIndex : stored;
                }
                ASSERT_EQ(canvas.At(x, y), expected) << x << "," << y;
            }
        // Nothing lands in the block's gap behind each row.
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 10; x < 15; ++x)
                ASSERT_EQ(canvas.Block()[static_cast<size_t>(y * 15 + x)], kUntouched);
    }
}

// Colour 0 is black whatever entry 0 holds; colour i is the library's entry i.
TEST_F(ImageDrawing, AsksTheCanvasForBlackAndForEachEntrysOwnColour) {
    TTestCanvas canvas(12, 11);
    FLib.DrawImage(canvas, 0, 0, 2);
    ASSERT_EQ(canvas.Asked.size(), 256u);
    const TPaletteEntry *palette = FLib.Images().Palette();
    EXPECT_NE(palette[0].Green, 0); // the stream's entry 0 is not black
    EXPECT_EQ(canvas.Asked[0], clBlack);
    for (int i = 1; i < 256; ++i)
        EXPECT_EQ(canvas.Asked[i],
                  TColor(palette[i].Red | palette[i].Green << 8 | palette[i].Blue << 16))
            << i;
}

TEST_F(ImageDrawing, AnIndexOutsideTheListDrawsNothingAndACanvasWithoutPixelsFails) {
    for (const int32_t index : {-1, 4, INT32_MIN, INT32_MAX}) {
        TTestCanvas canvas(10, 8);
        const std::vector<uint8_t> before = canvas.Block();
        FLib.DrawImage(canvas, 0, 0, index);
        EXPECT_EQ(canvas.Block(), before) << index;
        TTestCanvas none(10, 8, false);
        EXPECT_EQ(ErrorOf([&] { FLib.DrawImage(none, 0, 0, index); }), "(no error)");
    }
    TTestCanvas none(10, 8, false);
    EXPECT_EQ(ErrorOf([&] { FLib.DrawImage(none, 0, 0, 0); }), "CreateDIBitmap failed");
    TGameImageLib empty(nullptr);
    EXPECT_EQ(ErrorOf([&] { empty.DrawImage(none, 0, 0, 0); }), "(no error)");
}
} // namespace
