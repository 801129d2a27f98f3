// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The conversion of 8-bit pages to 32-bit pixels on processors with 64-byte vectors and byte
// permutes (AVX-512 VBMI): 64 pixels at a time, the colour table held in registers.
#include <cstdint>

namespace platform::wide {
// Whether this processor can run ExpandIndexedWide.
bool Available();
// As ExpandIndexed, with the colours already opaque (0xFFRRGGBB).
void ExpandIndexedWide(const uint8_t *in, int32_t width, int32_t height, int64_t inPitch,
                       const uint32_t *opaque, uint8_t *out, int64_t outPitch);
} // namespace platform::wide
