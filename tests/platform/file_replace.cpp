// SPDX-License-Identifier: GPL-2.0-or-later
// Files opened and replaced whatever stands at the path: a named pipe never holds the caller,
// a device is never turned into a plain file, and temporary files of a killed write go. A link
// is followed only where the kernel would follow it, a file locked against writing stays as it
// is, and the umask other threads make files with is never touched.
#include "platform/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <thread>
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

// fs.protected_symlinks set to 1 while the object lives, where the machine lets us set it, and
// put back as it was; Value() is what holds meanwhile (-1: not known). The setting is the
// machine's: every test that changes or depends on it holds the same lock meanwhile
// (tests/hostile/protected_links.sh too), so that none puts it back under another.
class TProtectedSymlinks {
  public:
    TProtectedSymlinks() {
        FLock = ::open("/tmp/vorlan-protected-symlinks.lock",
                       O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (FLock >= 0)
            ::flock(FLock, LOCK_EX);
        FWas = Read();
        if (FWas == 0 && Write("1") && Read() == 1)
            FRaised = true;
    }
    ~TProtectedSymlinks() {
        if (FRaised)
            Write("0");
        if (FLock >= 0)
            ::close(FLock);
    }
    TProtectedSymlinks(const TProtectedSymlinks &) = delete;
    TProtectedSymlinks &operator=(const TProtectedSymlinks &) = delete;
    int Value() const { return FRaised ? 1 : FWas; }

  private:
    static constexpr const char *Setting = "/proc/sys/fs/protected_symlinks";
    static int Read() {
        std::ifstream in(Setting);
        int value = -1;
        return in >> value ? value : -1;
    }
    static bool Write(const char *value) {
        std::ofstream out(Setting);
        return static_cast<bool>(out << value << "\n" << std::flush);
    }
    int FLock = -1;
    int FWas = -1;
    bool FRaised = false;
};

// A score file or a library written to /tmp/x/out where another user made out a link to the
// player's .bashrc: the kernel refuses to follow such a link (another user's, in a sticky folder
// anyone may write) under fs.protected_symlinks, Debian's default, and so does the replace, with
// the kernel's EACCES: the file it leads to is not touched, nothing is made. Our own link there
// is followed as anywhere else.
TEST_F(FileReplace, ALinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    const passwd *nobody = ::getpwnam("nobody");
    const uid_t other = nobody ? nobody->pw_uid : 65534;
    fs::create_directory(At("home"));
    fs::create_directory(At("sticky"));
    fs::permissions(At("sticky"), fs::perms::all | fs::perms::sticky_bit);
    for (const char *name : {"own-target", ".bashrc"})
        std::ofstream(At("home/") + name) << "mine";
    const auto link = [&](const char *target, const char *name, bool planted) {
        fs::create_symlink(target, At(name));
        if (planted) {
            ASSERT_EQ(::lchown(At(name).c_str(), other, static_cast<gid_t>(-1)), 0);
        }
    };
    link("../home/own-target", "sticky/own", false);
    link("../home/.bashrc", "sticky/planted", true);
    link("../home/made-for-them", "sticky/planted-dangling", true);
    // A chain of links of our own that passes through the planted one.
    link("../sticky/planted", "home/through-planted", false);

    const TProtectedSymlinks setting;
    const bool protectedLinks = setting.Value() == 1;
    const struct {
        const char *Link;
        const char *Target; // what the link leads to, in home/
        bool Planted;
    } cases[] = {
        {"sticky/own", "own-target", false},
        {"sticky/planted", ".bashrc", true},
        {"sticky/planted-dangling", "made-for-them", true},
        {"home/through-planted", ".bashrc", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Link);
        const std::string target = At(std::string("home/") + c.Target);
        const bool refused = c.Planted && protectedLinks;
        const std::string before = fs::exists(target) ? Text(target) : "(none)";
        EXPECT_EQ(Replace(At(c.Link), "theirs").Code(), refused ? EACCES : 0);
        EXPECT_TRUE(fs::is_symlink(At(c.Link)));
        EXPECT_EQ(fs::exists(target) ? Text(target) : "(none)", refused ? before : "theirs");
        if (!refused)
            std::ofstream(target) << "mine";
    }
    // No temporary file left anywhere.
    std::vector<std::string> left;
    for (const auto &entry : fs::recursive_directory_iterator(FDir))
        left.push_back(entry.path().lexically_relative(FDir).string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {
        "home",   "home/.bashrc", "home/own-target", "home/through-planted",
        "sticky", "sticky/own",   "sticky/planted",  "sticky/planted-dangling"};
    if (!protectedLinks)
        expected.insert(expected.begin() + 2, "home/made-for-them");
    EXPECT_EQ(left, expected);
    if (!protectedLinks)
        GTEST_SKIP() << "fs.protected_symlinks is " << setting.Value()
                     << " and cannot be set here: the links were followed as the kernel follows "
                        "them, the refusal was not tried";
}

// A file the player locked against writing (chmod a-w) is refused with EACCES and left as it
// is, its rights too, through a link as well; as root too, who is judged by the mode bits.
TEST_F(FileReplace, AFileWithoutTheRightToWriteItIsLeftAsItIs) {
    const struct {
        const char *Name;
        fs::perms Rights;
        int Error;
    } cases[] = {
        {"read-only", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         EACCES},
        {"private-read-only", fs::perms::owner_read, EACCES},
        {"nothing", fs::perms::none, EACCES},
        {"writable", fs::perms::owner_read | fs::perms::owner_write, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::ofstream(At(c.Name)) << "locked";
        fs::permissions(At(c.Name), c.Rights);
        const std::string linked = std::string("link-to-") + c.Name;
        fs::create_symlink(c.Name, At(linked));
        for (const std::string &path : {At(c.Name), At(linked)}) {
            EXPECT_EQ(Replace(path, "new").Code(), c.Error);
            EXPECT_EQ(fs::status(At(c.Name)).permissions(), c.Rights);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(At(c.Name))));
            if (c.Error != 0) {
                fs::permissions(At(c.Name), fs::perms::owner_read, fs::perm_options::add);
                EXPECT_EQ(Text(At(c.Name)), "locked");
                fs::permissions(At(c.Name), c.Rights);
            }
        }
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"link-to-nothing", "link-to-private-read-only",
                                                 "link-to-read-only", "link-to-writable", "nothing",
                                                 "private-read-only", "read-only", "writable"}));
}

// A folder in memory where there is one, so that replaces there are many and quick; else the
// test's own. Removed with what it holds at the end.
struct TQuickFolder {
    explicit TQuickFolder(const fs::path &otherwise) {
        Memory = fs::is_directory("/dev/shm") && ::mkdtemp(FInMemory.data()) != nullptr;
        Path = Memory ? fs::path(FInMemory) : otherwise;
    }
    ~TQuickFolder() {
        if (Memory)
            fs::remove_all(FInMemory);
    }
    bool Memory = false;
    fs::path Path;

  private:
    std::string FInMemory = "/dev/shm/vorlan-replace-XXXXXX";
};

// Threads making files (asking for 0644), each in a folder of its own under folder, until
// stopped: Wrong counts those that did not get 0600, what umask 077 gives. With stopAtWrong
// they stop at the first wrong one.
class TFilesMadeBeside {
  public:
    TFilesMadeBeside(const fs::path &folder, int threads, bool stopAtWrong) {
        for (int t = 0; t < threads; ++t) {
            const fs::path own = folder / ("other-" + std::to_string(t));
            fs::create_directories(own);
            FThreads.emplace_back([this, stopAtWrong, path = (own / "file").string()] {
                while (!FDone && !(stopAtWrong && Wrong != 0)) {
                    const int handle =
                        ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
                    if (handle < 0)
                        continue;
                    struct stat status;
                    if (::fstat(handle, &status) == 0 && (status.st_mode & 0777) != 0600)
                        ++Wrong;
                    ++Made;
                    ::close(handle);
                    ::unlink(path.c_str());
                }
            });
        }
    }
    ~TFilesMadeBeside() { Stop(); }
    void Stop() {
        FDone = true;
        for (std::thread &thread : FThreads)
            if (thread.joinable())
                thread.join();
    }
    std::atomic<int> Made{0}, Wrong{0};

  private:
    std::atomic<bool> FDone{false};
    std::vector<std::thread> FThreads;
};

// The rights of a new file come from the umask, which the replace never sets, not even for a
// moment: a file another thread makes meanwhile gets the rights the umask gives it. (Set to 0
// and back, it gave some of such files 0644 under umask 077: most of all where the replacing
// thread lost its processor between the two calls.) The replaces run in a folder in memory
// where there is one, so that they are many and quick, beside a few threads making files in
// folders of their own, until a file came out wrong or enough were made.
TEST_F(FileReplace, TheUmaskStaysAsItIsForTheOtherThreads) {
    const TQuickFolder folder(FDir);
    const mode_t mask = ::umask(077);
    TFilesMadeBeside files(folder.Path, 8, true);
    const std::string replaced = (folder.Path / "new").string();
    int replaces = 0;
    for (; files.Wrong == 0 && (replaces < 3000 || files.Made < 150000); ++replaces) {
        ASSERT_FALSE(Replace(replaced, "1"));
        struct stat status;
        ASSERT_EQ(::stat(replaced.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        ::unlink(replaced.c_str());
    }
    files.Stop();
    ::umask(mask);
    EXPECT_EQ(files.Wrong, 0) << "of " << files.Made << " files made beside " << replaces
                              << " replaces";
}

// The umask as it stands, read without setting it (which would race the threads that make
// files meanwhile); before Linux 4.7 the kernel does not tell it, and it is set and set back.
mode_t UmaskNow() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Whatever a replace meets (a new file, a file of its own rights, one through a link, one it
// must leave alone, a write that fails, a device, no folder), the umask is the one it found:
// files made while it runs and after it get the rights the umask gives (0600 under 077), and
// the file replaced has the rights File.h promises, those it had or those of any new file.
TEST_F(FileReplace, EveryReplaceLeavesTheUmaskAndTheRightsAsTheyWere) {
    const TQuickFolder quick(FDir);
    const fs::path &folder = quick.Path;
    const auto at = [&](const std::string &name) { return (folder / name).string(); };
    const auto make = [&](const std::string &name, mode_t mode) {
        std::ofstream(at(name)) << "old";
        ::chmod(at(name).c_str(), mode);
    };
    make("shared", 0644);
    make("private", 0600);
    make("grouped", 0640);
    fs::create_symlink("grouped", at("link-to-grouped"));
    make("read-only", 0444);
    make("disk-full", 0644);
    // As root, a device node of our own, as above: a fault must never replace the machine's.
    std::string null = "/dev/null";
    if (::geteuid() == 0 && ::mknod(At("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        null = At("null");
    const platform::TWriteFn fullDisk = [](platform::TFile &, const void *, int64_t,
                                           platform::TFileError &error) -> int64_t {
        error = platform::TFileError(ENOSPC);
        return -1;
    };
    const struct {
        const char *Name;
        std::string Path;
        bool Failing;
        int Error;
        std::string ModeOf; // the file whose rights are checked ("": none)
        unsigned Mode;
    } cases[] = {
        {"a new file", at("new"), false, 0, at("new"), 0600},
        {"a file readable to all", at("shared"), false, 0, at("shared"), 0644},
        {"a private file", at("private"), false, 0, at("private"), 0600},
        {"through a link", at("link-to-grouped"), false, 0, at("grouped"), 0640},
        {"a file locked against writing", at("read-only"), false, EACCES, at("read-only"), 0444},
        {"a write that fails", at("disk-full"), true, ENOSPC, at("disk-full"), 0644},
        {"a device written in place", null, false, 0, "", 0},
        {"no folder", at("missing/file"), false, ENOENT, "", 0},
    };
    const mode_t mask = ::umask(077);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TFilesMadeBeside files(folder, 3, false);
        int wrongAfter = 0, wrongMask = 0, wrongMode = 0, wrongError = 0;
        for (int i = 0; i < 300; ++i) {
            const std::string text = "new";
            const platform::TFileError error =
                platform::ReplaceFile(c.Path, text.data(), static_cast<int64_t>(text.size()),
                                      c.Failing ? fullDisk : platform::TWriteFn{});
            wrongError += error.Code() != c.Error;
            wrongMask += UmaskNow() != 077;
            const std::string after = at("after");
            const int handle = ::open(after.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            struct stat status;
            wrongAfter +=
                handle < 0 || ::fstat(handle, &status) != 0 || (status.st_mode & 0777) != 0600;
            if (handle >= 0)
                ::close(handle);
            ::unlink(after.c_str());
            if (!c.ModeOf.empty())
                wrongMode +=
                    ::stat(c.ModeOf.c_str(), &status) != 0 || (status.st_mode & 0777) != c.Mode;
            if (c.Path == at("new"))
                ::unlink(c.Path.c_str());
        }
        files.Stop();
        EXPECT_EQ(wrongError, 0) << "replaces that did not end in " << c.Error;
        EXPECT_EQ(wrongMask, 0) << "replaces after which the umask was not 077";
        EXPECT_EQ(wrongAfter, 0) << "files made after a replace without the umask's rights";
        EXPECT_EQ(wrongMode, 0) << "replaces after which the file had not mode " << std::oct
                                << c.Mode;
        EXPECT_EQ(files.Wrong, 0) << "of " << files.Made << " files made during the replaces";
    }
    ::umask(mask);
}

} // namespace
