// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A picture of 8-bit palette indices with its palette, as the bytes of an indexed PNG file
// (libpng does the writing).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The picture as it was on the screen: its pixels (Width x Height, one byte each, rows one
// after another) and the 256 colours shown with them (0x00RRGGBB).
struct TIndexedPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;
    std::array<uint32_t, 256> Colours{};
};

// The PNG file's bytes: 8 bits per pixel, a palette of all 256 colours. Empty, with libpng's
// reason in error, when it cannot be made.
std::vector<uint8_t> EncodeIndexedPng(const TIndexedPicture &picture, std::string &error);
