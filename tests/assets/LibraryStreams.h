// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Small library streams built byte by byte, with every carried-but-unused byte (reserved word,
// palette flags, name leftovers, row padding, format reserve) set to something other than 0,
// so a reader or writer that drops or invents one of them shows up in a byte comparison.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace streams {

// Little-endian, as the files hold numbers whatever the machine's own order.
inline void SetI32(std::vector<uint8_t> &bytes, size_t at, int32_t value) {
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

inline void PutI32(std::vector<uint8_t> &out, int32_t value) {
    const size_t at = out.size();
    out.resize(at + 4);
    SetI32(out, at, value);
}

inline void PutName(std::vector<uint8_t> &out, const std::string &text, uint8_t leftover) {
    out.push_back(static_cast<uint8_t>(text.size()));
    for (char c : text)
        out.push_back(static_cast<uint8_t>(c));
    for (size_t i = text.size(); i < 11; ++i)
        out.push_back(static_cast<uint8_t>(leftover + i)); // leftovers, as the game's library has
}

inline int32_t Rows(int32_t width) {
    return ((width * 8 + 31) / 32) * 4;
}

inline constexpr size_t ImageHeaderBytes = 1036;
inline constexpr size_t ImageEntryHeaderBytes = 20;

// An image library with one image per (width, height); pixel and padding bytes follow a
// pattern that differs from image to image.
inline std::vector<uint8_t> ImageStream(const std::vector<std::pair<int32_t, int32_t>> &sizes,
                                        const char *signature = "IL10") {
    std::vector<uint8_t> out(signature, signature + 4);
    PutI32(out, static_cast<int32_t>(sizes.size()));
    const uint8_t reserved[4] = {0xde, 0xad, 0xbe, 0xef};
    // Appended through push_back: GCC 12 at -O3 takes a range insert at the end here for a
    // copy out of bounds (a false -Warray-bounds).
    std::copy(reserved, reserved + 4, std::back_inserter(out));
    for (int i = 0; i < 256; ++i) {
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(static_cast<uint8_t>(255 - i));
        out.push_back(static_cast<uint8_t>(i * 3));
        out.push_back(static_cast<uint8_t>(i ^ 0x5a)); // the flag byte
    }
    for (size_t n = 0; n < sizes.size(); ++n) {
        const auto [width, height] = sizes[n];
        PutI32(out, width);
        PutI32(out, height);
        PutName(out, "Img" + std::to_string(n), static_cast<uint8_t>(0x40 + n));
        const size_t bits = static_cast<size_t>(Rows(width)) * static_cast<size_t>(height);
        for (size_t i = 0; i < bits; ++i)
            out.push_back(static_cast<uint8_t>(i * 7 + n * 13 + 1));
    }
    return out;
}

// Where image n's 20-byte header starts in ImageStream(sizes).
inline size_t ImageEntryOffset(const std::vector<std::pair<int32_t, int32_t>> &sizes, size_t n) {
    size_t at = ImageHeaderBytes;
    for (size_t i = 0; i < n; ++i)
        at += ImageEntryHeaderBytes + static_cast<size_t>(Rows(sizes[i].first) * sizes[i].second);
    return at;
}

inline constexpr size_t SoundHeaderBytes = 8;
inline constexpr size_t SoundEntryHeaderBytes = 44;

// A sound library with one 8-bit mono 11025 Hz sound per size; names, pan, volume and the
// format's reserved bytes differ from sound to sound.
inline std::vector<uint8_t> SoundStream(const std::vector<int32_t> &sizes,
                                        const char *signature = "SL10") {
    std::vector<uint8_t> out(signature, signature + 4);
    PutI32(out, static_cast<int32_t>(sizes.size()));
    for (size_t n = 0; n < sizes.size(); ++n) {
        const uint8_t format[20] = {1,
                                    0,
                                    1,
                                    0,
                                    0x11,
                                    0x2b,
                                    0,
                                    0,
                                    0x11,
                                    0x2b,
                                    0,
                                    0,
                                    1,
                                    0,
                                    8,
                                    0,
                                    0,
                                    0,
                                    static_cast<uint8_t>(0x12 + n),
                                    0x34};
        out.insert(out.end(), format, format + 20);
        PutName(out, "Snd" + std::to_string(n), static_cast<uint8_t>(0x60 + n));
        PutI32(out, -100 * static_cast<int32_t>(n));  // pan
        PutI32(out, -1000 + static_cast<int32_t>(n)); // volume
        PutI32(out, sizes[n]);
        for (int32_t i = 0; i < sizes[n]; ++i)
            out.push_back(static_cast<uint8_t>(128 + i * 5 + static_cast<int32_t>(n)));
    }
    return out;
}

// Where sound n's 44-byte header starts in SoundStream(sizes).
inline size_t SoundEntryOffset(const std::vector<int32_t> &sizes, size_t n) {
    size_t at = SoundHeaderBytes;
    for (size_t i = 0; i < n; ++i)
        at += SoundEntryHeaderBytes + static_cast<size_t>(sizes[i]);
    return at;
}

} // namespace streams
