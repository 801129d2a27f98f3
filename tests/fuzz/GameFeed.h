// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Arbitrary bytes as everything the game takes from outside: read as a demo's records (with or
// without its header), each reading the game asks for takes the next record, whatever it holds.
// A record of the kind asked for gives its value; any other leaves the last one standing (the
// clock stands still, the pointer stays, no event waits). Checks in the bytes are passed over:
// nothing is compared. A clock reading before the last one stands still, as the demo player
// has it (demo::ClockNeverBack). Once the records run out, or the run has shown enough frames,
// the application is told to end, and from then on the time passes with every reading and
// sleep, so that every wait of the game ends.
#include "framework/DemoFormat.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Pointer.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class TGameFeed : public platform::TClock,
                  public platform::TPointer,
                  public platform::TEventSource {
  public:
    TGameFeed(const uint8_t *data, size_t size);
    ~TGameFeed() override;
    TGameFeed(const TGameFeed &) = delete;
    TGameFeed &operator=(const TGameFeed &) = delete;

    // Called once when the feed runs dry (or Stop is called).
    std::function<void()> OnDry;
    // Ends the feed early: the run has shown as many frames as it may.
    void Stop();

    uint64_t NowUs() override;
    void SleepUs(uint64_t us) override;
    void WaitForEvent(int) override {}
    uint64_t MsSinceEpoch() override;
    // The presents' pacing is the screen's business, as for a demo timed: it never waits.
    uint64_t PacingNowUs() override { return platform::RealClock().PacingNowUs(); }
    void PacingSleepUs(uint64_t) override {}
    platform::TPointerPosition Position() override;
    bool Poll(platform::TEvent &event) override;

    // The clock as the game last read it.
    uint64_t LastUs() const { return FNowUs; }
    // Presses of a mouse button given to the game so far.
    uint64_t Presses() const { return FPresses; }

  private:
    // The next record that is not a check; false once the feed is dry.
    bool Next(demo_format::TRecord &record);

    demo_format::TDecoder FDecoder;
    bool FDry = false;
    uint64_t FNowUs = 0;
    uint64_t FTimeOfDay = 0;
    platform::TPointerPosition FPointer;
    uint64_t FPresses = 0;
    platform::TClock *FSystemClock;
    platform::TPointer *FSystemPointer;
    platform::TEventSource *FSystemEvents;
};
