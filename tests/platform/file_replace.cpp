// SPDX-License-Identifier: GPL-2.0-or-later
// Files opened and replaced whatever stands at the path: a named pipe never holds the caller,
// a device is never turned into a plain file, and temporary files of a killed write go.
#include "platform/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

class FileReplace : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "/vorlan-replace-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FDir = pattern;
    }
    void TearDown() override { fs::remove_all(FDir); }

    std::string At(const std::string &name) const { return (FDir / name).string(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(FDir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Text(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static platform::TFileError Replace(const std::string &path, const std::string &text) {
        return platform::ReplaceFile(path, text.data(), static_cast<int64_t>(text.size()));
    }

    fs::path FDir;
};

TEST_F(FileReplace, ANamedPipeWithNobodyAtTheOtherEndOpensAtOnceAndReadsEmpty) {
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
    platform::TFileError error;
    platform::TFile file = platform::TFile::Open(At("pipe"), platform::TFileAccess::Read, error);
    ASSERT_TRUE(file.IsOpen()) << error.Text();
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 0);
}

// What stands at the path decides: a plain file or nothing is replaced; a device or a pipe is
// written in place and stays what it is; a folder is refused.
TEST_F(FileReplace, OnlyAPlainFileOrNothingIsReplaced) {
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
    fs::create_directory(At("folder"));
    std::ofstream(At("plain")) << "old";
    // As root, device nodes of our own: a fault here must never replace the machine's
    // /dev/null. A user cannot replace that one anyway.
    std::string null = "/dev/null", full = "/dev/full";
    std::vector<std::string> names = {"folder", "link-to-null", "new", "pipe", "plain"};
    if (::geteuid() == 0 && ::mknod(At("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
        ::mknod(At("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        null = At("null");
        full = At("full");
        names = {"folder", "full", "link-to-null", "new", "null", "pipe", "plain"};
    }
    fs::create_symlink(null, At("link-to-null"));
    const struct {
        std::string Path;
        int Error;
        fs::file_type TypeAfter;
    } cases[] = {
        {At("new"), 0, fs::file_type::regular},
        {At("plain"), 0, fs::file_type::regular},
        {null, 0, fs::file_type::character},
        {At("link-to-null"), 0, fs::file_type::character},
        {full, ENOSPC, fs::file_type::character},
        {At("pipe"), ENXIO, fs::file_type::fifo}, // nobody reads it
        {At("folder"), EISDIR, fs::file_type::directory},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(Replace(c.Path, "12\r\n").Code(), c.Error);
        EXPECT_EQ(fs::status(c.Path).type(), c.TypeAfter);
    }
    EXPECT_EQ(Text(At("plain")), "12\r\n");
    EXPECT_EQ(Names(), names);
}

// A settings or score file that is a link into a dotfiles repository or a synced folder stays a
// link: the file it leads to gets the bytes. A loop of links is refused, nothing made.
TEST_F(FileReplace, ALinkStaysALinkAndItsTargetIsReplaced) {
    fs::create_directory(At("repo"));
    std::ofstream(At("repo/vorlan.conf")) << "old";
    fs::create_symlink("repo/vorlan.conf", At("relative"));
    fs::create_symlink(At("repo/vorlan.conf"), At("absolute"));
    fs::create_symlink("relative", At("link-to-link"));
    fs::create_symlink("repo/new.conf", At("dangling"));
    fs::create_symlink("loop-b", At("loop-a"));
    fs::create_symlink("loop-a", At("loop-b"));
    const struct {
        const char *Link;
        const char *Target;
        int Error;
    } cases[] = {
        {"relative", "repo/vorlan.conf", 0},
        {"absolute", "repo/vorlan.conf", 0},
        {"link-to-link", "repo/vorlan.conf", 0},
        {"dangling", "repo/new.conf", 0},
        {"loop-a", nullptr, ELOOP},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Link);
        const std::string text = std::string("written through ") + c.Link;
        EXPECT_EQ(Replace(At(c.Link), text).Code(), c.Error);
        EXPECT_TRUE(fs::is_symlink(At(c.Link)));
        if (c.Target) {
            EXPECT_EQ(Text(At(c.Target)), text);
        }
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"absolute", "dangling", "link-to-link", "loop-a",
                                                 "loop-b", "relative", "repo"}));
}

// A file the player made private stays private; a new one gets the rights any new file gets.
TEST_F(FileReplace, TheRightsOfTheFileReplacedAreKept) {
    std::ofstream(At("private")) << "old";
    fs::permissions(At("private"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_FALSE(Replace(At("private"), "new"));
    EXPECT_EQ(fs::status(At("private")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    const mode_t mask = ::umask(022);
    ASSERT_FALSE(Replace(At("new"), "new"));
    ::umask(mask);
    EXPECT_EQ(static_cast<unsigned>(fs::status(At("new")).permissions()), 0644u);
}

// A killed write leaves its temporary file; the next write of the same name removes it, but
// never one still locked by a write in progress, nor a file that only looks alike.
TEST_F(FileReplace, StaleTemporariesOfTheSameNameGoAndNothingElse) {
    for (const char *name : {"score.tmp-Ab3xYz", "score.tmp-000000", "score.tmp-backup1",
                             "score.tmp-held00", "other.tmp-Ab3xYz", "score.tmp-abc"})
        std::ofstream(At(name)) << "left";
    const int held = ::open(At("score.tmp-held00").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_FALSE(Replace(At("score"), "7\r\n"));
    ::close(held);
    EXPECT_EQ(Names(), (std::vector<std::string>{"other.tmp-Ab3xYz", "score", "score.tmp-abc",
                                                 "score.tmp-backup1", "score.tmp-held00"}));
}

} // namespace
