// SPDX-License-Identifier: GPL-2.0-or-later
#include "Files.h"

#include "framework/Exception.h"
#include "framework/Stream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::vector<uint8_t> ReadWholeFile(const std::string &path) {
    TFileStream file(path, TFileMode::fmOpenRead);
    const int64_t size = file.Size();
    if (size < 0 || size > MaxInputFileBytes)
        throw Exception("\"" + path + "\" is too large to be read (" + std::to_string(size) +
                        " bytes)");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.ReadBuffer(bytes.data(), size);
    return bytes;
}

namespace {
// Closes the descriptor and removes the temporary file unless the rename has happened.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string &target) : FName(target + ".tmp-XXXXXX") {
        FHandle = ::mkstemp(FName.data());
        if (FHandle < 0)
            throw Exception("Cannot create file \"" + FName + "\". " + std::strerror(errno));
        // mkstemp makes the file private; give it the permissions a plain new file would get.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(FHandle, 0666 & ~mask);
    }
    ~TemporaryFile() {
        if (FHandle >= 0)
            ::close(FHandle);
        if (!FKept)
            ::unlink(FName.c_str());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    void Write(const std::vector<uint8_t> &bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(FHandle, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                Fail("Cannot write file");
            done += static_cast<size_t>(n);
        }
        if (::fsync(FHandle) != 0)
            Fail("Cannot write file");
        const int handle = FHandle;
        FHandle = -1;
        if (::close(handle) != 0)
            Fail("Cannot write file");
    }

    void RenameTo(const std::string &target) {
        if (::rename(FName.c_str(), target.c_str()) != 0)
            throw Exception("Cannot replace file \"" + target + "\". " + std::strerror(errno));
        FKept = true;
    }

  private:
    [[noreturn]] void Fail(const char *what) {
        throw Exception(std::string(what) + " \"" + FName + "\". " + std::strerror(errno));
    }

    std::string FName;
    int FHandle = -1;
    bool FKept = false;
};
} // namespace

void ReplaceFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    TemporaryFile temporary(path);
    temporary.Write(bytes);
    temporary.RenameTo(path);
}

bool HasExtension(const std::string &path, const std::string &extension) {
    if (path.size() < extension.size() + 1)
        return false;
    const size_t dot = path.size() - extension.size() - 1;
    if (path[dot] != '.')
        return false;
    for (size_t i = 0; i < extension.size(); ++i) {
        char c = path[dot + 1 + i];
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
    if (text.size() != count * 2)
        return false;
    for (size_t i = 0; i < count; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

std::string Escaped(const uint8_t *bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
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
    const size_t length = name[0] > 11 ? 11 : name[0];
    return Escaped(name + 1, length);
}
