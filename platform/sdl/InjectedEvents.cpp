// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/InjectedEvents.h"

#include <deque>
#include <mutex>

namespace platform::sdl {
namespace {
// A test may put input in from a thread of its own while the game reads it.
std::mutex gMutex;
std::deque<SDL_Event> gEvents;
} // namespace

void InjectEvent(const SDL_Event &event) {
    const std::lock_guard lock(gMutex);
    gEvents.push_back(event);
}

bool TakeInjectedEvent(SDL_Event &event) {
    const std::lock_guard lock(gMutex);
    if (gEvents.empty())
        return false;
    event = gEvents.front();
    gEvents.pop_front();
    return true;
}

void ClearInjectedEvents() {
    const std::lock_guard lock(gMutex);
    gEvents.clear();
}
} // namespace platform::sdl
