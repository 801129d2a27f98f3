// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The page as the window shows it: every 8-bit palette index looked up in a table of 256
// colours (0x00RRGGBB) and written as a 32-bit ARGB pixel.
#include <cstdint>

namespace platform {
// Converts width x height pixels whose rows lie inPitch bytes apart into 32-bit rows that lie
// outPitch bytes apart.
void ExpandIndexed(const uint8_t *in, int32_t width, int32_t height, int64_t inPitch,
                   const uint32_t *colours, uint8_t *out, int64_t outPitch);

// The loop every processor runs, with the colours already opaque (0xFFRRGGBB). ExpandIndexed
// uses it where the processor lacks the wide one (platform/IndexedExpandWide.h); tests and
// measurements call both.
void ExpandIndexedPlain(const uint8_t *in, int32_t width, int32_t height, int64_t inPitch,
                        const uint32_t *opaque, uint8_t *out, int64_t outPitch);
} // namespace platform
