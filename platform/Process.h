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
// Opens /dev/null on whichever of the standard input, output and error was closed at the
// start (as `2>&-` does), before anything else opens a file: else the next file opened (the X
// connection, say) would take its number, and a line for stderr would land in it.
void KeepStandardStreamsOpen();
// A write past the file size limit (ulimit -f) fails with an error the caller handles, instead
// of the signal that would end the process.
void TakeFileSizeLimitAsWriteError();
// Flushes the standard output; "" when everything written to it arrived, else the system's
// words for what went wrong (a full disk, a closed pipe, an output closed at the start), for a
// line on stderr and exit 1.
std::string StandardOutputError();
} // namespace platform
