// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Little-endian numbers in byte buffers, the way every file of the game stores them: read and
// written byte by byte, so that a big-endian machine (s390x) reads the files of a little-endian
// one as they are, and writes the same bytes.
#include <cstdint>

inline uint16_t LoadLe16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t LoadLe32(const uint8_t *p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline int32_t LoadLeI32(const uint8_t *p) {
    return static_cast<int32_t>(LoadLe32(p));
}

inline void StoreLe16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreLe32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void StoreLeI32(uint8_t *p, int32_t v) {
    StoreLe32(p, static_cast<uint32_t>(v));
}
