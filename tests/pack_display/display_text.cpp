// SPDX-License-Identifier: GPL-2.0-or-later
// The count is drawn every frame from the ink kept since the text last changed: every draw must
// put down exactly the pixels a canvas drawing that text for the first time puts down, whether
// the text, the colour, the size, the brush or the place changed or nothing did. Each draw goes
// onto a fresh background, as each frame's text goes onto a freshly drawn landscape.
#include "pack/display/GameCanvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
constexpr int32_t W = 640, H = 480;

class Text : public ::testing::Test {
  protected:
    void SetUp() override {
        // A palette with pure yellow, blue and red, black at 0, greys elsewhere.
        for (int i = 0; i < 256; ++i)
            palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                          static_cast<uint8_t>(i / 2), 0};
        palette[0] = {0, 0, 0, 0};
        palette[200] = {255, 255, 0, 0};
        palette[201] = {0, 0, 255, 0};
        palette[202] = {255, 0, 0, 0};
        for (size_t i = 0; i < background.size(); ++i)
            background[i] = static_cast<uint8_t>(1 + (i * 7) % 199); // never 0 nor a text colour
    }
    std::unique_ptr<TGameCanvas> CanvasOn(std::vector<uint8_t> &bits) {
        const auto pixels = [&bits] { return TPixels{bits.data(), W, H, W}; };
        return std::make_unique<TGameCanvas>(pixels, [this] { return palette.data(); });
    }

    std::array<TPaletteEntry, 256> palette{};
    std::vector<uint8_t> background = std::vector<uint8_t>(W * H);
};

struct Step {
    const char *what;
    const char *text;
    int32_t x, y, size;
    TColor color;
    TBrushStyle brush;
};
} // namespace

TEST_F(Text, EveryDrawEqualsAFirstDrawOfTheSameText) {
    const Step steps[] = {
        {"first draw", "Treffer: 9", 500, 440, 20, clYellow, bsClear},
        {"the same count again", "Treffer: 9", 500, 440, 20, clYellow, bsClear},
        {"the count changed", "Treffer: 10", 500, 440, 20, clYellow, bsClear},
        {"unchanged after a change", "Treffer: 10", 500, 440, 20, clYellow, bsClear},
        {"another colour", "Treffer: 10", 500, 440, 20, clBlue, bsClear},
        {"another size", "Treffer: 10", 100, 220, 30, clBlue, bsClear},
        {"cut at the left and bottom", "Treffer: 10", -9, 465, 30, clBlue, bsClear},
        {"cut at the right and top", "Treffer: 10", 600, -12, 30, clRed, bsClear},
        {"with the brush's box, cut", "Treffer: 10", 590, 460, 30, clYellow, bsSolid},
        {"black ink is index 0 and shows", "Treffer: 10", 40, 40, 30, clBlack, bsClear},
    };
    std::vector<uint8_t> page;
    auto kept = CanvasOn(page);
    for (const Step &s : steps) {
        page = background;
        std::vector<uint8_t> fresh = background;
        const auto draw = [&s](TGameCanvas &canvas) {
            canvas.Font.Name = "Times New Roman";
            canvas.Font.Style = {fsBold};
            canvas.Font.Size = s.size;
            canvas.Font.Color = s.color;
            canvas.Brush.Style = s.brush;
            canvas.Brush.Color = clRed;
            canvas.TextOut(s.x, s.y, s.text);
        };
        draw(*kept);
        draw(*CanvasOn(fresh));
        int drawn = 0, different = 0;
        for (size_t i = 0; i < page.size(); ++i) {
            drawn += page[i] != background[i];
            different += page[i] != fresh[i];
        }
        EXPECT_GT(drawn, 50) << s.what;
        EXPECT_EQ(different, 0) << s.what;
    }
}
