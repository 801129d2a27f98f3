#pragma once
// The target figure: the part of it a shot must meet, and the area it walks in.
#include <cstdint>

// Head and shoulders, measured from the figure's top-left corner; every edge belongs to it.
inline constexpr int32_t BoxLeft = 15, BoxRight = 60, BoxTop = 0, BoxBottom = 55;

inline constexpr int32_t LandscapeWidth = 1280;
inline constexpr int32_t ScreenHeight = 480;
