// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The target figure: the part of it a shot must meet, where it is placed, and how fast it walks.
#include "game/Playfield.h"

#include <cstdint>

// Head and shoulders, measured from the figure's top-left corner; every edge belongs to it.
inline constexpr int32_t BoxLeft = 15, BoxRight = 60, BoxTop = 0, BoxBottom = 55;

// A new place: any column of the landscape, and a row from the first of PlaceRows on.
inline constexpr int32_t PlaceColumns = LandscapeWidth;
inline constexpr int32_t FirstPlaceRow = 135;
inline constexpr int32_t PlaceRows = 185;

// The step per tick, down and to the right: 1 at first, one more with every fourth hit.
inline int32_t TargetSpeed(int32_t hits) {
    return hits / 4 + 1;
}
