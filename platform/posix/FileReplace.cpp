// SPDX-License-Identifier: GPL-2.0-or-later
// A file replaced whole: a full disk never leaves a shortened file behind.
#include "platform/File.h"
#include "platform/posix/WholeWrite.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {
// The temporary file's name: the file's own name, this ending, six letters or digits picked at
// random.
constexpr char TemporaryEnding[] = ".tmp-";
constexpr size_t TemporaryRandom = 6;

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
void RemoveStaleTemporaries(int folder, const std::string &base) {
    const int listing = ::dup(folder);
    if (listing < 0)
        return;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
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

// A handle of ours, closed when it goes.
class THandle {
  public:
    THandle() = default;
    explicit THandle(int handle) : FHandle(handle) {}
    ~THandle() {
        if (FHandle >= 0)
            ::close(FHandle);
    }
    THandle(THandle &&other) noexcept : FHandle(other.FHandle) { other.FHandle = -1; }
    THandle &operator=(THandle &&other) noexcept {
        std::swap(FHandle, other.FHandle);
        return *this;
    }
    THandle(const THandle &) = delete;
    THandle &operator=(const THandle &) = delete;
    int Get() const { return FHandle; }
    bool IsOpen() const { return FHandle >= 0; }

  private:
    int FHandle = -1;
};

// A name split into its folder and its last part ("." for a name without a folder).
struct TSplitName {
    std::string Folder, Base;
};
TSplitName SplitName(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

// As many links as the kernel follows in one path.
constexpr int MaxLinks = 40;

// Where the bytes go: the final folder, opened once, and the file's name in it.
struct TPlace {
    THandle Folder; // O_PATH: good for the *at calls only
    std::string Name;
};

// Follows the path to the folder and name a write lands on, so that a link into a dotfiles
// repository or a synced folder stays a link and its target gets the new bytes (a dangling link
// names the file to be made). Each folder is opened once, by the kernel, and every later call
// goes through that handle: a folder swapped in the meantime cannot move the write. A link at
// the end is first followed by the kernel itself, which judges it by its own rules: where it
// refuses (another user's link in a sticky folder anyone may write, such as /tmp, under
// fs.protected_symlinks), so do we, with its EACCES; a chain of links that does not end is ELOOP.
TFileError FindPlace(const std::string &path, TPlace &place) {
    if (path.empty())
        return TFileError(ENOENT);
    auto [folder, base] = SplitName(path);
    THandle from; // the folder a relative name counts from; none: the working folder
    for (int links = 0;; ++links) {
        THandle opened(::openat(from.IsOpen() ? from.Get() : AT_FDCWD, folder.c_str(),
                                O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!opened.IsOpen())
            return TFileError(errno);
        if (base.empty() || base == "." || base == "..")
            return TFileError(EISDIR);
        struct stat status;
        const bool there = ::fstatat(opened.Get(), base.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
        if (!there && errno != ENOENT)
            return TFileError(errno);
        if (!there || !S_ISLNK(status.st_mode)) {
            place.Folder = std::move(opened);
            place.Name = base;
            return TFileError();
        }
        if (links == MaxLinks)
            return TFileError(ELOOP);
        // The kernel's word on the chain from here: refused, a loop, or fine (a missing
        // target is fine: a dangling link names the file to be made).
        if (THandle judged(::openat(opened.Get(), base.c_str(), O_PATH | O_CLOEXEC));
            !judged.IsOpen() && errno != ENOENT)
            return TFileError(errno);
        char link[PATH_MAX];
        const ssize_t n = ::readlinkat(opened.Get(), base.c_str(), link, sizeof link);
        if (n <= 0)
            return TFileError(n < 0 ? errno : ENOENT);
        if (n >= static_cast<ssize_t>(sizeof link))
            return TFileError(ENAMETOOLONG);
        // A relative link counts from the folder it stands in.
        TSplitName next = SplitName(std::string(link, static_cast<size_t>(n)));
        folder = std::move(next.Folder);
        base = std::move(next.Base);
        from = std::move(opened);
    }
}

// A name for the temporary file: the file's own name, TemporaryEnding, and letters of chance.
std::string TemporaryName(const std::string &base) {
    return base + TemporaryEnding + RandomLetters(TemporaryRandom);
}

// Opens a device or a named pipe to be written in place, never waiting for a reader (as
// TFile::Open does not): with nobody at a pipe's other end, "No such device or address".
int OpenInPlace(const TPlace &place, TFileError &error) {
    const int handle = ::openat(place.Folder.Get(), place.Name.c_str(),
                                O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        error = TFileError(errno);
        return -1;
    }
    const int statusFlags = ::fcntl(handle, F_GETFL);
    if (statusFlags < 0 || ::fcntl(handle, F_SETFL, statusFlags & ~O_NONBLOCK) < 0) {
        error = TFileError(errno);
        ::close(handle);
        return -1;
    }
    return handle;
}

// Whether a plain file that is there gives us the right to write it. Root may write anything
// as far as the kernel goes: a file without a write right for anyone (chmod a-w) is judged by
// its mode bits, as an editor judges it, and stays as the player locked it.
TFileError MayWrite(const TPlace &place, const struct stat &status) {
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return TFileError(EACCES);
    if (::faccessat(place.Folder.Get(), place.Name.c_str(), W_OK, AT_EACCESS) != 0)
        return TFileError(errno);
    return TFileError();
}
} // namespace

TFileError ReplaceFile(const std::string &linkedPath, const void *data, int64_t size,
                       const TWriteFn &write) {
    TPlace place;
    if (const TFileError error = FindPlace(linkedPath, place))
        return error;
    const int folder = place.Folder.Get();
    struct stat status;
    const bool there = ::fstatat(folder, place.Name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (!there && errno != ENOENT)
        return TFileError(errno);
    if (there && S_ISDIR(status.st_mode))
        return TFileError(EISDIR);
    // Something other than a plain file stands there (a device such as /dev/null, a named
    // pipe): it is written in place, as it is meant to be; never replaced by a plain file.
    if (there && !S_ISREG(status.st_mode)) {
        TFileError error;
        TFile file(OpenInPlace(place, error));
        if (!file.IsOpen())
            return error;
        WriteAll(file, data, size, write, error);
        const TFileError closed = file.Close();
        return error ? error : closed;
    }
    // A file the player locked (chmod a-w) is theirs: it is not replaced behind their back.
    if (there)
        if (const TFileError refused = MayWrite(place, status))
            return refused;
    // The folder once more, readable this time: listed for stale temporaries, and synced after
    // the rename. A folder we may write but not read does without both.
    const THandle listed(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listed.IsOpen())
        RemoveStaleTemporaries(listed.Get(), place.Name);
    // Private while it is written when it replaces a file (which may be private). A new file
    // gets the rights any new file gets, from the kernel: the umask (or the folder's default
    // ACL) is never read or changed here, while other threads make files of their own.
    std::string temp;
    int handle = -1;
    for (int tries = 0; handle < 0 && tries < 100; ++tries) {
        temp = TemporaryName(place.Name);
        handle =
            ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     there ? S_IRUSR | S_IWUSR : 0666);
        if (handle < 0 && errno != EEXIST)
            return TFileError(errno);
    }
    if (handle < 0)
        return TFileError(EEXIST);
    // Held until the rename: the file is in use, not left behind.
    ::flock(handle, LOCK_EX | LOCK_NB);
    TFile file(handle);
    const auto giveUp = [&](TFileError error) {
        file.Close();
        ::unlinkat(folder, temp.c_str(), 0);
        return error;
    };
    TFileError error;
    WriteAll(file, data, size, write, error);
    if (error)
        return giveUp(error);
    // The rights the file had: a player may have made it private, or readable to all.
    if (there && ::fchmod(handle, status.st_mode & 0777) != 0)
        return giveUp(TFileError(errno));
    if (const TFileError synced = file.Sync())
        return giveUp(synced);
    // Renamed while still open, so the lock holds until the file has its real name. The bytes
    // are on the disk already: the close that follows has nothing left to fail on.
    if (::renameat(folder, temp.c_str(), folder, place.Name.c_str()) != 0)
        return giveUp(TFileError(errno));
    // The new name on the disk too, so that a crash from here on finds the new file. The file
    // is replaced either way: what the folder's sync says changes nothing for the caller.
    if (listed.IsOpen())
        ::fsync(listed.Get());
    file.Close();
    return TFileError();
}

} // namespace platform
