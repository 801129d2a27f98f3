// SPDX-License-Identifier: GPL-2.0-or-later
// The build without a display has no pads: what the game makes of their inputs is kept by none.
#include "platform/Gamepad.h"

namespace platform {
void SetPadMeanings(const TPadMeanings &) {}
} // namespace platform
