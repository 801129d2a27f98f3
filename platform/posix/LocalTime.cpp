// SPDX-License-Identifier: GPL-2.0-or-later
// The wall clock's date and time in the local time zone.
#include "platform/Clock.h"

#include <cstdint>
#include <time.h>

namespace platform {
TLocalTime LocalTimeNow() {
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm local = {};
    ::localtime_r(&now.tv_sec, &local);
    TLocalTime t;
    t.Year = local.tm_year + 1900;
    t.Month = local.tm_mon + 1;
    t.Day = local.tm_mday;
    t.Hour = local.tm_hour;
    t.Minute = local.tm_min;
    t.Second = local.tm_sec;
    t.Millisecond = static_cast<int32_t>(now.tv_nsec / 1'000'000);
    return t;
}
} // namespace platform
