// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What a fuzz target does when one of its checks fails: name the check and stop the way a crash
// does, so libFuzzer keeps the input and the replay run of the normal tests fails on it.
#include <cstdio>
#include <cstdlib>

inline void Require(bool holds, const char *what) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
