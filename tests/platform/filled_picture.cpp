// SPDX-License-Identifier: GPL-2.0-or-later
// The filled picture made on the processor: every output pixel is the blend its column's and
// row's weights name, made row by row as BlendPixel makes it (the fast paths must not round a
// single channel another way), and a draw of some rows writes those rows and nothing else.
#include "platform/FilledPicture.h"
#include "platform/PictureFit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ios>
#include <random>
#include <string>
#include <vector>

namespace {
using platform::BlendPixel;
using platform::TFilledPicture;
using platform::TPictureFit;

// The rectangle as the taps describe it, pixel by pixel: each picture row brought to the
// rectangle's width first, then the rows blended.
std::vector<uint32_t> Expected(const TFilledPicture &filled, const TPictureFit &fit,
                               const std::vector<uint32_t> &picture) {
    auto widened = [&](int32_t row, int32_t x) {
        const TFilledPicture::TTap &c = filled.Columns()[static_cast<size_t>(x)];
        const uint32_t *from = picture.data() + static_cast<size_t>(row * fit.PictureW);
        return c.Weight == 0 ? from[c.A]
                             : BlendPixel(from[c.A], from[c.B], static_cast<uint32_t>(c.Weight));
    };
    std::vector<uint32_t> out(static_cast<size_t>(fit.W * fit.H));
    for (int32_t y = 0; y < fit.H; ++y) {
        const TFilledPicture::TTap &r = filled.Rows()[static_cast<size_t>(y)];
        for (int32_t x = 0; x < fit.W; ++x)
            out[static_cast<size_t>(y * fit.W + x)] =
                r.Weight == 0
                    ? widened(r.A, x)
                    : BlendPixel(widened(r.A, x), widened(r.B, x), static_cast<uint32_t>(r.Weight));
    }
    return out;
}

TEST(FilledPicture, EveryPixelIsTheBlendItsWeightsNameAndNothingElseIsWritten) {
    struct TCase {
        int32_t PictureW, PictureH, ScreenW, ScreenH;
        bool Whole;
    };
    const TCase cases[] = {
        {640, 480, 1920, 1080, false}, // enlarged by 3, filtered down
        {640, 480, 1366, 768, false},  // by 2
        {640, 480, 1280, 1024, false}, // a screen narrower than the picture's shape
        {640, 480, 2560, 1440, false}, // by 3 again, another step down
        {640, 480, 1920, 1080, true},  // whole multiples: no blend at all
        {5, 3, 17, 11, false},         // odd widths: rows that end between two fast steps
        {1, 1, 7, 7, false},           // one picture pixel
        {640, 480, 640, 480, false},   // a window of the picture's own size: rows as they are
        {640, 480, 800, 480, false},   // as high, wider: bars, the columns still the picture's
    };
    std::mt19937 random(20261216);
    constexpr uint32_t Canary = 0x5A5A5A5Au;
    for (const TCase &c : cases) {
        const TPictureFit fit =
            platform::FitPicture(c.PictureW, c.PictureH, c.ScreenW, c.ScreenH, c.Whole);
        SCOPED_TRACE(std::to_string(c.ScreenW) + "x" + std::to_string(c.ScreenH) + " -> " +
                     std::to_string(fit.W) + "x" + std::to_string(fit.H) +
                     (fit.Filtered ? " filtered" : " whole"));
        ASSERT_GT(fit.W, 0);
        TFilledPicture filled;
        filled.Choose(fit);
        std::vector<uint32_t> picture(static_cast<size_t>(c.PictureW * c.PictureH));
        for (uint32_t &pixel : picture)
            pixel = static_cast<uint32_t>(random());
        const std::vector<uint32_t> expected = Expected(filled, fit, picture);

        // Rows a little longer than the rectangle, with a canary past its end.
        const int32_t stride = fit.W + 3;
        std::vector<uint32_t> out(static_cast<size_t>(stride * fit.H), Canary);
        auto at = [&](int32_t x, int32_t y) { return out[static_cast<size_t>(y * stride + x)]; };
        const int32_t bandFirst = fit.H / 3, bandLast = fit.H / 2;
        filled.Draw(picture.data(), bandFirst, bandLast, reinterpret_cast<uint8_t *>(out.data()),
                    int64_t{stride} * 4);
        int wrong = 0;
        for (int32_t y = 0; y < fit.H; ++y)
            for (int32_t x = 0; x < stride; ++x) {
                const bool drawn = x < fit.W && y >= bandFirst && y <= bandLast;
                const uint32_t want = drawn ? expected[static_cast<size_t>(y * fit.W + x)] : Canary;
                if (at(x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << "band: pixel " << x << "," << y << " is " << std::hex
                                  << at(x, y) << ", not " << want;
            }
        // Then the whole rectangle, in a second draw of the same tables.
        filled.Draw(picture.data(), 0, fit.H - 1, reinterpret_cast<uint8_t *>(out.data()),
                    int64_t{stride} * 4);
        for (int32_t y = 0; y < fit.H; ++y)
            for (int32_t x = 0; x < stride; ++x) {
                const uint32_t want =
                    x < fit.W ? expected[static_cast<size_t>(y * fit.W + x)] : Canary;
                if (at(x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << "whole: pixel " << x << "," << y << " is " << std::hex
                                  << at(x, y) << ", not " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}
// The presents keep one picture and change it between frames: each draw shows the picture of
// now, never a row brought to the rectangle's width for a draw before. One picture is drawn,
// then changed in place and drawn again, a band and then the whole.
TEST(FilledPicture, EachDrawShowsThePictureOfNowNotOneDrawnBefore) {
    struct TCase {
        int32_t ScreenW, ScreenH;
        bool Whole;
    };
    const TCase cases[] = {
        {1920, 1080, false}, // columns blended in pairs
        {1920, 1080, true},  // whole multiples: columns repeated, none blended
        {1280, 1024, false}, // narrower than the picture's shape: bars above and below
        {640, 480, false},   // the picture's own size: rows taken as they are
    };
    std::mt19937 random(20270104);
    for (const TCase &c : cases) {
        const TPictureFit fit = platform::FitPicture(640, 480, c.ScreenW, c.ScreenH, c.Whole);
        SCOPED_TRACE(std::to_string(c.ScreenW) + "x" + std::to_string(c.ScreenH) +
                     (c.Whole ? " whole" : " filtered"));
        TFilledPicture filled;
        filled.Choose(fit);
        std::vector<uint32_t> picture(640 * 480);
        std::vector<uint32_t> out(static_cast<size_t>(fit.W * fit.H));
        const auto draw = [&](int32_t y0, int32_t y1) {
            filled.Draw(picture.data(), y0, y1, reinterpret_cast<uint8_t *>(out.data()),
                        int64_t{fit.W} * 4);
        };
        for (uint32_t &pixel : picture)
            pixel = static_cast<uint32_t>(random());
        draw(0, fit.H - 1);
        ASSERT_TRUE(out == Expected(filled, fit, picture)) << "the first picture";
        // The next frame: every pixel another colour.
        for (uint32_t &pixel : picture)
            pixel = ~pixel;
        const std::vector<uint32_t> changed = Expected(filled, fit, picture);
        const int32_t bandFirst = fit.H / 4, bandLast = fit.H / 4 + 7;
        draw(bandFirst, bandLast);
        int wrong = 0;
        for (int32_t y = bandFirst; y <= bandLast; ++y)
            for (int32_t x = 0; x < fit.W; ++x) {
                const size_t at = static_cast<size_t>(y * fit.W + x);
                if (out[at] != changed[at] && ++wrong <= 3)
                    ADD_FAILURE() << "band: pixel " << x << "," << y << " is " << std::hex
                                  << out[at] << ", not " << changed[at];
            }
        draw(0, fit.H - 1);
        for (size_t at = 0; at < out.size(); ++at)
            if (out[at] != changed[at] && ++wrong <= 3)
                ADD_FAILURE() << "whole: pixel " << at % static_cast<size_t>(fit.W) << ","
                              << at / static_cast<size_t>(fit.W) << " is " << std::hex << out[at]
                              << ", not " << changed[at];
        EXPECT_EQ(wrong, 0);
    }
}
} // namespace
