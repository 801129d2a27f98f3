// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Sleeping, as the game's handlers expect of the system: the clock in force is the platform's.
#include "platform/Clock.h"

#include <cstdint>

// Blocks the GUI thread for ms milliseconds.
void Sleep(uint32_t ms);
