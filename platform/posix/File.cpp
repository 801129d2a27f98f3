// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/File.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

TFileError::TKind TFileError::Kind() const {
    switch (FCode) {
    case 0:
        return TKind::None;
    case EACCES:
    case EPERM:
    case EROFS:
        return TKind::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // the file size limit: as full as the disk, for this process
        return TKind::NoSpace;
    default:
        return TKind::Other;
    }
}

bool TFileError::AlreadyExists() const {
    return FCode == EEXIST;
}

std::string TFileError::Text() const {
    return std::strerror(FCode);
}

TFile TFile::Open(const std::string &path, TFileAccess access, TFileError &error) {
    int flags = O_RDONLY;
    switch (access) {
    case TFileAccess::Read:
        flags = O_RDONLY;
        break;
    case TFileAccess::Write:
        flags = O_WRONLY;
        break;
    case TFileAccess::ReadWrite:
        flags = O_RDWR;
        break;
    case TFileAccess::Create:
        flags = O_RDWR | O_CREAT | O_TRUNC;
        break;
    case TFileAccess::CreateNew:
        flags = O_RDWR | O_CREAT | O_EXCL;
        break;
    }
    // Opened without waiting: a named pipe with nobody at its other end would hold open()
    // for ever (reading, it then gives an empty file; writing, "No such device or address").
    // Once open, reads and writes wait as usual.
    int handle = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (handle < 0) {
        error = TFileError(errno);
        return TFile();
    }
    // A folder opens for reading here, and would then fail as a short read; it is no file.
    struct stat status;
    if (::fstat(handle, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(handle);
        error = TFileError(EISDIR);
        return TFile();
    }
    // A named pipe to be written is opened for writing only: opened for reading too, it would
    // be its own reader, and with nobody at the other end the writes would go unheard and
    // block for good once its buffer is full. Without a reader this says so at once (ENXIO).
    if (access == TFileAccess::Create && S_ISFIFO(status.st_mode)) {
        ::close(handle);
        handle = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (handle < 0) {
            error = TFileError(errno);
            return TFile();
        }
    }
    const int statusFlags = ::fcntl(handle, F_GETFL);
    if (statusFlags < 0 || ::fcntl(handle, F_SETFL, statusFlags & ~O_NONBLOCK) < 0) {
        error = TFileError(errno);
        ::close(handle);
        return TFile();
    }
    error = TFileError();
    return TFile(handle);
}

void RemoveFile(const std::string &path) {
    ::unlink(path.c_str());
}

bool IsRegularFile(const std::string &path, TFileError &error) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        error = TFileError(errno);
        return false;
    }
    error = TFileError();
    return S_ISREG(status.st_mode);
}

TFile::~TFile() {
    if (FHandle >= 0)
        ::close(FHandle);
}

TFile::TFile(TFile &&other) noexcept : FHandle(other.FHandle) {
    other.FHandle = -1;
}

TFile &TFile::operator=(TFile &&other) noexcept {
    if (this != &other) {
        if (FHandle >= 0)
            ::close(FHandle);
        FHandle = other.FHandle;
        other.FHandle = -1;
    }
    return *this;
}

int64_t TFile::Read(void *buffer, int64_t count) {
    int64_t done = 0;
    auto *out = static_cast<uint8_t *>(buffer);
    while (done < count) {
        const ssize_t n = ::read(FHandle, out + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFile::Write(const void *data, int64_t count, TFileError &error) {
    int64_t done = 0;
    const auto *in = static_cast<const uint8_t *>(data);
    while (done < count) {
        const ssize_t n = ::write(FHandle, in + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that moves nothing and says nothing is an I/O error all the same.
            error = TFileError(n < 0 ? errno : EIO);
            break;
        }
        done += n;
    }
    return done;
}

int64_t TFile::Seek(int64_t offset, TSeekFrom from) {
    int whence = SEEK_SET;
    if (from == TSeekFrom::Current)
        whence = SEEK_CUR;
    else if (from == TSeekFrom::End)
        whence = SEEK_END;
    const off_t result = ::lseek(FHandle, static_cast<off_t>(offset), whence);
    return result < 0 ? -1 : static_cast<int64_t>(result);
}

TFileError TFile::Sync() {
    return TFileError(::fsync(FHandle) == 0 ? 0 : errno);
}

TFileError TFile::Close() {
    if (FHandle < 0)
        return TFileError();
    const int result = ::close(FHandle);
    FHandle = -1;
    return TFileError(result == 0 ? 0 : errno);
}

} // namespace platform
