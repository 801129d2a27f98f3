/*
 * Measures a run and reports it on stderr when the environment asks for it. Begin and End add up
 * the time spent in each span, and Presented, called with the running count of presents, prints
 * those sums at the first one. From then on it prints a line about once a second with the count
 * and the processor time used. The totals are plain globals without a lock.
 */
#include "pack/display/RunStats.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>

namespace run_stats {
namespace {
uint64_t Now(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000u +
           static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

uint64_t CpuUs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto us = [](const timeval &t) {
        return static_cast<uint64_t>(t.tv_sec) * 1'000'000u + static_cast<uint64_t>(t.tv_usec);
    };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

constexpr size_t SpanCount = static_cast<size_t>(Span::Count);
std::array<uint64_t, SpanCount> Began{};
std::array<uint64_t, SpanCount> Took{};
uint64_t NextLineUs = 0;
} // namespace

bool Enabled() {
    // Read once, at the first call. Unset, empty or exactly "0" means off; any other text, even
    // "00", means on.
    static const bool enabled = [] {
        const char *value = std::getenv("VORLAN_STATS");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return enabled;
}

void Begin(Span span) {
    if (Enabled())
        Began[static_cast<size_t>(span)] = Now(CLOCK_MONOTONIC);
}

void End(Span span) {
    // Adds rather than sets, so repeated spans sum up; each End needs its own Begin, which
    // overwrites the start.
    if (Enabled())
        Took[static_cast<size_t>(span)] += Now(CLOCK_MONOTONIC) - Began[static_cast<size_t>(span)];
}

void Presented(uint64_t presents) {
    if (!Enabled())
        return;
    const uint64_t now = Now(CLOCK_MONOTONIC);
    if (presents == 1) {
        // The sums are picked by number, so the order of Span's values must match these labels.
        std::fprintf(
            stderr,
            "vorlan-stats: start first-present-realtime-us=%llu form-read-us=%llu "
            "surfaces-us=%llu sound-us=%llu audio-again-us=%llu\n",
            static_cast<unsigned long long>(Now(CLOCK_REALTIME)),
            static_cast<unsigned long long>(Took[0]), static_cast<unsigned long long>(Took[1]),
            static_cast<unsigned long long>(Took[2]), static_cast<unsigned long long>(Took[3]));
        NextLineUs = now;
    }
    if (now < NextLineUs)
        return;
    // Steps from the last due time, not from now, so the lines do not drift. After a stall, due at
    // 10 s and now 13.5 s, the next four presents each print one.
    NextLineUs += 1'000'000;
    std::fprintf(stderr, "vorlan-stats: frames t-us=%llu presents=%llu cpu-us=%llu\n",
                 static_cast<unsigned long long>(now), static_cast<unsigned long long>(presents),
                 static_cast<unsigned long long>(CpuUs()));
    std::fflush(stderr);
}
} // namespace run_stats
