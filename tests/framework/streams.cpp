// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Exception.h"
#include "framework/Filer.h"
#include "framework/Stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
template <typename Action> std::string ErrorOf(Action &&action) {
    try {
        action();
    } catch (const Exception &e) {
        return e.what();
    }
    return "(no error)";
}

std::string TempName(const std::string &name) {
    return ::testing::TempDir() + "/stream_" + name;
}

TEST(MemoryStream, ReadsWritesAndSeeks) {
    TMemoryStream stream;
    const uint8_t abc[] = {'a', 'b', 'c'};
    stream.WriteBuffer(abc, 3);
    stream.Seek(1, TSeekOrigin::soBeginning);
    stream.WriteBuffer(abc, 3); // overwrites b, c and grows by one
    EXPECT_EQ(stream.Bytes(), (std::vector<uint8_t>{'a', 'a', 'b', 'c'}));
    EXPECT_EQ(stream.Seek(-1, TSeekOrigin::soEnd), 3);
    EXPECT_EQ(stream.Remaining(), 1);

    uint8_t out[4] = {};
    EXPECT_EQ(stream.Read(out, 4), 1); // a partial read says how much it got
    EXPECT_EQ(out[0], 'c');
    EXPECT_EQ(stream.Read(out, 4), 0);

    stream.SetSize(2);
    EXPECT_EQ(stream.Position(), 2);
    EXPECT_EQ(stream.Remaining(), 0);
}

TEST(MemoryStream, ShortReadRaisesAndShortWriteRaises) {
    const uint8_t data[] = {1, 2, 3};
    TReadOnlyMemoryStream stream(data, 3);
    uint8_t out[4];
    EXPECT_EQ(ErrorOf([&] { stream.ReadBuffer(out, 4); }), "Stream read error");
    stream.SetPosition(0);
    EXPECT_EQ(ErrorOf([&] { stream.ReadBuffer(out, -1); }), "Stream read error");
    stream.ReadBuffer(out, 3);
    EXPECT_EQ(ErrorOf([&] { stream.ReadBuffer(out, 1); }), "Stream read error");
    stream.ReadBuffer(out, 0); // nothing asked, nothing missing
    EXPECT_EQ(ErrorOf([&] { stream.WriteBuffer(data, 1); }), "Stream write error");

    // Seeking past the end reads nothing and does not reach outside the block.
    stream.Seek(10, TSeekOrigin::soEnd);
    EXPECT_EQ(stream.Read(out, 1), 0);
    EXPECT_EQ(stream.Remaining(), 0);
}

TEST(Stream, CopyFromCopiesTheRestOrExactlyCount) {
    std::vector<uint8_t> bytes(3000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    TReadOnlyMemoryStream source(bytes.data(), static_cast<int64_t>(bytes.size()));
    source.SetPosition(1000);
    TMemoryStream dest;
    EXPECT_EQ(dest.CopyFrom(source, 0), 2000);
    EXPECT_EQ(dest.Bytes(), std::vector<uint8_t>(bytes.begin() + 1000, bytes.end()));

    source.SetPosition(2990);
    EXPECT_EQ(ErrorOf([&] { dest.CopyFrom(source, 11); }), "Stream read error");
    EXPECT_EQ(ErrorOf([&] { dest.CopyFrom(source, -1); }), "Stream read error");
}

TEST(FileStream, OpenFailureNamesTheFile) {
    const std::string missing = TempName("missing/none.bin");
    EXPECT_EQ(ErrorOf([&] { TFileStream(missing, TFileMode::fmOpenRead); }),
              "Cannot open file \"" + missing + "\". No such file or directory");
    EXPECT_EQ(ErrorOf([&] { TFileStream(missing, TFileMode::fmCreate); }),
              "Cannot create file \"" + missing + "\". No such file or directory");
    // A folder is no file to read a library from, even where the system lets it be opened.
    const std::string folder = ::testing::TempDir();
    EXPECT_EQ(ErrorOf([&] { TFileStream(folder, TFileMode::fmOpenRead); }),
              "Cannot open file \"" + folder + "\". Is a directory");
}

TEST(FileStream, SaveLoadAndShortRead) {
    const std::string name = TempName("file.bin");
    TMemoryStream out(std::vector<uint8_t>{5, 6, 7, 8});
    out.SaveToFile(name);

    TMemoryStream in;
    in.LoadFromFile(name);
    EXPECT_EQ(in.Bytes(), out.Bytes());

    TFileStream file(name, TFileMode::fmOpenRead);
    EXPECT_EQ(file.Size(), 4);
    uint8_t buffer[8];
    file.ReadBuffer(buffer, 3);
    EXPECT_EQ(file.Remaining(), 1);
    EXPECT_EQ(ErrorOf([&] { file.ReadBuffer(buffer, 2); }), "Stream read error");
    std::remove(name.c_str());
}

// A named pipe fed by a thread: the reader meets a stream that cannot seek, as from a shell's |.
class PipeFile {
  public:
    explicit PipeFile(std::vector<uint8_t> bytes)
        : FName(TempName("fifo_" + std::to_string(::getpid()))) {
        std::remove(FName.c_str());
        EXPECT_EQ(::mkfifo(FName.c_str(), 0600), 0);
        // The writing end is open before the reader comes (a file stream never waits for the
        // other end of a pipe: with nobody there it reads as empty).
        const int writeEnd = ::open(FName.c_str(), O_RDWR);
        EXPECT_GE(writeEnd, 0);
        FWriter = std::thread([writeEnd, bytes = std::move(bytes)] {
            for (size_t done = 0; done < bytes.size();) {
                const ssize_t n = ::write(writeEnd, bytes.data() + done, bytes.size() - done);
                if (n <= 0)
                    break;
                done += static_cast<size_t>(n);
            }
            ::close(writeEnd);
        });
    }
    ~PipeFile() {
        FWriter.join();
        std::remove(FName.c_str());
    }
    const std::string &Name() const { return FName; }

  private:
    std::string FName;
    std::thread FWriter;
};

TEST(FileStream, APipeReadsInStepsWithoutKnowingItsSize) {
    std::vector<uint8_t> bytes(3 * 1024 * 1024 + 17);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    {
        PipeFile pipe(bytes);
        TMemoryStream whole;
        whole.LoadFromFile(pipe.Name());
        EXPECT_EQ(whole.Bytes(), bytes);
        EXPECT_EQ(whole.Position(), 0);
    }
    {
        PipeFile pipe(bytes);
        TFileStream file(pipe.Name(), TFileMode::fmOpenRead);
        EXPECT_EQ(file.Remaining(), -1);
        EXPECT_EQ(file.ReadBytes(10), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10));
        // More than the pipe holds: the read error once it ends, not a block of the size asked.
        EXPECT_EQ(ErrorOf([&] { file.ReadBytes(int64_t{1} << 40); }), "Stream read error");
    }
}

TEST(BinaryValue, FramesBytesAndRefusesALyingCount) {
    TMemoryStream stream;
    WriteBinaryValue(stream, {1, 2, 3});
    EXPECT_EQ(stream.Bytes(), (std::vector<uint8_t>{vaBinary, 3, 0, 0, 0, 1, 2, 3}));
    stream.SetPosition(0);
    EXPECT_EQ(ReadBinaryValue(stream), (std::vector<uint8_t>{1, 2, 3}));

    const std::vector<std::vector<uint8_t>> bad = {
        {vaBinary, 4, 0, 0, 0, 1, 2, 3},       // one byte short
        {vaBinary, 0xff, 0xff, 0xff, 0xff, 1}, // a count no stream holds
        {0x0b, 1, 0, 0, 0, 1},                 // not a binary value
        {vaBinary, 1, 0},                      // cut inside the frame
    };
    for (const auto &bytes : bad) {
        TReadOnlyMemoryStream in(bytes.data(), static_cast<int64_t>(bytes.size()));
        EXPECT_EQ(ErrorOf([&] { ReadBinaryValue(in); }), "Stream read error");
    }
}
} // namespace
