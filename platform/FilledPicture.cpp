// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/FilledPicture.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {
// One axis. With the filtered step: output pixel p's centre falls on the enlarged picture at
// u = (p + 0.5) * size * factor / out - 0.5; the linear step blends enlarged pixels floor(u)
// and the next by u's fraction, and each enlarged pixel is picture pixel (its index / factor).
// Without it: the picture pixel under the centre, as nearest sampling takes it.
std::vector<TFilledPicture::TTap> Taps(int32_t out, int32_t picture, int32_t factor,
                                       bool filtered) {
    std::vector<TFilledPicture::TTap> taps(static_cast<size_t>(std::max(0, out)));
    const int64_t enlarged = int64_t{picture} * factor;
    for (int32_t p = 0; p < out; ++p) {
        TFilledPicture::TTap &tap = taps[static_cast<size_t>(p)];
        if (!filtered) {
            const auto at =
                static_cast<int32_t>((2 * int64_t{p} + 1) * picture / (2 * int64_t{out}));
            tap.A = tap.B = std::clamp(at, 0, picture - 1);
            continue;
        }
        // u * 2 * out, kept whole: (2p + 1) * enlarged - out.
        const int64_t twice = (2 * int64_t{p} + 1) * enlarged - out;
        const int64_t denominator = 2 * int64_t{out};
        const int64_t below = twice < 0 ? -1 : twice / denominator;
        const int64_t fraction = twice - below * denominator; // of denominator
        const int64_t e0 = std::clamp<int64_t>(below, 0, enlarged - 1);
        const int64_t e1 = std::clamp<int64_t>(below + 1, 0, enlarged - 1);
        tap.A = static_cast<int32_t>(e0 / factor);
        tap.B = static_cast<int32_t>(e1 / factor);
        tap.Weight = tap.A == tap.B
                         ? 0
                         : static_cast<int32_t>((fraction * 256 + denominator / 2) / denominator);
        if (tap.Weight == 0)
            tap.B = tap.A;
        if (tap.Weight == 256) {
            tap.A = tap.B;
            tap.Weight = 0;
        }
    }
    return taps;
}
} // namespace

void TFilledPicture::Choose(const TPictureFit &fit) {
    FFit = fit;
    const bool filtered = fit.Filtered && fit.Factor > 0;
    FColumns = Taps(fit.W, fit.PictureW, fit.Factor, filtered);
    FRows = Taps(fit.H, fit.PictureH, fit.Factor, filtered);
    FWide.assign(static_cast<size_t>(std::max(0, fit.W)) * static_cast<size_t>(fit.PictureH), 0);
    FWideMadeAt.assign(static_cast<size_t>(fit.PictureH), -1);
}

bool TFilledPicture::OutputRowsOf(int32_t first, int32_t last, int32_t &y0, int32_t &y1) const {
    // Rows' taps only grow down the rectangle, so the rows that touch first..last are one run.
    const auto n = static_cast<int32_t>(FRows.size());
    y0 = 0;
    while (y0 < n && FRows[static_cast<size_t>(y0)].B < first &&
           FRows[static_cast<size_t>(y0)].A < first)
        ++y0;
    y1 = n - 1;
    while (y1 >= y0 && FRows[static_cast<size_t>(y1)].A > last &&
           FRows[static_cast<size_t>(y1)].B > last)
        --y1;
    return y0 <= y1;
}

void TFilledPicture::Draw(const uint32_t *picture, int32_t y0, int32_t y1, uint8_t *out,
                          int64_t pitch) {
    const auto width = static_cast<size_t>(FFit.W);
    ++FDraws;
    // A picture row at the rectangle's width, made once in this draw.
    auto wide = [&](int32_t row) -> const uint32_t * {
        uint32_t *line = FWide.data() + static_cast<size_t>(row) * width;
        if (FWideMadeAt[static_cast<size_t>(row)] == FDraws)
            return line;
        FWideMadeAt[static_cast<size_t>(row)] = FDraws;
        const uint32_t *from =
            picture + static_cast<size_t>(row) * static_cast<size_t>(FFit.PictureW);
        for (size_t x = 0; x < width; ++x) {
            const TTap &tap = FColumns[x];
            line[x] = tap.Weight == 0
                          ? from[tap.A]
                          : BlendPixel(from[tap.A], from[tap.B], static_cast<uint32_t>(tap.Weight));
        }
        return line;
    };
    for (int32_t y = y0; y <= y1; ++y) {
        const TTap &tap = FRows[static_cast<size_t>(y)];
        auto *line = reinterpret_cast<uint32_t *>(out + int64_t{y} * pitch);
        const uint32_t *a = wide(tap.A);
        if (tap.Weight == 0) {
            std::memcpy(line, a, width * 4);
            continue;
        }
        const uint32_t *b = wide(tap.B);
        const auto weight = static_cast<uint32_t>(tap.Weight);
        for (size_t x = 0; x < width; ++x)
            line[x] = BlendPixel(a[x], b[x], weight);
    }
}
} // namespace platform
