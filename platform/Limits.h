// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The limits the process was started under (ulimit -v, ulimit -u), and what the game does to
// stay inside them where the libraries it uses would not.
#include <cstdint>

namespace platform {
// The most address space the process may have (ulimit -v), in bytes; -1 without a limit.
int64_t AddressSpaceLimit();
// What the limit leaves beyond what the process has mapped now, in bytes; -1 without a limit.
int64_t AddressSpaceLeft();

// Whether making threads may fail: an address space limit, or a limit on processes that counts
// (not for root, whom the system lets past it). Libraries then get no threads of their own.
bool ThreadsAreScarce();

// Asks OpenMP (loaded with the synthesizer, which reads its soundfonts' samples in parallel) for
// no more threads than the calling thread itself: libgomp ends the process when it cannot make
// the threads it planned. Nothing where OpenMP is not loaded.
void KeepOpenMpOnThisThread();
} // namespace platform
