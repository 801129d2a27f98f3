// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Figures for measuring the game from outside (bench/measure.sh), off unless the environment
// has VORLAN_STATS=1. Then stderr gets one line at the first present with the start-up marks,
// and one line a second after that with the presents so far and the process's CPU time:
//   vorlan-stats: start first-present-realtime-us=... form-read-us=... surfaces-us=... sound-us=...
//                 audio-again-us=...
//   vorlan-stats: frames t-us=... presents=... cpu-us=...
#include <cstdint>
#include <string>

namespace run_stats {
bool Enabled();
// Start-up spans, in microseconds; each is printed with the start line.
enum class Span { FormRead, Surfaces, SoundStart, AudioAgain, Count };

// Measures one span for as long as it lives; what a span took adds up over its measures.
class TMeasure {
  public:
    explicit TMeasure(Span span);
    ~TMeasure();
    TMeasure(const TMeasure &) = delete;
    TMeasure &operator=(const TMeasure &) = delete;

  private:
    Span FSpan;
    uint64_t FBeganUs = 0;
};

// The line "vorlan-stats: renderer NAME": how the pictures reach the screen.
void Renderer(const std::string &name);

// Called after every present with the number of presents so far, and of the pictures that
// reached the compositor where the video counts them (0: it does not).
void Presented(uint64_t presents, uint64_t committed = 0);
} // namespace run_stats
