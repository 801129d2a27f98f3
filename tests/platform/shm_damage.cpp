// SPDX-License-Identifier: GPL-2.0-or-later
// The damage the Wayland present tells the compositor of: exactly the pixels a frame of some
// changed picture rows drew into the buffer, no row and no column more or fewer. A row short
// and the compositor shows that row of the frame before; a row more costs only its copy, but
// says the arithmetic is wrong.
#include "platform/FilledPicture.h"
#include "platform/PictureFit.h"
#include "platform/wayland/ShmDamage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {
using platform::TFilledPicture;
using platform::TPictureFit;
using platform::wayland::BandDamage;
using platform::wayland::TDamage;

TEST(ShmDamage, TheDamageIsExactlyWhatTheFrameDrew) {
    struct TCase {
        int32_t WindowW, WindowH;
        bool Whole;
        int32_t First, Last; // the picture rows that changed
    };
    const TCase cases[] = {
        {640, 480, false, 100, 100},   // one row, the picture's own size
        {640, 480, false, 0, 479},     // every row
        {1920, 1080, false, 10, 10},   // one row, enlarged by 3 and filtered: its neighbours too
        {1920, 1080, false, 479, 479}, // the last row
        {1920, 1080, true, 0, 0},      // whole multiples, the first row
        {1280, 1024, false, 200, 260}, // bars above and below
        {1366, 768, false, 5, 6},      // bars beside
        {800, 600, true, 30, 40},      // a whole multiple of 1 in a larger window
    };
    std::mt19937 random(20270104);
    constexpr uint32_t Canary = 0x5A5A5A5Au;
    for (const TCase &c : cases) {
        const TPictureFit fit = platform::FitPicture(640, 480, c.WindowW, c.WindowH, c.Whole);
        SCOPED_TRACE(std::to_string(c.WindowW) + "x" + std::to_string(c.WindowH) + " rows " +
                     std::to_string(c.First) + ".." + std::to_string(c.Last));
        TFilledPicture filled;
        filled.Choose(fit);
        std::vector<uint32_t> picture(640 * 480);
        for (uint32_t &pixel : picture)
            pixel = static_cast<uint32_t>(random()) | 0xFF000000u;
        int32_t y0 = 0, y1 = -1;
        ASSERT_TRUE(filled.OutputRowsOf(c.First, c.Last, y0, y1));
        // The buffer is the window's, the rectangle somewhere inside it.
        std::vector<uint32_t> buffer(
            static_cast<size_t>(c.WindowW) * static_cast<size_t>(c.WindowH), Canary);
        filled.Draw(picture.data(), y0, y1,
                    reinterpret_cast<uint8_t *>(buffer.data() +
                                                static_cast<size_t>(fit.Y * c.WindowW + fit.X)),
                    int64_t{c.WindowW} * 4);
        // What was drawn: the rows and columns of every pixel that changed.
        int32_t top = c.WindowH, bottom = -1, left = c.WindowW, right = -1;
        for (int32_t y = 0; y < c.WindowH; ++y)
            for (int32_t x = 0; x < c.WindowW; ++x)
                if (buffer[static_cast<size_t>(y * c.WindowW + x)] != Canary) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        const TDamage damage = BandDamage(fit, y0, y1);
        EXPECT_EQ(damage.X, left);
        EXPECT_EQ(damage.W, right - left + 1);
        EXPECT_EQ(damage.Y, top);
        EXPECT_EQ(damage.H, bottom - top + 1);
    }
}
} // namespace
