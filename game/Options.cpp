// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/Options.h"

// Holds one options object, built on the first call and shared by every caller.
TGameOptions &GameOptions() {
    static TGameOptions options;
    return options;
}
