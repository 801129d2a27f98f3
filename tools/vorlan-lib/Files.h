// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Whole-file reading, safe replacement of output files, and the small text helpers the
// commands share.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The biggest input file we agree to read whole (a BMP, a WAV or library.txt). The library
// streams hold 32-bit sizes, so nothing sensible is larger.
inline constexpr int64_t MaxInputFileBytes = int64_t{1} << 30;

// Reads a whole file; a missing or unreadable file raises the framework's open error.
std::vector<uint8_t> ReadWholeFile(const std::string &path);

// Writes bytes to a temporary file beside path and renames it over path only after the write
// and the close succeeded, so a failure never leaves a half-written file under the real name
// (platform::ReplaceFile: a device at path is written in place, never replaced by a file).
void ReplaceFile(const std::string &path, const std::vector<uint8_t> &bytes);

// Raises Exception when out is one of the files a command reads (the same file by device and
// inode, after links; "-" is the standard input): written over, the input would be gone. A
// missing out is none of them.
void RefuseOutputOverInputs(const std::string &out, const std::vector<std::string> &inputs);

// "abc" -> true when the path ends in ".abc" in any letter case.
bool HasExtension(const std::string &path, const std::string &extension);

// Lower-case hex of the bytes, two digits each.
std::string ToHex(const uint8_t *bytes, size_t count);
// Parses exactly 2 * count lower-case hex digits; false on anything else.
bool FromHex(const std::string &text, uint8_t *bytes, size_t count);

// Bytes shown safely: printable ASCII as is, everything else (and the quote and backslash,
// so the result reads back unambiguously) as \xNN.
std::string Escaped(const uint8_t *bytes, size_t count);

// The characters of a 12-byte name field: the length byte, clipped to the 11 bytes that follow.
std::string NameText(const uint8_t name[12]);
