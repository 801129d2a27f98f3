// SPDX-License-Identifier: GPL-2.0-or-later
#include "Input.h"

#include "Files.h"
#include "assets/Signature.h"
#include "framework/Exception.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The opened file, counting what it gave. A pipe cannot be wound back once its signature was
// read: the four bytes are given again ahead of the rest, and only the position is told.
class TLibraryInput::TInputStream : public TStream {
  public:
    explicit TInputStream(const std::string &fileName) : FFile(fileName, TFileMode::fmOpenRead) {}

    // The first four bytes, with the stream standing at its start again afterwards.
    int64_t PeekSignature(char signature[4]) {
        const int64_t got = FFile.Read(signature, 4);
        FSeekable = FFile.Seek(0, TSeekOrigin::soBeginning) == 0;
        if (!FSeekable && got > 0)
            FAhead.assign(signature, signature + got);
        return got;
    }

    int64_t Read(void *buffer, int64_t count) override {
        auto *out = static_cast<uint8_t *>(buffer);
        int64_t done = 0;
        while (FAheadAt < FAhead.size() && done < count)
            out[done++] = static_cast<uint8_t>(FAhead[FAheadAt++]);
        if (done < count)
            done += std::max<int64_t>(FFile.Read(out + done, count - done), 0);
        FRead += done;
        return done;
    }
    int64_t Write(const void *, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        if (FSeekable) {
            const int64_t position = FFile.Seek(offset, origin);
            if (position >= 0)
                FRead = position;
            return position;
        }
        return offset == 0 && origin == TSeekOrigin::soCurrent ? FRead : -1;
    }
    int64_t BytesRead() const { return FRead; }

  private:
    TFileStream FFile;
    bool FSeekable = true;
    std::vector<char> FAhead;
    size_t FAheadAt = 0;
    int64_t FRead = 0;
};

namespace {
// The standard input by the name the system gives it.
std::string OpenName(const std::string &path) {
    return path == "-" ? "/dev/stdin" : path;
}
} // namespace

TLibraryInput::TLibraryInput(const std::string &path)
    : FStream(std::make_unique<TInputStream>(OpenName(path))) {
    if (HasExtension(path, "iml")) {
        FKind = LibraryKind::Image;
        return;
    }
    if (HasExtension(path, "sdl")) {
        FKind = LibraryKind::Sound;
        return;
    }
    char signature[4] = {};
    const int64_t got = FStream->PeekSignature(signature);
    if (got == 4 && SignatureMatches(signature, "IL10"))
        FKind = LibraryKind::Image;
    else if (got == 4 && SignatureMatches(signature, "SL10"))
        FKind = LibraryKind::Sound;
    else
        throw Exception("\"" + path +
                        "\" is neither an image library (IL10) nor a sound library (SL10)");
}

TLibraryInput::~TLibraryInput() = default;

TStream &TLibraryInput::Stream() {
    return *FStream;
}

int64_t TLibraryInput::BytesRead() const {
    return FStream->BytesRead();
}

int64_t TLibraryInput::BytesLeft() {
    const int64_t rest = FStream->Remaining();
    if (rest >= 0)
        return rest;
    std::vector<uint8_t> chunk(64 * 1024);
    int64_t count = 0;
    for (;;) {
        const int64_t n = FStream->Read(chunk.data(), static_cast<int64_t>(chunk.size()));
        if (n <= 0)
            return count;
        count += n;
    }
}
