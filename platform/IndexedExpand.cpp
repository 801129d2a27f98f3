// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/IndexedExpand.h"

#include "platform/IndexedExpandWide.h"

namespace platform {
namespace {
// The processor is asked once.
bool UseWide() {
    static const bool wide = wide::Available();
    return wide;
}
} // namespace

void ExpandIndexedPlain(const uint8_t *in, int32_t width, int32_t height, int64_t inPitch,
                        const uint32_t *opaque, uint8_t *out, int64_t outPitch) {
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *source = in + row * inPitch;
        auto *line = reinterpret_cast<uint32_t *>(out + row * outPitch);
        int32_t col = 0;
        // Eight lookups before eight stores: the loads need not wait for the stores before them
        // (the output might alias the table, as far as the compiler knows). Plain stores, one a
        // pixel: packing them into vectors costs more than it saves.
        for (; col + 8 <= width; col += 8) {
            const uint8_t *at = source + col;
            const uint32_t p0 = opaque[at[0]], p1 = opaque[at[1]], p2 = opaque[at[2]],
                           p3 = opaque[at[3]], p4 = opaque[at[4]], p5 = opaque[at[5]],
                           p6 = opaque[at[6]], p7 = opaque[at[7]];
            uint32_t *to = line + col;
            to[0] = p0;
            to[1] = p1;
            to[2] = p2;
            to[3] = p3;
            to[4] = p4;
            to[5] = p5;
            to[6] = p6;
            to[7] = p7;
        }
        for (; col < width; ++col)
            line[col] = opaque[source[col]];
    }
}

void ExpandIndexed(const uint8_t *in, int32_t width, int32_t height, int64_t inPitch,
                   const uint32_t *colours, uint8_t *out, int64_t outPitch) {
    // The opaque colours once, so the loops need not set the alpha a pixel.
    uint32_t opaque[256];
    for (int i = 0; i < 256; ++i)
        opaque[i] = 0xFF000000u | colours[i];
    if (UseWide())
        wide::ExpandIndexedWide(in, width, height, inPitch, opaque, out, outPitch);
    else
        ExpandIndexedPlain(in, width, height, inPitch, opaque, out, outPitch);
}
} // namespace platform
