// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// 8-bit uncompressed BMP files for the images of an unpacked image library.
#include "assets/GameImages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A BMP file of the image, written top-down, its rows exactly the library's rows (padding
// included), with the library palette as its colour table so viewers show the right colours.
std::vector<uint8_t> EncodeBmp(const TGameImageRecord &image, const TPaletteEntry palette[256]);

struct BmpPixels {
    int32_t Width = 0;
    int32_t Height = 0;
    std::unique_ptr<uint8_t[]> Bits; // RowBytes(Width) * Height bytes, rows top to bottom
};

// Takes width, height and pixel rows (padding bytes as they stand) from an 8-bit BI_RGB BMP,
// top-down or bottom-up; the colour table is ignored. Every header field is checked against
// the file's real size before anything is read or allocated. Failures name the file by label.
BmpPixels DecodeBmp(const std::vector<uint8_t> &file, const std::string &label);
