// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Byte streams: the base with read/write/seek/size, a memory stream and a file stream.
#include "platform/File.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
  public:
    virtual ~TStream() = default;
    // Read and Write move up to count bytes and return how many were moved.
    virtual int64_t Read(void *buffer, int64_t count) = 0;
    virtual int64_t Write(const void *buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Size();

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
    // Bytes between the position and the end: what a reader can still hope to get; -1 when the
    // stream cannot tell (a pipe, which cannot seek).
    int64_t Remaining();

    // All or nothing: a short read raises "Stream read error", a short write "Stream write error".
    void ReadBuffer(void *buffer, int64_t count);
    void WriteBuffer(const void *buffer, int64_t count);
    // Reads count bytes into a new block, all or nothing like ReadBuffer. A count beyond what the
    // stream holds is refused before anything is allocated; from a stream that cannot tell its
    // size the block grows in bounded steps as the bytes arrive, so a lying count costs no more
    // memory than the bytes really there.
    std::vector<uint8_t> ReadBytes(int64_t count);
    // Copies count bytes from source (all that remain when count is 0); returns the bytes copied.
    int64_t CopyFrom(TStream &source, int64_t count);
};

class TMemoryStream : public TStream {
  public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> bytes) : FData(std::move(bytes)) {}
    int64_t Read(void *buffer, int64_t count) override;
    int64_t Write(const void *buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(FData.size()); }
    void SetSize(int64_t size);
    void Clear();
    const std::vector<uint8_t> &Bytes() const { return FData; }
    std::vector<uint8_t> TakeBytes();
    const uint8_t *Memory() const { return FData.data(); }
    void LoadFromFile(const std::string &fileName);
    void SaveToFile(const std::string &fileName);

  private:
    std::vector<uint8_t> FData;
    int64_t FPosition = 0;
};

// Reads a block of memory that belongs to someone else (an embedded resource, say), without a copy.
class TReadOnlyMemoryStream : public TStream {
  public:
    TReadOnlyMemoryStream(const void *data, int64_t size)
        : FData(static_cast<const uint8_t *>(data)), FSize(size) {}
    int64_t Read(void *buffer, int64_t count) override;
    int64_t Write(const void *buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return FSize; }

  private:
    const uint8_t *FData;
    int64_t FSize;
    int64_t FPosition = 0;
};

enum class TFileMode { fmOpenRead, fmOpenWrite, fmOpenReadWrite, fmCreate };

class TFileStream : public TStream {
  public:
    // A file that cannot be opened raises "Cannot open file "NAME". cause" (fmCreate: "Cannot
    // create file ...").
    TFileStream(const std::string &fileName, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream &) = delete;
    TFileStream &operator=(const TFileStream &) = delete;
    int64_t Read(void *buffer, int64_t count) override;
    int64_t Write(const void *buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    const std::string &FileName() const { return FFileName; }

  private:
    std::string FFileName;
    platform::TFile FFile;
};
