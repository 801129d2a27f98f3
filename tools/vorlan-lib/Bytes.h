// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Little-endian fields in byte buffers, the way BMP and WAV files store them.
#include <cstdint>
#include <vector>

// Assembles and splits integers byte by byte, lowest first, so neither host byte order nor
// alignment matters. The readers check no bounds: the caller must have 2 or 4 bytes at the
// pointer. The writers append to the vector.
inline uint16_t GetU16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t GetU32(const uint8_t *p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline int32_t GetI32(const uint8_t *p) {
    return static_cast<int32_t>(GetU32(p));
}

inline void PutU16(std::vector<uint8_t> &out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(std::vector<uint8_t> &out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}
inline void PutI32(std::vector<uint8_t> &out, int32_t v) {
    PutU32(out, static_cast<uint32_t>(v));
}
// Appends exactly four characters, with no terminator.
inline void PutTag(std::vector<uint8_t> &out, const char tag[4]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}
