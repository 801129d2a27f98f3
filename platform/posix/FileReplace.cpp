// SPDX-License-Identifier: GPL-2.0-or-later
// A file replaced whole: a full disk never leaves a shortened file behind.
#include "platform/File.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// The temporary file's name: the file's own name, this ending, six characters mkstemp picks.
constexpr char TemporaryEnding[] = ".tmp-";
constexpr size_t TemporaryRandom = 6;

int64_t WriteAll(TFile &file, const void *data, int64_t size, const TWriteFn &write,
                 TFileError &error) {
    const auto *bytes = static_cast<const uint8_t *>(data);
    int64_t done = 0;
    while (done < size) {
        error = TFileError();
        const int64_t n = write ? write(file, bytes + done, size - done, error)
                                : file.Write(bytes + done, size - done, error);
        if (n <= 0) {
            if (!error)
                error = TFileError(EIO);
            break;
        }
        done += n;
    }
    return done;
}

bool IsTemporaryOf(const std::string &entry, const std::string &base) {
    const std::string head = base + TemporaryEnding;
    if (entry.size() != head.size() + TemporaryRandom || entry.compare(0, head.size(), head) != 0)
        return false;
    for (size_t i = head.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Temporary files of this name that a write killed on its way (a crash, kill -9, a file size
// limit) left behind. A write in progress holds a lock on its temporary file, and the lock
// goes with its process: only a plain file of ours that nobody holds is removed.
void RemoveStaleTemporaries(const std::string &path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirHandle = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, base))
            continue;
        const int handle =
            ::openat(dirHandle, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0)
            continue;
        struct stat opened, named;
        if (::fstat(handle, &opened) == 0 && S_ISREG(opened.st_mode) &&
            opened.st_uid == ::geteuid() && ::flock(handle, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirHandle, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dirHandle, entry->d_name, 0);
        ::close(handle);
    }
    ::closedir(dir);
}

// The path a write lands on once symbolic links are followed, so that a link into a dotfiles
// repository or a synced folder stays a link and its target gets the new bytes. A dangling
// link names the file to be made. False (ELOOP) for a chain of links that does not end.
bool FollowLinks(const std::string &path, std::string &target, TFileError &error) {
    target = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status;
        if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
        if (n <= 0)
            return true;
        std::string next(link, static_cast<size_t>(n));
        const size_t slash = target.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next = target.substr(0, slash + 1) + next;
        target = next;
    }
    error = TFileError(ELOOP);
    return false;
}

// Something other than a plain file stands at the path (a device such as /dev/null, a named
// pipe): it is written in place, as it is meant to be; never replaced by a plain file.
TFileError WriteInPlace(const std::string &path, const void *data, int64_t size,
                        const TWriteFn &write) {
    TFileError error;
    TFile file = TFile::Open(path, TFileAccess::Write, error);
    if (!file.IsOpen())
        return error;
    WriteAll(file, data, size, write, error);
    const TFileError closed = file.Close();
    return error ? error : closed;
}
} // namespace

TFileError ReplaceFile(const std::string &linkedPath, const void *data, int64_t size,
                       const TWriteFn &write) {
    struct stat status;
    const bool there = ::stat(linkedPath.c_str(), &status) == 0;
    if (there && !S_ISREG(status.st_mode))
        return S_ISDIR(status.st_mode) ? TFileError(EISDIR)
                                       : WriteInPlace(linkedPath, data, size, write);
    std::string path;
    if (TFileError error; !FollowLinks(linkedPath, path, error))
        return error;
    RemoveStaleTemporaries(path);
    std::string temp = path + TemporaryEnding + std::string(TemporaryRandom, 'X');
    const int handle = ::mkstemp(temp.data());
    if (handle < 0)
        return TFileError(errno);
    // Held until the rename: the file is in use, not left behind.
    ::flock(handle, LOCK_EX | LOCK_NB);
    TFile file(handle);
    const auto giveUp = [&](TFileError error) {
        file.Close();
        ::unlink(temp.c_str());
        return error;
    };
    TFileError error;
    WriteAll(file, data, size, write, error);
    if (error)
        return giveUp(error);
    // The temporary file is made private; give it the rights the file had (a player may have
    // made it private too), or those any new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(handle, there ? status.st_mode & 0777 : 0666 & ~mask);
    if (const TFileError synced = file.Sync())
        return giveUp(synced);
    // Renamed while still open, so the lock holds until the file has its real name. The bytes
    // are on the disk already: the close that follows has nothing left to fail on.
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        return giveUp(TFileError(errno));
    file.Close();
    return TFileError();
}

} // namespace platform
