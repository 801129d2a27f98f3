#include "framework/Stream.h"

#include "framework/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int64_t TStream::Size() {
    const int64_t position = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

int64_t TStream::Remaining() {
    const int64_t rest = Size() - Position();
    return rest < 0 ? 0 : rest;
}

void TStream::ReadBuffer(void *buffer, int64_t count) {
    if (count < 0 || (count != 0 && Read(buffer, count) != count))
        throw Exception(framework_text::StreamReadError);
}

void TStream::WriteBuffer(const void *buffer, int64_t count) {
    if (count < 0 || (count != 0 && Write(buffer, count) != count))
        throw Exception(framework_text::StreamWriteError);
}

int64_t TStream::CopyFrom(TStream &source, int64_t count) {
    if (count == 0)
        count = source.Remaining();
    if (count < 0) // would size the chunk from a negative number
        throw Exception(framework_text::StreamReadError);
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(count, 1 << 20)));
    int64_t left = count;
    while (left > 0) {
        const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(chunk.size()));
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.data(), n);
        left -= n;
    }
    return count;
}

// ---- reading and seeking in a block of memory, shared by both memory streams

namespace {
int64_t ReadMemory(const uint8_t *data, int64_t size, int64_t &position, void *buffer,
                   int64_t count) {
    const int64_t available = size - position;
    const int64_t n = std::clamp<int64_t>(count, 0, available < 0 ? 0 : available);
    if (n > 0)
        std::memcpy(buffer, data + position, static_cast<size_t>(n));
    position += n;
    return n;
}

int64_t SeekMemory(int64_t size, int64_t &position, int64_t offset, TSeekOrigin origin) {
    int64_t base = 0;
    if (origin == TSeekOrigin::soCurrent)
        base = position;
    else if (origin == TSeekOrigin::soEnd)
        base = size;
    position = std::max<int64_t>(0, base + offset);
    return position;
}
} // namespace

// ---- TMemoryStream

int64_t TMemoryStream::Read(void *buffer, int64_t count) {
    return ReadMemory(FData.data(), Size(), FPosition, buffer, count);
}

int64_t TMemoryStream::Write(const void *buffer, int64_t count) {
    if (count <= 0)
        return 0;
    const int64_t end = FPosition + count;
    if (end > Size())
        FData.resize(static_cast<size_t>(end));
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    return SeekMemory(Size(), FPosition, offset, origin);
}

void TMemoryStream::SetSize(int64_t size) {
    FData.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
    FPosition = std::min(FPosition, Size());
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

std::vector<uint8_t> TMemoryStream::TakeBytes() {
    std::vector<uint8_t> out = std::move(FData);
    Clear();
    return out;
}

void TMemoryStream::LoadFromFile(const std::string &fileName) {
    TFileStream file(fileName, TFileMode::fmOpenRead);
    Clear();
    const int64_t size = file.Size();
    FData.resize(static_cast<size_t>(size));
    file.ReadBuffer(FData.data(), size);
}

void TMemoryStream::SaveToFile(const std::string &fileName) {
    TFileStream file(fileName, TFileMode::fmCreate);
    file.WriteBuffer(FData.data(), Size());
}

// ---- TReadOnlyMemoryStream

int64_t TReadOnlyMemoryStream::Read(void *buffer, int64_t count) {
    return ReadMemory(FData, FSize, FPosition, buffer, count);
}

int64_t TReadOnlyMemoryStream::Write(const void *, int64_t) { return 0; }

int64_t TReadOnlyMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    return SeekMemory(FSize, FPosition, offset, origin);
}

// ---- TFileStream

TFileStream::TFileStream(const std::string &fileName, TFileMode mode) : FFileName(fileName) {
    int flags = O_RDONLY;
    switch (mode) {
    case TFileMode::fmOpenRead: flags = O_RDONLY; break;
    case TFileMode::fmOpenWrite: flags = O_WRONLY; break;
    case TFileMode::fmOpenReadWrite: flags = O_RDWR; break;
    case TFileMode::fmCreate: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    }
    FHandle = ::open(fileName.c_str(), flags | O_CLOEXEC, 0644);
    // A folder opens for reading here, and would then fail as a short read; it is no file, so
    // it fails as one that cannot be opened.
    struct stat status;
    if (FHandle >= 0 && ::fstat(FHandle, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(FHandle);
        FHandle = -1;
        errno = EISDIR;
    }
    if (FHandle < 0) {
        const std::string cause = std::strerror(errno);
        if (mode == TFileMode::fmCreate)
            throw Exception(framework_text::FileCreateError(fileName, cause));
        throw Exception(framework_text::FileOpenError(fileName, cause));
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0)
        ::close(FHandle);
}

int64_t TFileStream::Read(void *buffer, int64_t count) {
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

int64_t TFileStream::Write(const void *buffer, int64_t count) {
    int64_t done = 0;
    const auto *in = static_cast<const uint8_t *>(buffer);
    while (done < count) {
        const ssize_t n = ::write(FHandle, in + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    int whence = SEEK_SET;
    if (origin == TSeekOrigin::soCurrent)
        whence = SEEK_CUR;
    else if (origin == TSeekOrigin::soEnd)
        whence = SEEK_END;
    const off_t result = ::lseek(FHandle, static_cast<off_t>(offset), whence);
    return result < 0 ? -1 : static_cast<int64_t>(result);
}
