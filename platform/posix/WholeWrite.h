// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the writes that make a file whole (a replace, a new file) share: the bytes handed to the
// file piece by piece, and the letters of chance in a temporary file's name.
#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {
// Writes size bytes through write (or TFile::Write without one); the bytes written, fewer on an
// error, which error then holds (EIO where the writer gave no reason).
int64_t WriteAll(TFile &file, const void *data, int64_t size, const TWriteFn &write,
                 TFileError &error);

// count letters or digits picked at random, for a temporary name made with O_EXCL (a name
// taken already is simply tried again).
std::string RandomLetters(size_t count);
} // namespace platform
