// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Focus.h"

#include <atomic>

namespace platform {
namespace {
// Read by the audio thread's mix, written by the GUI thread.
std::atomic<bool> focused{true};
} // namespace

bool AppFocused() {
    return focused.load(std::memory_order_relaxed);
}

void SetAppFocused(bool value) {
    focused.store(value, std::memory_order_relaxed);
}
} // namespace platform
