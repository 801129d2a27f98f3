// SPDX-License-Identifier: GPL-2.0-or-later
#include "Bmp.h"

#include "Bytes.h"
#include "framework/Exception.h"

#include <cstring>
#include <limits>

namespace {
// Turns a library image into the bytes of a BMP file and such a file back into pixel rows.
// Encoding lays down file header, info header, colour table and pixels in one pass, so the field
// order there is the file layout. Decoding reads the same fields at fixed offsets, and each check
// relies on the ones before it. Rows keep their padding both ways and are top to bottom in memory.
constexpr uint32_t FileHeaderBytes = 14;
constexpr uint32_t InfoHeaderBytes = 40;
constexpr uint32_t ColourTableBytes = 256 * 4;
constexpr uint32_t BiRgb = 0;

[[noreturn]] void Refuse(const std::string &label, const std::string &why) {
    throw Exception(label + ": " + why);
}
} // namespace

std::vector<uint8_t> EncodeBmp(const TGameImageRecord &image, const TPaletteEntry palette[256]) {
    const int64_t pixelBytes = RowBytes(image.Width) * image.Height;
    // The colour table is always written in full, so pixels start at 14 + 40 + 1024 = 1078.
    const uint32_t offset = FileHeaderBytes + InfoHeaderBytes + ColourTableBytes;
    std::vector<uint8_t> out;
    out.reserve(offset + static_cast<size_t>(pixelBytes));
    out.push_back('B');
    out.push_back('M');
    PutU32(out, static_cast<uint32_t>(offset + pixelBytes));
    PutU32(out, 0); // two reserved words
    PutU32(out, offset);
    PutU32(out, InfoHeaderBytes);
    PutI32(out, image.Width);
    PutI32(out, -image.Height); // negative: rows from the top, as the library holds them
    PutU16(out, 1);             // planes
    PutU16(out, 8);             // bits per pixel
    PutU32(out, BiRgb);
    PutU32(out, static_cast<uint32_t>(pixelBytes));
    PutI32(out, 2835); // 72 dpi, only for viewers
    PutI32(out, 2835);
    PutU32(out, 256); // colours used
    PutU32(out, 0);   // colours important: all
    // A BMP colour table entry is stored blue, green, red and then a zero byte.
    for (int i = 0; i < 256; ++i) {
        out.push_back(palette[i].Blue);
        out.push_back(palette[i].Green);
        out.push_back(palette[i].Red);
        out.push_back(0);
    }
    out.insert(out.end(), image.Bits, image.Bits + pixelBytes);
    return out;
}

BmpPixels DecodeBmp(const std::vector<uint8_t> &file, const std::string &label) {
    const uint64_t fileSize = file.size();
    // The 54 bytes demanded here cover every fixed offset read below, the last being the four
    // bytes at 30.
    if (fileSize < FileHeaderBytes + InfoHeaderBytes || file[0] != 'B' || file[1] != 'M')
        Refuse(label, "not a BMP file");
    const uint8_t *p = file.data();
    const uint32_t pixelOffset = GetU32(p + 10);
    // The sum with this size is made in 64 bits, since a value near 2^32 would wrap in 32 bits and
    // pass as small.
    const uint32_t infoSize = GetU32(p + 14);
    // The 40-byte info header, or one of its longer successors whose first 40 bytes agree.
    if (infoSize < InfoHeaderBytes || uint64_t{FileHeaderBytes} + infoSize > fileSize)
        Refuse(label, "BMP info header size " + std::to_string(infoSize) + " is not usable");
    const int32_t width = GetI32(p + 18);
    const int32_t rawHeight = GetI32(p + 22);
    const uint16_t planes = GetU16(p + 26);
    const uint16_t bitCount = GetU16(p + 28);
    const uint32_t compression = GetU32(p + 30);
    if (planes != 1 || bitCount != 8)
        Refuse(label, "BMP must have 8 bits per pixel (has " + std::to_string(bitCount) + ")");
    if (compression != BiRgb)
        Refuse(label, "BMP must be uncompressed");
    // The lowest 32-bit value is refused because it has no positive counterpart, so the negation
    // below would overflow.
    if (width <= 0 || rawHeight == 0 || rawHeight == std::numeric_limits<int32_t>::min())
        Refuse(label, "BMP size " + std::to_string(width) + "x" + std::to_string(rawHeight) +
                          " cannot make an image");
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;
    const int64_t rowBytes = RowBytes(width);
    const int64_t pixelBytes = rowBytes * height; // below 2^62: no overflow
    // The offset is compared with the file size before the subtraction, which is unsigned and
    // would otherwise wrap to a huge remainder.
    if (pixelOffset < FileHeaderBytes + infoSize || pixelOffset > fileSize ||
        static_cast<uint64_t>(pixelBytes) > fileSize - pixelOffset)
        Refuse(label, "BMP pixel data (" + std::to_string(pixelBytes) + " bytes at offset " +
                          std::to_string(pixelOffset) + ") does not fit in the file (" +
                          std::to_string(fileSize) + " bytes)");

    BmpPixels result;
    result.Width = width;
    result.Height = height;
    // The buffer starts uninitialised; both branches below fill all of it.
    result.Bits = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(pixelBytes));
    const uint8_t *source = p + pixelOffset;
    if (topDown) {
        std::memcpy(result.Bits.get(), source, static_cast<size_t>(pixelBytes));
    } else {
        // Bottom-up files hold the last row first: with height 3, row 0 is taken from source row
        // 2, row 1 from 1 and row 2 from 0.
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(result.Bits.get() + row * rowBytes,
                        source + int64_t{height - 1 - row} * rowBytes,
                        static_cast<size_t>(rowBytes));
    }
    return result;
}
