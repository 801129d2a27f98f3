// SPDX-License-Identifier: GPL-2.0-or-later
// The platform's clock, events and error box in the build without system libraries
// (VORLAN_CORE_ONLY, cmake/Core.cmake): the system's steady clock, no event source at all, and
// an error box that is a line on stderr. What that build's programs link of the framework's
// loop is never started there; the tools only need it to link.
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/Events.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

namespace platform {
namespace {
class TSteadyClock : public TClock {
  public:
    uint64_t NowUs() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    }
    void SleepUs(uint64_t us) override {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
    // No event ever comes: only the timers can wake the loop.
    void WaitForEvent(int timeoutMs) override {
        if (timeoutMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    }
};

TSteadyClock realClock;
} // namespace

TClock &RealClock() {
    return realClock;
}

void ShowErrorBox(const std::string &title, const std::string &text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

bool StartEvents(std::string &error) {
    error = "this build has no display";
    return false;
}

bool EventsStarted() {
    return false;
}

void StopEvents() {}

bool PollEvent(TEvent &) {
    return false;
}
} // namespace platform
