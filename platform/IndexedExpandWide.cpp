// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/IndexedExpandWide.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define VORLAN_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace platform::wide {
bool Available() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

namespace {
// One byte of every colour (blue, green, red or alpha), 256 bytes in four registers: two
// permutes pick from each half by an index's low seven bits, its top bit chooses the half.
struct TPlane {
    __m512i Q[4];
};

VORLAN_WIDE_TARGET inline __m512i Look(const TPlane &p, __m512i index, __mmask64 upper) {
    const __m512i low = _mm512_permutex2var_epi8(p.Q[0], index, p.Q[1]);
    const __m512i high = _mm512_permutex2var_epi8(p.Q[2], index, p.Q[3]);
    return _mm512_mask_blend_epi8(upper, low, high);
}

// 64 pixels: the four byte planes looked up, then woven into 32-bit pixels in order. The
// unpacks work inside 128-bit lanes, so the last permutes put the lanes' pieces in place.
VORLAN_WIDE_TARGET inline void Expand64(const TPlane *planes, __m512i index, __m512i out[4]) {
    const __mmask64 upper = _mm512_movepi8_mask(index);
    const __m512i b = Look(planes[0], index, upper), g = Look(planes[1], index, upper);
    const __m512i r = Look(planes[2], index, upper), a = Look(planes[3], index, upper);
    const __m512i bgLow = _mm512_unpacklo_epi8(b, g), bgHigh = _mm512_unpackhi_epi8(b, g);
    const __m512i raLow = _mm512_unpacklo_epi8(r, a), raHigh = _mm512_unpackhi_epi8(r, a);
    // In each lane k: p0 holds pixels 16k+0..3, p1 16k+4..7, p2 16k+8..11, p3 16k+12..15.
    const __m512i p0 = _mm512_unpacklo_epi16(bgLow, raLow);
    const __m512i p1 = _mm512_unpackhi_epi16(bgLow, raLow);
    const __m512i p2 = _mm512_unpacklo_epi16(bgHigh, raHigh);
    const __m512i p3 = _mm512_unpackhi_epi16(bgHigh, raHigh);
    const __m512i lanes01 = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
    const __m512i lanes23 = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
    const __m512i lowHalves = _mm512_set_epi64(11, 10, 9, 8, 3, 2, 1, 0);
    const __m512i highHalves = _mm512_set_epi64(15, 14, 13, 12, 7, 6, 5, 4);
    // Pixels 0..7 and 16..23, 8..15 and 24..31; then the same for 32..63.
    const __m512i first = _mm512_permutex2var_epi64(p0, lanes01, p1);
    const __m512i second = _mm512_permutex2var_epi64(p2, lanes01, p3);
    const __m512i third = _mm512_permutex2var_epi64(p0, lanes23, p1);
    const __m512i fourth = _mm512_permutex2var_epi64(p2, lanes23, p3);
    out[0] = _mm512_permutex2var_epi64(first, lowHalves, second);
    out[1] = _mm512_permutex2var_epi64(first, highHalves, second);
    out[2] = _mm512_permutex2var_epi64(third, lowHalves, fourth);
    out[3] = _mm512_permutex2var_epi64(third, highHalves, fourth);
}
} // namespace

VORLAN_WIDE_TARGET void ExpandIndexedWide(const uint8_t *in, int32_t width, int32_t height,
                                          int64_t inPitch, const uint32_t *opaque, uint8_t *out,
                                          int64_t outPitch) {
    alignas(64) uint8_t bytes[4][256];
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 4; ++k)
            bytes[k][i] = static_cast<uint8_t>(opaque[i] >> (8 * k));
    TPlane planes[4];
    for (int k = 0; k < 4; ++k)
        for (int q = 0; q < 4; ++q)
            planes[k].Q[q] = _mm512_load_si512(bytes[k] + 64 * q);
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *source = in + row * inPitch;
        auto *line = reinterpret_cast<uint32_t *>(out + row * outPitch);
        for (int32_t col = 0; col < width; col += 64) {
            // The row's end: masked loads and stores touch no byte past it.
            const int32_t n = width - col < 64 ? width - col : 64;
            const __mmask64 take = n == 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
            __m512i pixels[4];
            Expand64(planes, _mm512_maskz_loadu_epi8(take, source + col), pixels);
            for (int k = 0; k < 4; ++k) {
                const int32_t left = n - 16 * k;
                if (left <= 0)
                    break;
                const auto put = static_cast<__mmask16>(left >= 16 ? 0xFFFF : (1u << left) - 1);
                _mm512_mask_storeu_epi32(line + col + 16 * k, put, pixels[k]);
            }
        }
    }
}
} // namespace platform::wide
#else
namespace platform::wide {
bool Available() {
    return false;
}
void ExpandIndexedWide(const uint8_t *, int32_t, int32_t, int64_t, const uint32_t *, uint8_t *,
                       int64_t) {}
} // namespace platform::wide
#endif
