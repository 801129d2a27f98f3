// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Exception.h"
#include "game/ScoreFile.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Checks how a hit count becomes bytes and back, what a write leaves behind when it succeeds or
// fails, and how the reader tool answers good and bad files. A stored count has one line per
// decimal digit, holding ScoreDigitConstant minus the digit's character code and ending in CR LF.
// Line builds such a line on its own, so the expected bytes do not come from the encoder under
// test. Tests that write files do so in a TempDir of their own, and RunTool uses a second one for
// the tool's output.
std::string Line(char digit) {
    return std::to_string(ScoreDigitConstant - digit) + "\r\n";
}

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A file that cannot be opened yields an empty string, not an error.
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "vorlan-score-XXXXXX").string();
        // mkdtemp writes the final name over the X's in tmpl, so it needs a writable buffer.
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        // Gives write permission back first, because entries cannot be removed from a folder its
        // owner may not write to.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(path);
    }
    // File appends the name by plain concatenation, so the slash has to be here.
    std::string Folder() const { return path.string() + "/"; }
    TScoreFilePlace File() const { return {Folder() + ScoreFileName}; }
};

// Runs the reader tool; returns its exit status, stdout and stderr.
struct ToolResult {
    int status;
    std::string out;
    std::string err;
};
// The output goes to a separate TempDir, which keeps the score file's folder unchanged. Both files
// are read before dir is destroyed on return.
ToolResult RunTool(const fs::path &file) {
    TempDir dir;
    const std::string cmd = std::string(VORLAN_SCORE_TOOL) + " '" + file.string() + "' >" +
                            (dir.path / "out").string() + " 2>" + (dir.path / "err").string();
    const int raw = std::system(cmd.c_str());
    // system gives a wait status, not the exit code: exit 1 arrives as 256 on Linux.
    return {WEXITSTATUS(raw), ReadFile(dir.path / "out"), ReadFile(dir.path / "err")};
}
} // namespace

TEST(ScoreFile, BytesForCounts) {
    const struct {
        int32_t hits;
        std::string bytes;
    } cases[] = {
        {0, Line('0')},
        {10, Line('1') + Line('0')},
        {1234, Line('1') + Line('2') + Line('3') + Line('4')},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EncodeScore(c.hits), c.bytes) << c.hits;
        EXPECT_EQ(DecodeScore(c.bytes), c.hits) << c.hits;
    }
}

TEST(ScoreFile, WriteReplacesAHigherCountAndLeavesNoTemporaryFile) {
    TempDir dir;
    WriteScoreFile(dir.File(), 1234);
    // One line replaces four, so any rest of the longer content would show, and a lower count must
    // win too.
    WriteScoreFile(dir.File(), 7);
    EXPECT_EQ(ReadFile(dir.path / "Highscore.dat"), Line('7'));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(ScoreFile, FailedWriteKeepsThePreviousFileWhole) {
    TempDir dir;
    WriteScoreFile(dir.File(), 1234);
    const struct {
        int error;
        const char *text;
    } cases[] = {
        {ENOSPC, "Zu wenig Speicherplatz"},
        {EIO, "E/A-Fehler 5"},
    };
    for (const auto &c : cases) {
        // Starts at 0 for each case, so the first write of each attempt succeeds.
        int calls = 0;
        // The first piece goes through, then the disk fails: a half-written file must not survive.
        const ScoreWriteFn failing = [&](platform::TFile &file, const void *data, int64_t,
                                         platform::TFileError &error) -> int64_t {
            // Reports a single byte written, so the writer must call again for the rest of 99's
            // two lines and meets the error there.
            if (calls++ == 0)
                return file.Write(data, 1, error);
            error = platform::TFileError(c.error);
            return -1;
        };
        try {
            WriteScoreFile(dir.File(), 99, failing);
            FAIL() << "no error raised";
        } catch (const Exception &e) {
            // The message must name the score file itself, not a temporary one.
            EXPECT_EQ(e.what(), (dir.path / "Highscore.dat").string() + ": " + c.text);
        }
        // The cases share the folder, so 1234 must also survive for the next round.
        EXPECT_EQ(ReadFile(dir.path / "Highscore.dat"), EncodeScore(1234));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
    }
}

TEST(ScoreFile, UnwritableFolderRaisesAccessDenied) {
    TempDir dir;
    // Without the write bit no entry can be created, while the execute bit still allows path
    // lookups inside.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    if (std::ofstream(dir.path / "probe").is_open())
        GTEST_SKIP() << "root may write anywhere";
    try {
        WriteScoreFile(dir.File(), 3);
        FAIL() << "no error raised";
    } catch (const Exception &e) {
        EXPECT_EQ(e.what(), (dir.path / "Highscore.dat").string() + ": Dateizugriff verweigert");
    }
    EXPECT_FALSE(fs::exists(dir.path / "Highscore.dat"));
}

TEST(ScoreFile, ExecutableDirectoryIsTheTestProgramsFolder) {
    const std::string dir = platform::ExecutableFolder();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(fs::exists(dir + "test_score"));
}

TEST(ScoreTool, ReadsTheCountOrRefusesWithOneLine) {
    TempDir dir;
    const struct {
        std::string bytes;
        int status;
        std::string out;
    } cases[] = {
        {EncodeScore(0), 0, "0\n"},
        {EncodeScore(1234), 0, "1234\n"},
        {"", 1, ""},                                                // empty file
        {"abc\r\n", 1, ""},                                         // not a number
        {"-149\r\n", 1, ""},                                        // a sign
        {std::to_string(ScoreDigitConstant - 'A') + "\r\n", 1, ""}, // no digit
        {std::to_string(ScoreDigitConstant - '5') + "\n", 1, ""},   // no CR LF
        {std::to_string(ScoreDigitConstant - '5'), 1, ""},          // no line end at all
        {Line('0') + Line('1'), 1, ""},                             // a leading zero
    };
    for (const auto &c : cases) {
        WriteBytes(dir.path / "Highscore.dat", c.bytes);
        const ToolResult r = RunTool(dir.path / "Highscore.dat");
        EXPECT_EQ(r.status, c.status) << c.bytes;
        EXPECT_EQ(r.out, c.out) << c.bytes;
        if (c.status != 0) {
            // A refusal is one line on stderr; a second newline fails the count below.
            EXPECT_NE(r.err.find("not a valid score file"), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    EXPECT_EQ(RunTool(dir.path / "missing.dat").status, 1);
}
