// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The screen and the landscape behind it, twice its width.
#include <cstdint>

inline constexpr int32_t ScreenWidth = 640;
inline constexpr int32_t ScreenHeight = 480;
inline constexpr int32_t LandscapeWidth = 1280;

// The mouse on these columns pushes against a side edge.
inline constexpr int32_t LeftEdgeColumn = 0;
inline constexpr int32_t RightEdgeColumn = ScreenWidth - 1;

// The landscape's offset on the screen: from 0, its left end shown, to its right end shown.
inline constexpr int32_t LeftmostScroll = ScreenWidth - LandscapeWidth;
