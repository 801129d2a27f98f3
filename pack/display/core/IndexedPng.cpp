// SPDX-License-Identifier: GPL-2.0-or-later
// The PNG writer of the build without system libraries (VORLAN_CORE_ONLY), which has no libpng
// and no zlib: the file is as libpng's reader expects it, its pixels kept in deflate's stored
// blocks, so uncompressed. Screenshots there are rare and the file's size does not matter.
#include "pack/display/IndexedPng.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {
uint32_t Crc32(const uint8_t *data, size_t size) {
    static const auto table = [] {
        std::array<uint32_t, 256> made{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// PNG's numbers are big-endian, whatever the machine's order.
void AppendBe32(std::vector<uint8_t> &out, uint32_t value) {
    out.insert(out.end(), {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

// A chunk: its length, type and data, and the CRC of type and data.
void AppendChunk(std::vector<uint8_t> &out, const char (&type)[5],
                 const std::vector<uint8_t> &data) {
    AppendBe32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendBe32(out, Crc32(out.data() + start, out.size() - start));
}
} // namespace

std::vector<uint8_t> EncodeIndexedPng(const TIndexedPicture &picture, std::string &error) {
    const size_t width = picture.Width > 0 ? static_cast<size_t>(picture.Width) : 0;
    const size_t height = picture.Height > 0 ? static_cast<size_t>(picture.Height) : 0;
    if (width == 0 || height == 0 || picture.Pixels.size() != width * height) {
        error = "Invalid image size";
        return {};
    }
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    AppendBe32(header, static_cast<uint32_t>(width));
    AppendBe32(header, static_cast<uint32_t>(height));
    // 8 bits, palette colours, deflate, adaptive filters, not interlaced.
    header.insert(header.end(), {8, 3, 0, 0, 0});
    AppendChunk(out, "IHDR", header);
    std::vector<uint8_t> palette;
    for (const uint32_t colour : picture.Colours)
        palette.insert(palette.end(),
                       {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                        static_cast<uint8_t>(colour)});
    AppendChunk(out, "PLTE", palette);
    // The rows, each after its filter byte (none), in a zlib stream of stored blocks.
    std::vector<uint8_t> rows;
    rows.reserve(height * (width + 1));
    for (size_t row = 0; row < height; ++row) {
        rows.push_back(0);
        const auto first = picture.Pixels.begin() + static_cast<std::ptrdiff_t>(row * width);
        rows.insert(rows.end(), first, first + static_cast<std::ptrdiff_t>(width));
    }
    std::vector<uint8_t> stream = {0x78, 0x01};
    for (size_t at = 0; at < rows.size();) {
        const size_t length = std::min<size_t>(65535, rows.size() - at);
        const bool last = at + length == rows.size();
        stream.insert(stream.end(),
                      {static_cast<uint8_t>(last ? 1 : 0), static_cast<uint8_t>(length),
                       static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(~length),
                       static_cast<uint8_t>(~length >> 8)});
        stream.insert(stream.end(), rows.begin() + static_cast<std::ptrdiff_t>(at),
                      rows.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    uint32_t a = 1, b = 0;
    for (const uint8_t byte : rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    AppendBe32(stream, b << 16 | a);
    AppendChunk(out, "IDAT", stream);
    AppendChunk(out, "IEND", {});
    return out;
}
