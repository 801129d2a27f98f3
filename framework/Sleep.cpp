// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Sleep.h"

// Hands the wait in milliseconds to the clock that platform::Clock() returns.
void Sleep(uint32_t ms) {
    platform::Clock().SleepMs(ms);
}
