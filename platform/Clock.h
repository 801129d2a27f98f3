// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Time as the loop, the timers, the pacing of presents and the fades see it. The real clock runs
// on the system's counters; tests put in a clock whose sleeps and waits pass at once.
#include <chrono>
#include <cstdint>

namespace platform {
class TClock {
  public:
    virtual ~TClock() = default;
    virtual uint64_t NowUs() = 0;
    uint64_t NowMs() { return NowUs() / 1000; }
    // Blocks the calling (GUI) thread.
    virtual void SleepUs(uint64_t us) = 0;
    void SleepMs(uint32_t ms) { SleepUs(uint64_t{ms} * 1000); }
    // Blocks until an input event is waiting or timeoutMs has passed; a negative timeout waits
    // for the next event however long it takes.
    virtual void WaitForEvent(int timeoutMs) = 0;
    // The time of day, in milliseconds since 1970 (what seeds the game's random numbers).
    virtual uint64_t MsSinceEpoch() {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    // The time and the sleeps of the presents' pacing: the screen's business, not the game's. A
    // demo keeps what the game saw, so its clocks answer these from the real time (or skip the
    // sleeps when playing a demo as fast as it goes).
    virtual uint64_t PacingNowUs() { return NowUs(); }
    virtual void PacingSleepUs(uint64_t us) { SleepUs(us); }
};

// The date and time here, by the wall clock, for names of files (screenshots). Never the game's:
// a demo does not keep it.
struct TLocalTime {
    int32_t Year = 0;
    int32_t Month = 0; // 1 .. 12
    int32_t Day = 0;   // 1 .. 31
    int32_t Hour = 0;
    int32_t Minute = 0;
    int32_t Second = 0;
    int32_t Millisecond = 0;
};
TLocalTime LocalTimeNow();

// The clock in force; SetClock(nullptr) brings the real one back.
TClock &Clock();
void SetClock(TClock *clock);
// The system's clock, whichever is in force.
TClock &RealClock();

// A clock for tests: time moves only when someone sleeps or waits, and then at once.
class TManualClock : public TClock {
  public:
    uint64_t NowUs() override { return FNowUs; }
    void SleepUs(uint64_t us) override {
        FNowUs += us;
        FSleptUs += us;
    }
    // Nothing outside the test makes events, so waiting means: the time passes.
    void WaitForEvent(int timeoutMs) override {
        ++FWaits;
        if (timeoutMs > 0)
            FNowUs += uint64_t(timeoutMs) * 1000;
    }
    void Advance(uint64_t ms) { FNowUs += ms * 1000; }
    uint64_t SleptUs() const { return FSleptUs; }
    int Waits() const { return FWaits; }

  private:
    uint64_t FNowUs = 1'000'000;
    uint64_t FSleptUs = 0;
    int FWaits = 0;
};
} // namespace platform
