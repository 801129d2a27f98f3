// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/IndexedExpand.h"

#include <bit>
#include <cstring>

namespace platform {
void ExpandIndexed(const uint8_t *in, int32_t width, int32_t height, int64_t inPitch,
                   const uint32_t *colours, uint8_t *out, int64_t outPitch) {
    // The opaque colours once, so the loop is one load and one store a pixel.
    uint32_t opaque[256];
    for (int i = 0; i < 256; ++i)
        opaque[i] = 0xFF000000u | colours[i];
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *source = in + row * inPitch;
        auto *line = reinterpret_cast<uint32_t *>(out + row * outPitch);
        int32_t col = 0;
        // Eight indexes a read (the first in the lowest byte on a little-endian machine): the
        // loop then keeps to one lookup and one store a pixel.
        if constexpr (std::endian::native == std::endian::little) {
            for (; col + 8 <= width; col += 8) {
                uint64_t eight;
                std::memcpy(&eight, source + col, 8);
                for (int k = 0; k < 8; ++k)
                    line[col + k] = opaque[(eight >> (8 * k)) & 0xFF];
            }
        }
        for (; col < width; ++col)
            line[col] = opaque[source[col]];
    }
}
} // namespace platform
