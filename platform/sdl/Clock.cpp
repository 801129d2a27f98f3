// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Clock.h"

#include <SDL.h>

namespace platform {
namespace {
class TSdlClock : public TClock {
  public:
    uint64_t NowUs() override {
        static const uint64_t frequency = SDL_GetPerformanceFrequency();
        const uint64_t counter = SDL_GetPerformanceCounter();
        return counter / frequency * 1'000'000 + counter % frequency * 1'000'000 / frequency;
    }
    void SleepUs(uint64_t us) override {
        // SDL_Delay works in whole milliseconds; round to the nearest so pacing averages out.
        SDL_Delay(static_cast<Uint32>((us + 500) / 1000));
    }
    void WaitForEvent(int timeoutMs) override {
        if (!SDL_WasInit(SDL_INIT_EVENTS)) {
            // No event source at all: only the timers can wake us.
            if (timeoutMs > 0)
                SDL_Delay(static_cast<Uint32>(timeoutMs));
            return;
        }
        if (timeoutMs < 0)
            SDL_WaitEvent(nullptr);
        else
            SDL_WaitEventTimeout(nullptr, timeoutMs);
    }
};

TSdlClock realClock;
} // namespace

TClock &RealClock() {
    return realClock;
}
} // namespace platform
