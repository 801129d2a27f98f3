// SPDX-License-Identifier: GPL-2.0-or-later
#include "Files.h"

#include "framework/Exception.h"
#include "framework/Stream.h"
#include "platform/File.h"

#include <filesystem>
#include <new>
#include <system_error>

// Moves whole files between disk and memory and turns bytes into text and back. The functions keep
// no state. Size limits are checked before memory is taken, and failures reach the caller as
// Exception with the path in the text. The hex pair is strict both ways, so what ToHex writes
// FromHex reads back.
std::vector<uint8_t> ReadWholeFile(const std::string &path) {
    TFileStream file(path, TFileMode::fmOpenRead);
    // A pipe or a socket has no size to check first, and may never end.
    if (file.Remaining() < 0)
        throw Exception("\"" + path + "\" is not a file that can be read whole");
    const int64_t size = file.Size();
    if (size < 0 || size > MaxInputFileBytes)
        throw Exception("\"" + path + "\" is too large to be read (" + std::to_string(size) +
                        " bytes)");
    // The checks above throw outside this block, so their messages, which name the path already,
    // do not get it a second time.
    try {
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        file.ReadBuffer(bytes.data(), size);
        return bytes;
    } catch (const std::bad_alloc &) {
        throw Exception(path + ": too large to be read into memory");
    } catch (const Exception &e) {
        throw Exception(path + ": " + e.what());
    }
}

void ReplaceFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    const platform::TFileError error =
        platform::ReplaceFile(path, bytes.data(), static_cast<int64_t>(bytes.size()));
    if (error)
        throw Exception("Cannot write file \"" + path + "\". " + error.Text());
}

void RefuseOutputOverInputs(const std::string &out, const std::vector<std::string> &inputs) {
    // "-" is compared through /dev/stdin, so an output that is the very file redirected to
    // standard input is refused too.
    for (const std::string &input : inputs) {
        std::error_code error; // a file that is not there is no input's
        if (std::filesystem::equivalent(out, input == "-" ? "/dev/stdin" : input, error))
            throw Exception("\"" + out + "\" would write over the input \"" + input + "\"");
    }
}

bool HasExtension(const std::string &path, const std::string &extension) {
    // Room for the dot and the extension is needed first: the unsigned subtraction below would
    // wrap round on a shorter path.
    if (path.size() < extension.size() + 1)
        return false;
    // For "a.iml" and "iml" this is 5 - 3 - 1 = 1, the index of the dot.
    const size_t dot = path.size() - extension.size() - 1;
    if (path[dot] != '.')
        return false;
    for (size_t i = 0; i < extension.size(); ++i) {
        char c = path[dot + 1 + i];
        // Only the path's letters are lowered, so extension must be passed in lower case to match.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i])
            return false;
    }
    return true;
}

std::string ToHex(const uint8_t *bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

bool FromHex(const std::string &text, uint8_t *bytes, size_t count) {
    // The exact length keeps both digit lookups below inside the text.
    if (text.size() != count * 2)
        return false;
    for (size_t i = 0; i < count; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        // Bytes before the bad digit are already stored, so the buffer is not to be used after
        // false.
        if (high < 0 || low < 0)
            return false;
        // "1f" gives 1 * 16 + 15 = 31.
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

std::string Escaped(const uint8_t *bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        // A space stays as it is, while a line feed becomes \x0a.
        if (b >= 0x20 && b < 0x7f && b != '"' && b != '\\') {
            text += static_cast<char>(b);
        } else {
            text += "\\x";
            text += digits[b >> 4];
            text += digits[b & 15];
        }
    }
    return text;
}

std::string NameText(const uint8_t name[12]) {
    // A length byte of 200 gives 11, so the read stays within the 12 bytes.
    const size_t length = name[0] > 11 ? 11 : name[0];
    return Escaped(name + 1, length);
}
