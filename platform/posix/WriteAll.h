// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The bytes handed to a file piece by piece until all are written, for the writes that make a
// file whole (a replace, a new file).
#include "platform/File.h"

#include <cstdint>

namespace platform {
// Writes size bytes through write (or TFile::Write without one); the bytes written, fewer on an
// error, which error then holds (EIO where the writer gave no reason).
int64_t WriteAll(TFile &file, const void *data, int64_t size, const TWriteFn &write,
                 TFileError &error);
} // namespace platform
