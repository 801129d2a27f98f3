// SPDX-License-Identifier: GPL-2.0-or-later
// A new file that is whole or not there, and a small plain file read without waiting.
#include "platform/File.h"
#include "platform/posix/WholeWrite.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// Moves from to to, refused when to is there already (EEXIST). Where the file system cannot
// rename that way, a second link is made to the file and the first one taken away: link()
// never replaces a name either.
int MoveToNewName(const std::string &from, const std::string &to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}
} // namespace

TFileError WriteNewFile(const std::string &folder,
                        const std::function<std::string(int32_t attempt)> &name, int32_t attempts,
                        const void *data, int64_t size, std::string &path, const TWriteFn &write) {
    path.clear();
    if (attempts < 1)
        return TFileError(EEXIST);
    const std::string first = name(1);
    // Hidden, and ending in letters of chance rather than the file's own ending: nobody looking
    // for pictures takes a temporary that a kill left for one.
    std::string temporary;
    TFile file;
    TFileError error;
    for (int tries = 0; tries < 100; ++tries) {
        temporary = folder + "/." + first + "." + RandomLetters(6);
        file = TFile::Open(temporary, TFileAccess::CreateNew, error);
        if (!error.AlreadyExists())
            break;
    }
    if (!file.IsOpen())
        return error ? error : TFileError(EEXIST);
    if (WriteAll(file, data, size, write, error) != size || (error = file.Sync()) ||
        (error = file.Close())) {
        ::unlink(temporary.c_str());
        return error ? error : TFileError(EIO);
    }
    for (int32_t attempt = 1; attempt <= attempts; ++attempt) {
        const std::string candidate = folder + "/" + (attempt == 1 ? first : name(attempt));
        const int code = MoveToNewName(temporary, candidate);
        if (code == EEXIST)
            continue;
        if (code != 0) {
            ::unlink(temporary.c_str());
            return TFileError(code);
        }
        path = candidate;
        return TFileError();
    }
    ::unlink(temporary.c_str());
    return TFileError(EEXIST);
}

bool ReadPlainFile(const std::string &path, int64_t limit, std::string &text, TFileError &error) {
    text.clear();
    // Non-blocking from the open on, and so it stays: a pipe or a device never gets as far as a
    // read, and a plain file's reads never wait on that flag anyway.
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (handle < 0) {
        error = TFileError(errno);
        return false;
    }
    struct stat status = {};
    const bool looked = ::fstat(handle, &status) == 0;
    if (!looked || !S_ISREG(status.st_mode)) {
        error = TFileError(!looked ? errno : S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
        ::close(handle);
        return false;
    }
    char buffer[4096];
    while (static_cast<int64_t>(text.size()) < limit) {
        const ssize_t n = ::read(handle, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    if (static_cast<int64_t>(text.size()) > limit)
        text.resize(static_cast<size_t>(limit));
    ::close(handle);
    error = TFileError();
    return true;
}

} // namespace platform
