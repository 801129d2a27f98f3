// SPDX-License-Identifier: GPL-2.0-or-later
// Which clock the program reads: the machine's own (RealClock, the implementation's), or one a
// demo or a test puts in its place.
#include "platform/Clock.h"

namespace platform {
namespace {
TClock *current = nullptr;
} // namespace

TClock &Clock() {
    return current ? *current : RealClock();
}

void SetClock(TClock *clock) {
    current = clock;
}
} // namespace platform
