#pragma once
// What pictures are drawn onto: colours as the framework writes them and a block of 8-bit
// palette indexes in memory.
#include <cstdint>

// Colours as the framework writes them: 0x00BBGGRR.
using TColor = uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clRed = 0x0000FF;

struct TPixels {
    uint8_t *Bits;
    int32_t Width;
    int32_t Height;
    int32_t Pitch; // bytes from one row to the next
};
