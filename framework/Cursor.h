// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The mouse cursor's position in screen pixels, as the system tells it.
#include <cstdint>

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
};

bool GetCursorPos(TPoint &point);
