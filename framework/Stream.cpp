// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Stream.h"

#include "framework/Exception.h"

#include <algorithm>
#include <cstring>

// Builds whole-or-error reads, writes and copies on top of the Read, Write and Seek of each stream
// class, which may move fewer bytes than asked. Block reads and copies to the end first ask
// Remaining, and a negative answer sends them down a path that works in steps without a known
// size. Both memory streams share one pair of helpers for reading and seeking, while the file
// stream passes its calls to platform::TFile. Each stream has a single position that reading,
// writing and seeking all move.
int64_t TStream::Size() {
    // Noted first because measuring moves to the end; the last Seek puts the caller back.
    const int64_t position = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

int64_t TStream::Remaining() {
    const int64_t position = Position();
    const int64_t size = position < 0 ? -1 : Size();
    if (size < 0)
        return -1;
    // A position past the end gives 0, not a negative number, which callers would take for an
    // unknown size.
    return size > position ? size - position : 0;
}

void TStream::ReadBuffer(void *buffer, int64_t count) {
    // A count of 0 skips Read, so the possibly null data() of an empty vector is never passed on.
    if (count < 0 || (count != 0 && Read(buffer, count) != count))
        throw Exception(framework_text::StreamReadError);
}

void TStream::WriteBuffer(const void *buffer, int64_t count) {
    if (count < 0 || (count != 0 && Write(buffer, count) != count))
        throw Exception(framework_text::StreamWriteError);
}

namespace {
// The most a reader asks of a stream at once when it cannot know what is there.
constexpr int64_t ReadStep = int64_t{1} << 20;
} // namespace

std::vector<uint8_t> TStream::ReadBytes(int64_t count) {
    const int64_t rest = Remaining();
    if (count < 0 || (rest >= 0 && count > rest))
        throw Exception(framework_text::StreamReadError);
    std::vector<uint8_t> bytes;
    if (rest >= 0) {
        bytes.resize(static_cast<size_t>(count));
        ReadBuffer(bytes.data(), count);
        return bytes;
    }
    while (static_cast<int64_t>(bytes.size()) < count) {
        const int64_t have = static_cast<int64_t>(bytes.size());
        const int64_t n = std::min(ReadStep, count - have);
        // Capacity at least doubles, so earlier bytes are seldom moved: a count of 5 MiB goes
        // through capacities of 1, 2, 4 and 8 MiB.
        if (bytes.capacity() < static_cast<size_t>(have + n))
            bytes.reserve(std::max(bytes.capacity() * 2, static_cast<size_t>(have + n)));
        bytes.resize(static_cast<size_t>(have + n));
        ReadBuffer(bytes.data() + have, n);
    }
    return bytes;
}

int64_t TStream::CopyFrom(TStream &source, int64_t count) {
    // Remembered before count is overwritten, because Remaining may answer -1, and only then is a
    // negative count valid.
    const bool toTheEnd = count == 0;
    if (toTheEnd)
        count = source.Remaining();
    if (count < 0 && !toTheEnd) // would size the chunk from a negative number
        throw Exception(framework_text::StreamReadError);
    std::vector<uint8_t> chunk(
        static_cast<size_t>(count < 0 ? ReadStep : std::min(count, ReadStep)));
    if (count < 0) { // a source that cannot tell its size: copy until it ends
        int64_t copied = 0;
        // Short reads are fine here; only 0 ends the copy.
        while (const int64_t n = source.Read(chunk.data(), static_cast<int64_t>(chunk.size()))) {
            if (n < 0)
                throw Exception(framework_text::StreamReadError);
            WriteBuffer(chunk.data(), n);
            copied += n;
        }
        return copied;
    }
    int64_t left = count;
    while (left > 0) {
        // 2.5 MiB goes over as 1, 1 and 0.5 MiB. If the source runs short, ReadBuffer raises, but
        // chunks already written stay in this stream.
        const int64_t n = std::min<int64_t>(left, ReadStep);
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
    // The position may lie past the end, so a negative rest counts as 0. With size 10, position 8
    // and count 5, 2 bytes are copied.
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
    // Only the start is a limit; a position past the end is kept, and a later write there enlarges
    // a TMemoryStream.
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
    // Grows only when needed, so overwriting the middle keeps the tail. With size 4, position 6
    // and 2 bytes to write, the size becomes 8 and bytes 4 and 5 are zero.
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
    // Shrinking pulls the position back to the new end; growing leaves it alone.
    FPosition = std::min(FPosition, Size());
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

std::vector<uint8_t> TMemoryStream::TakeBytes() {
    std::vector<uint8_t> out = std::move(FData);
    // Resets the position too, so the stream is empty and ready for use again.
    Clear();
    return out;
}

void TMemoryStream::LoadFromFile(const std::string &fileName) {
    // Opened before Clear, so a file that cannot be opened raises with the old contents intact.
    TFileStream file(fileName, TFileMode::fmOpenRead);
    Clear();
    if (file.Remaining() < 0) { // a pipe: whatever it gives until it ends
        CopyFrom(file, 0);
        // CopyFrom wrote through this stream and left the position at the end; readers expect the
        // start.
        FPosition = 0;
        return;
    }
    FData = file.ReadBytes(file.Remaining());
}

void TMemoryStream::SaveToFile(const std::string &fileName) {
    TFileStream file(fileName, TFileMode::fmCreate);
    file.WriteBuffer(FData.data(), Size());
}

// ---- TReadOnlyMemoryStream

int64_t TReadOnlyMemoryStream::Read(void *buffer, int64_t count) {
    return ReadMemory(FData, FSize, FPosition, buffer, count);
}

int64_t TReadOnlyMemoryStream::Write(const void *, int64_t) {
    // Reports nothing written, so WriteBuffer raises its write error for any count above 0.
    return 0;
}

int64_t TReadOnlyMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    return SeekMemory(FSize, FPosition, offset, origin);
}

// ---- TFileStream

TFileStream::TFileStream(const std::string &fileName, TFileMode mode) : FFileName(fileName) {
    platform::TFileAccess access = platform::TFileAccess::Read;
    switch (mode) {
    case TFileMode::fmOpenRead:
        access = platform::TFileAccess::Read;
        break;
    case TFileMode::fmOpenWrite:
        access = platform::TFileAccess::Write;
        break;
    case TFileMode::fmOpenReadWrite:
        access = platform::TFileAccess::ReadWrite;
        break;
    case TFileMode::fmCreate:
        access = platform::TFileAccess::Create;
        break;
    }
    // A folder is no file: it fails as one that cannot be opened.
    platform::TFileError error;
    FFile = platform::TFile::Open(fileName, access, error);
    if (!FFile.IsOpen()) {
        // A failed open shows as a file that is not open; the mode only picks which message is
        // raised.
        if (mode == TFileMode::fmCreate)
            throw Exception(framework_text::FileCreateError(fileName, error.Text()));
        throw Exception(framework_text::FileOpenError(fileName, error.Text()));
    }
}

TFileStream::~TFileStream() = default;

int64_t TFileStream::Read(void *buffer, int64_t count) {
    return FFile.Read(buffer, count);
}

int64_t TFileStream::Write(const void *buffer, int64_t count) {
    platform::TFileError error;
    return FFile.Write(buffer, count, error);
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    platform::TSeekFrom from = platform::TSeekFrom::Start;
    if (origin == TSeekOrigin::soCurrent)
        from = platform::TSeekFrom::Current;
    else if (origin == TSeekOrigin::soEnd)
        from = platform::TSeekFrom::End;
    return FFile.Seek(offset, from);
}
