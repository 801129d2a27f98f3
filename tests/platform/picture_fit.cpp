// SPDX-License-Identifier: GPL-2.0-or-later
// Where the picture goes on screens of every common shape, and which picture pixel the pointer
// is on there.
#include "platform/PictureFit.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using platform::FitPicture;
using platform::PicturePixelAt;
using platform::TPictureFit;

std::string Describe(const TPictureFit &f) {
    return std::to_string(f.X) + "," + std::to_string(f.Y) + " " + std::to_string(f.W) + "x" +
           std::to_string(f.H) + " x" + std::to_string(f.Factor) + (f.Filtered ? " filtered" : "");
}

TEST(PictureFit, FillsTheHeightOrWidthAtTheShapeOfThePicture) {
    const struct {
        int outW, outH;
        bool integer;
        const char *want;
    } cases[] = {
        // The picture's own size: as it is, no filtering (every screenshot stays exact).
        {640, 480, false, "0,0 640x480 x1"},
        {640, 480, true, "0,0 640x480 x1"},
        // Wider screens: the height filled, bars left and right, enlarged past the rectangle
        // by the smallest whole factor and filtered down.
        {1366, 768, false, "171,0 1024x768 x2 filtered"},
        {1920, 1080, false, "240,0 1440x1080 x3 filtered"},
        {1600, 900, false, "200,0 1200x900 x2 filtered"},
        // 4:3 and 5:4: the width filled; a whole multiple needs no filtering.
        {1024, 768, false, "0,0 1024x768 x2 filtered"},
        {1280, 1024, false, "0,32 1280x960 x2"},
        {1280, 960, false, "0,0 1280x960 x2"},
        // Whole multiples only: the largest that fits, in the middle.
        {1366, 768, true, "363,144 640x480 x1"},
        {1920, 1080, true, "320,60 1280x960 x2"},
        // A window smaller than the picture: shrunk to fit, through the filter unless only
        // whole multiples are wanted.
        {600, 400, false, "33,0 533x400 x1 filtered"},
        {600, 400, true, "33,0 533x400 x1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH) +
                     (c.integer ? " integer" : ""));
        EXPECT_EQ(Describe(FitPicture(640, 480, c.outW, c.outH, c.integer)), c.want);
    }
}

// Across the whole output, the pointer's picture column never goes back, takes every column
// once or more where the picture is enlarged (none is skipped, so every spot of the landscape
// can be aimed at), stays 0 on the left bar and 639 on the right one; and the middle of each
// drawn picture pixel maps back to that pixel. The same along the height.
TEST(PictureFit, EveryOutputPixelNamesThePicturePixelDrawnThere) {
    const struct {
        int outW, outH;
        bool integer;
    } cases[] = {
        {640, 480, false}, {1366, 768, false}, {1920, 1080, false}, {1280, 1024, false},
        {1366, 768, true}, {1920, 1080, true}, {600, 400, false},   {2560, 1440, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH) +
                     (c.integer ? " integer" : ""));
        const TPictureFit fit = FitPicture(640, 480, c.outW, c.outH, c.integer);
        const bool shrunk = fit.W < 640;
        for (const bool alongX : {true, false}) {
            const int out = alongX ? c.outW : c.outH, picture = alongX ? 640 : 480;
            const int start = alongX ? fit.X : fit.Y, size = alongX ? fit.W : fit.H;
            auto at = [&](int p) {
                const platform::TPicturePoint point =
                    alongX ? PicturePixelAt(fit, p, 0) : PicturePixelAt(fit, 0, p);
                return alongX ? point.X : point.Y;
            };
            EXPECT_EQ(at(0), 0);
            EXPECT_EQ(at(start), 0);
            EXPECT_EQ(at(start + size - 1), picture - 1);
            EXPECT_EQ(at(out - 1), picture - 1);
            int previous = 0, reached = 1;
            for (int p = 1; p < out; ++p) {
                const int now = at(p);
                ASSERT_GE(now, previous) << "at " << p;
                if (!shrunk) {
                    ASSERT_LE(now, previous + 1) << "a picture pixel skipped at " << p;
                }
                reached += now != previous;
                previous = now;
            }
            if (shrunk)
                continue; // some picture pixels are not shown at all
            EXPECT_EQ(reached, picture);
            for (int g = 0; g < picture; ++g) {
                const int middle = start + (2 * g + 1) * size / (2 * picture);
                ASSERT_EQ(at(middle), g) << "the middle of picture pixel " << g;
            }
        }
    }
}
} // namespace
