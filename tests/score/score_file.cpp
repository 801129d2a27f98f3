// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Exception.h"
#include "game/ScoreFile.h"
#include "platform/Process.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// Binary mode keeps CR and LF as they stand, so tests compare the exact bytes on disk. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream closes at the end of the statement, so the bytes are on file before the tool
// is started. Opening truncates, so nothing of an earlier case remains.
void WriteBytes(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The score file in a test's folder.
TScoreFilePlace In(const test_support::TTempFolder &dir) {
    // The name is appended without a separator, so Folder() has to end in one.
    return {dir.Folder() + ScoreFileName};
}

// Runs the reader tool; returns its exit status, stdout and stderr.
struct ToolResult {
    int status;
    std::string out;
    std::string err;
};
// The output goes to a temporary folder of its own, which keeps the folder under test free of
// extra entries.
ToolResult RunTool(const fs::path &file) {
    const test_support::TTempFolder dir("score");
    const std::string cmd = std::string(VORLAN_SCORE_TOOL) + " '" + file.string() + "' >" +
                            (dir.Path() / "out").string() + " 2>" + (dir.Path() / "err").string();
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code: a raw 256 is exit status 1. Both files
    // are read before dir goes out of scope.
    return {WEXITSTATUS(raw), ReadFile(dir.Path() / "out"), ReadFile(dir.Path() / "err")};
}
} // namespace

TEST(ScoreFile, BytesForCounts) {
    const struct {
        int32_t hits;
        std::string bytes;
    } cases[] = {
        // Each digit's code taken from 197, a line each: "0" (48) is 149, "9" (57) is 140.
        {0, "149\r\n"},
        {7, "142\r\n"},
        {10, "148\r\n149\r\n"},
        {149, "148\r\n145\r\n140\r\n"},
        {1234, "148\r\n147\r\n146\r\n145\r\n"},
        {2147483647, "147\r\n148\r\n145\r\n142\r\n145\r\n141\r\n146\r\n143\r\n145\r\n142\r\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EncodeScore(c.hits), c.bytes) << c.hits;
        EXPECT_EQ(DecodeScore(c.bytes), c.hits) << c.hits;
    }
}

// 1234 takes 20 bytes and 7 takes 5, so writing over the old file without truncating it would
// leave 15 stale bytes. The lower count has to win: the writer keeps no maximum.
TEST(ScoreFile, WriteReplacesAHigherCountAndLeavesNoTemporaryFile) {
    const test_support::TTempFolder dir("score");
    WriteScoreFile(In(dir), 1234);
    WriteScoreFile(In(dir), 7);
    EXPECT_EQ(ReadFile(dir.Path() / "Highscore.dat"), "142\r\n");
    // A default-constructed iterator is the end, so the distance is the number of entries: the
    // score file alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(ScoreFile, FailedWriteKeepsThePreviousFileWhole) {
    const test_support::TTempFolder dir("score");
    WriteScoreFile(In(dir), 1234);
    const struct {
        int error;
        const char *text;
    } cases[] = {
        {ENOSPC, "Zu wenig Speicherplatz"},
        {EIO, "E/A-Fehler 5"},
    };
    for (const auto &c : cases) {
        // Counted afresh for each case, so that each one gets its successful first write.
        int calls = 0;
        // The first piece goes through, then the disk fails: a half-written file must not survive.
        const ScoreWriteFn failing = [&](platform::TFile &file, const void *data, int64_t,
                                         platform::TFileError &error) -> int64_t {
            // Passes on one byte whatever size was asked for. 99 encodes to 10 bytes, so the
            // writer must come back for the other 9 and meets the error then.
            if (calls++ == 0)
                return file.Write(data, 1, error);
            error = platform::TFileError(c.error);
            return -1;
        };
        try {
            WriteScoreFile(In(dir), 99, failing);
            FAIL() << "no error raised";
        } catch (const Exception &e) {
            EXPECT_EQ(e.what(), (dir.Path() / "Highscore.dat").string() + ": " + c.text);
        }
        // The old content must survive each failure, which also gives the next case the same
        // starting point.
        EXPECT_EQ(ReadFile(dir.Path() / "Highscore.dat"), EncodeScore(1234));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
}

TEST(ScoreFile, UnwritableFolderRaisesAccessDenied) {
    const test_support::TTempFolder dir("score");
    // Without the write bit no entry can be created, while the execute bit still lets the checks
    // below look inside.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    // Root is not bound by the mode bits, so the probe opens and the expected failure could not
    // occur.
    if (std::ofstream(dir.Path() / "probe").is_open())
        GTEST_SKIP() << "root may write anywhere";
    try {
        WriteScoreFile(In(dir), 3);
        FAIL() << "no error raised";
    } catch (const Exception &e) {
        EXPECT_EQ(e.what(), (dir.Path() / "Highscore.dat").string() + ": Dateizugriff verweigert");
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "Highscore.dat"));
}

TEST(ScoreFile, ExecutableDirectoryIsTheTestProgramsFolder) {
    const std::string dir = platform::ExecutableFolder();
    // Fatal, because back() on an empty string is undefined.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(fs::exists(dir + "test_score"));
}

TEST(ScoreTool, ReadsTheCountOrRefusesWithOneLine) {
    const test_support::TTempFolder dir("score");
    const struct {
        std::string bytes;
        int status;
        std::string out;
    } cases[] = {
        {EncodeScore(0), 0, "0\n"},
        {EncodeScore(1234), 0, "1234\n"},
        {"", 1, ""},               // empty file
        {"abc\r\n", 1, ""},        // not a number
        {"-149\r\n", 1, ""},       // a sign
        {"132\r\n", 1, ""},        // no digit ("A")
        {"144\n", 1, ""},          // no CR LF
        {"144", 1, ""},            // no line end at all
        {"149\r\n148\r\n", 1, ""}, // a leading zero
    };
    // In the cases with 144 the digit itself is valid (197 - 144 = 53, "5"), so only the line end
    // can cause the refusal. 132 gives 65, "A".
    for (const auto &c : cases) {
        WriteBytes(dir.Path() / "Highscore.dat", c.bytes);
        const ToolResult r = RunTool(dir.Path() / "Highscore.dat");
        EXPECT_EQ(r.status, c.status) << c.bytes;
        EXPECT_EQ(r.out, c.out) << c.bytes;
        if (c.status != 0) {
            EXPECT_NE(r.err.find("not a valid score file"), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    // A file that does not exist ends with the same status as a malformed one.
    EXPECT_EQ(RunTool(dir.Path() / "missing.dat").status, 1);
}
