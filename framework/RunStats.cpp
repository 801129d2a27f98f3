// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/RunStats.h"

#include "platform/Process.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace run_stats {
namespace {
// Microseconds on the clock: the steady one for spans, the wall clock for the mark that other
// programs compare with.
template <class TClock> uint64_t Now() {
    // The steady clock's epoch is unspecified, so its values only mean something as differences;
    // only the wall-clock value can be set against another process's time.
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(TClock::now().time_since_epoch())
            .count());
}

constexpr size_t SpanCount = static_cast<size_t>(Span::Count);
// Indexed by the Span enumerator's value, so Presented's Took[0] to Took[3] rely on the order in
// which Span declares them.
std::array<uint64_t, SpanCount> Took{};
uint64_t NextLineUs = 0;
} // namespace

bool Enabled() {
    // Read once, at the first call, and kept for the run; unset, empty and exactly "0" all mean
    // off.
    static const bool enabled = [] {
        const char *value = std::getenv("VORLAN_STATS");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return enabled;
}

TMeasure::TMeasure(Span span) : FSpan(span) {
    if (Enabled())
        FBeganUs = Now<std::chrono::steady_clock>();
}

TMeasure::~TMeasure() {
    // The cached answer matches the constructor's, so FBeganUs holds a real start here, not its
    // initial 0.
    if (Enabled())
        Took[static_cast<size_t>(FSpan)] += Now<std::chrono::steady_clock>() - FBeganUs;
}

void Renderer(const std::string &name) {
    if (Enabled())
        std::fprintf(stderr, "vorlan-stats: renderer %s\n", name.c_str());
}

void Presented(uint64_t presents, uint64_t committed) {
    if (!Enabled())
        return;
    const uint64_t now = Now<std::chrono::steady_clock>();
    if (presents == 1) {
        std::fprintf(
            stderr,
            "vorlan-stats: start first-present-realtime-us=%llu form-read-us=%llu "
            "surfaces-us=%llu sound-us=%llu audio-again-us=%llu\n",
            static_cast<unsigned long long>(Now<std::chrono::system_clock>()),
            static_cast<unsigned long long>(Took[0]), static_cast<unsigned long long>(Took[1]),
            static_cast<unsigned long long>(Took[2]), static_cast<unsigned long long>(Took[3]));
        // Makes the first frames line due at once, so it follows the start line in this same call.
        NextLineUs = now;
    }
    if (now < NextLineUs)
        return;
    // Steps from the due time, not from now, so lateness does not build up: due at 10.00 s and
    // printed at 10.02 s, the next is due at 11.00 s.
    NextLineUs += 1'000'000;
    std::fprintf(stderr, "vorlan-stats: frames t-us=%llu presents=%llu cpu-us=%llu",
                 static_cast<unsigned long long>(now), static_cast<unsigned long long>(presents),
                 static_cast<unsigned long long>(platform::ProcessCpuMicroseconds()));
    // Where the video counts what reached the compositor (Wayland), that too.
    if (committed > 0)
        std::fprintf(stderr, " committed=%llu", static_cast<unsigned long long>(committed));
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
} // namespace run_stats
