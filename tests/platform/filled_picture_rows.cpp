// SPDX-License-Identifier: GPL-2.0-or-later
// The portable rows of the filled picture (the loops of the processors without SSE2) make the
// same frame, byte for byte, as the rows this processor takes by default: where those are SSE2,
// this is the one run the portable loops get on an x86 machine. The pictures hold every kind of
// pixel that can round another way: random ones, and black beside white, where each channel's
// sum is at its largest.
#include "platform/FilledPicture.h"
#include "platform/PictureFit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ios>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {
using platform::TFilledPicture;
using platform::TPictureFit;

std::vector<uint32_t> Frame(const TPictureFit &fit, const std::vector<uint32_t> &picture,
                            bool portable) {
    TFilledPicture filled;
    filled.Choose(fit);
    filled.UsePortableRows(portable);
    std::vector<uint32_t> out(static_cast<size_t>(fit.W * fit.H), 0x5A5A5A5Au);
    filled.Draw(picture.data(), 0, fit.H - 1, reinterpret_cast<uint8_t *>(out.data()),
                int64_t{fit.W} * 4);
    return out;
}

TEST(FilledPictureRows, PortableRowsMakeTheSameFrameAsTheProcessorsOwn) {
    struct TCase {
        int32_t PictureW, PictureH, ScreenW, ScreenH;
    };
    const TCase cases[] = {
        {640, 480, 1920, 1080}, // by 3, filtered down: both the widening and the row blends
        {640, 480, 1366, 768},  // by 2
        {640, 480, 2560, 1440}, // another step down
        {5, 3, 17, 11},         // rows that end between two vector steps
        {7, 5, 30, 29},
        {2, 2, 9, 9}, // a picture of two columns: every pair at the right edge
    };
    std::mt19937 random(20270104);
    for (const TCase &c : cases) {
        const TPictureFit fit =
            platform::FitPicture(c.PictureW, c.PictureH, c.ScreenW, c.ScreenH, false);
        ASSERT_GT(fit.W, 0);
        std::vector<uint32_t> noise(static_cast<size_t>(c.PictureW * c.PictureH));
        std::vector<uint32_t> checks(noise.size());
        for (size_t i = 0; i < noise.size(); ++i) {
            noise[i] = static_cast<uint32_t>(random());
            const auto x = static_cast<int32_t>(i) % c.PictureW;
            const auto y = static_cast<int32_t>(i) / c.PictureW;
            checks[i] = (x + y) % 2 == 0 ? 0xFFFFFFFFu : 0x00000000u;
        }
        for (const auto &[name, picture] :
             {std::pair{"noise", &noise}, std::pair{"black and white", &checks}}) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(c.ScreenW) + "x" +
                         std::to_string(c.ScreenH) + " -> " + std::to_string(fit.W) + "x" +
                         std::to_string(fit.H));
            const std::vector<uint32_t> own = Frame(fit, *picture, false);
            const std::vector<uint32_t> portable = Frame(fit, *picture, true);
            int wrong = 0;
            for (size_t i = 0; i < own.size(); ++i)
                if (portable[i] != own[i] && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << i % static_cast<size_t>(fit.W) << ","
                                  << i / static_cast<size_t>(fit.W) << " is " << std::hex
                                  << portable[i] << ", not " << own[i];
            EXPECT_EQ(wrong, 0);
        }
    }
}
} // namespace
