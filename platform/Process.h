// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The running process as the system knows it.
#include <cstdint>
#include <string>

namespace platform {
// The folder of the running executable, with its trailing separator, from the system, never
// from argv[0] or the working directory; "./" when the system does not tell.
std::string ExecutableFolder();
// Processor time (user and system) the process has taken so far, in microseconds.
uint64_t ProcessCpuMicroseconds();
// The process's id: for names that must differ between processes running at once.
int ProcessId();
} // namespace platform
