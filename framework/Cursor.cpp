// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Cursor.h"

#include "platform/Pointer.h"

// Copies the platform pointer's position into point and returns true on each call.
bool GetCursorPos(TPoint &point) {
    const platform::TPointerPosition position = platform::Pointer().Position();
    point.X = position.X;
    point.Y = position.Y;
    return true;
}
