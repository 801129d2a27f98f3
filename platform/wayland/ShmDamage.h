// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What a frame of the Wayland present (ShmPresent.h) tells the compositor it changed, in the
// buffer's own pixels: plain arithmetic, apart from the Wayland calls, so that it can be
// checked without a compositor.
#include "platform/PictureFit.h"

#include <cstdint>

namespace platform::wayland {
struct TDamage {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
};

// Output rows y0..y1 of the picture's rectangle, both included, across its whole width.
TDamage BandDamage(const TPictureFit &fit, int32_t y0, int32_t y1);
} // namespace platform::wayland
