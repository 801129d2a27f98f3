// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/FilledPicture.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The portable rows, for every processor: GCC's vector types, which the compiler lowers to the
// processor's own vector instructions (NEON, SSE2, VMX, the z vector facility) or to plain
// words where it has none. A pixel's four bytes are seen as two 16-bit lanes, each holding one
// channel in its low byte and one in its high byte, so the channels are apart in their lanes
// without a shuffle, whatever the byte order: the sums are BlendPixel's, (a * keep + b * weight
// + 128) >> 8 per channel, which never pass 65,535.
//
// They stay inside this file, so how a processor without vector registers (i386's i686) would
// pass them to another file's function does not matter: GCC's note that it differs is left out.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
using TLanes = uint16_t __attribute__((vector_size(16)));
using TPixels = uint32_t __attribute__((vector_size(16)));
constexpr size_t LanePixels = sizeof(TLanes) / sizeof(uint32_t);

inline TLanes LoadLanes(const uint32_t *from) {
    TLanes v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

inline void StoreLanes(uint32_t *to, TLanes v) {
    std::memcpy(to, &v, sizeof v);
}

// Four pixels of a blended with four of b, each lane by its own keep and weight.
inline TLanes MixLanes(TLanes a, TLanes b, TLanes keep, TLanes weight) {
    const TLanes low = TLanes{} + uint16_t{0x00FF};
    const TLanes half = TLanes{} + uint16_t{0x0080};
    const TLanes even = ((a & low) * keep + (b & low) * weight + half) >> 8;
    const TLanes odd = ((a >> 8) * keep + (b >> 8) * weight + half) & ~low;
    return even | odd;
}

void BlendRowPortable(const uint32_t *a, const uint32_t *b, uint32_t *out, size_t n,
                      uint32_t weight) {
    const TLanes keep = TLanes{} + static_cast<uint16_t>(256 - weight);
    const TLanes with = TLanes{} + static_cast<uint16_t>(weight);
    size_t x = 0;
    for (; x + LanePixels <= n; x += LanePixels)
        StoreLanes(out + x, MixLanes(LoadLanes(a + x), LoadLanes(b + x), keep, with));
    for (; x < n; ++x)
        out[x] = BlendPixel(a[x], b[x], weight);
}

void WidenByPairsPortable(const uint32_t *from, const int32_t *pairs, const uint16_t *weights,
                          uint32_t *line, size_t n) {
    size_t x = 0;
    static_assert(LanePixels == 4);
    for (; x + LanePixels <= n; x += LanePixels) {
        // Built whole from their parts: a vector filled lane by lane in a loop goes through
        // memory.
        const uint32_t *p0 = from + pairs[x], *p1 = from + pairs[x + 1];
        const uint32_t *p2 = from + pairs[x + 2], *p3 = from + pairs[x + 3];
        const TPixels first{p0[0], p1[0], p2[0], p3[0]};
        const TPixels second{p0[1], p1[1], p2[1], p3[1]};
        const TPixels weight{weights[8 * x + 4], weights[8 * x + 12], weights[8 * x + 20],
                             weights[8 * x + 28]};
        // The weight in both lanes of its pixel.
        const auto with = reinterpret_cast<TLanes>(weight * 0x00010001u);
        StoreLanes(line + x, MixLanes(reinterpret_cast<TLanes>(first),
                                      reinterpret_cast<TLanes>(second), 256 - with, with));
    }
    for (; x < n; ++x)
        line[x] = BlendPixel(from[pairs[x]], from[pairs[x] + 1], weights[8 * x + 4]);
}

#if defined(__SSE2__)
// Four channels of two pixels, widened to 16 bits: (a * keep + b * weight + 128) >> 8 each,
// which is BlendPixel's sum for every channel (it never passes 65,535).
inline __m128i MixWide(__m128i a, __m128i b, __m128i keep, __m128i weight, __m128i half) {
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, weight)), half),
        8);
}

// out[x] = a[x] blended with b[x] by weight/256, for a whole row at one weight.
void BlendRowSse2(const uint32_t *a, const uint32_t *b, uint32_t *out, size_t n, uint32_t weight) {
    size_t x = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(256 - weight));
    const __m128i with = _mm_set1_epi16(static_cast<int16_t>(weight));
    const __m128i half = _mm_set1_epi16(0x80);
    for (; x + 4 <= n; x += 4) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + x));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + x));
        const __m128i lo =
            MixWide(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero), keep, with, half);
        const __m128i hi =
            MixWide(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero), keep, with, half);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_packus_epi16(lo, hi));
    }
    for (; x < n; ++x)
        out[x] = BlendPixel(a[x], b[x], weight);
}

// A picture row brought to the output's width through the column pairs.
void WidenByPairsSse2(const uint32_t *from, const int32_t *pairs, const uint16_t *weights,
                      uint32_t *line, size_t n) {
    size_t x = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    // One pixel: its two picture pixels widened, times their weights; the sum of the halves
    // is the blend before rounding.
    auto weighed = [&](size_t at) {
        const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(from + pairs[at]));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(weights + 8 * at));
        return _mm_mullo_epi16(_mm_unpacklo_epi8(pair, zero), w);
    };
    auto two = [&](size_t at) {
        const __m128i m0 = weighed(at), m1 = weighed(at + 1);
        const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(m0, m1), _mm_unpackhi_epi64(m0, m1));
        return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
    };
    for (; x + 4 <= n; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(line + x),
                         _mm_packus_epi16(two(x), two(x + 2)));
    for (; x < n; ++x)
        line[x] = BlendPixel(from[pairs[x]], from[pairs[x] + 1], weights[8 * x + 4]);
}
#endif

// out[x] = a[x] blended with b[x] by weight/256, for a whole row at one weight.
void BlendRow(bool portable, const uint32_t *a, const uint32_t *b, uint32_t *out, size_t n,
              uint32_t weight) {
#if defined(__SSE2__)
    if (!portable)
        return BlendRowSse2(a, b, out, n, weight);
#endif
    (void)portable;
    BlendRowPortable(a, b, out, n, weight);
}

// A picture row brought to the output's width through the column pairs.
void WidenByPairs(bool portable, const uint32_t *from, const int32_t *pairs,
                  const uint16_t *weights, uint32_t *line, size_t n) {
#if defined(__SSE2__)
    if (!portable)
        return WidenByPairsSse2(from, pairs, weights, line, n);
#endif
    (void)portable;
    WidenByPairsPortable(from, pairs, weights, line, n);
}
} // namespace

void TFilledPicture::Choose(const TPictureFit &fit) {
    FFit = fit;
    const bool filtered = fit.Filtered && fit.Factor > 0;
    FColumns = Taps(fit.W, fit.PictureW, fit.Factor, filtered);
    FRows = Taps(fit.H, fit.PictureH, fit.Factor, filtered);
    FPairs.clear();
    FPairWeights.clear();
    const bool blends = std::any_of(FColumns.begin(), FColumns.end(),
                                    [](const TTap &tap) { return tap.Weight != 0; });
    if (blends && fit.PictureW >= 2) {
        FPairs.reserve(FColumns.size());
        FPairWeights.reserve(FColumns.size() * 8);
        for (const TTap &tap : FColumns) {
            // A blend's B is always A + 1; a column of one pixel takes it with its right
            // neighbour at weight 0, or at the right edge with its left one at 256.
            int32_t first = tap.A, weight = tap.Weight;
            if (weight == 0 && first + 1 >= fit.PictureW) {
                first -= 1;
                weight = 256;
            }
            FPairs.push_back(first);
            for (int i = 0; i < 8; ++i)
                FPairWeights.push_back(static_cast<uint16_t>(i < 4 ? 256 - weight : weight));
        }
    }
    // A rectangle as wide as the picture, one column a pixel: a picture row is already the row
    // at the rectangle's width (a window of the picture's own size).
    FSameColumns = fit.W == fit.PictureW;
    for (size_t x = 0; FSameColumns && x < FColumns.size(); ++x)
        FSameColumns = FColumns[x].A == static_cast<int32_t>(x) && FColumns[x].Weight == 0;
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
        if (FSameColumns)
            return picture + static_cast<size_t>(row) * static_cast<size_t>(FFit.PictureW);
        uint32_t *line = FWide.data() + static_cast<size_t>(row) * width;
        if (FWideMadeAt[static_cast<size_t>(row)] == FDraws)
            return line;
        FWideMadeAt[static_cast<size_t>(row)] = FDraws;
        const uint32_t *from =
            picture + static_cast<size_t>(row) * static_cast<size_t>(FFit.PictureW);
        if (!FPairs.empty()) {
            WidenByPairs(FPortable, from, FPairs.data(), FPairWeights.data(), line, width);
            return line;
        }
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
        BlendRow(FPortable, a, wide(tap.B), line, width, static_cast<uint32_t>(tap.Weight));
    }
}
} // namespace platform
