// SPDX-License-Identifier: GPL-2.0-or-later
// The score file on a disk that has no room left, or that takes no writing: the file of the
// round before stays whole, nothing else is left behind, and the error (the game answers it
// with a beep, see Round.AnUnwritableFolderStillShowsTheEndAndBeeps) names the cause. Each case
// runs in a child process on a small tmpfs of its own, mounted in a mount namespace of its own.
#include "framework/Exception.h"
#include "game/ScoreFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int Unsupported = 77;

bool WriteText(const char *path, const std::string &text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// A mount namespace for this process: as root directly, else as root of a user namespace.
bool OwnMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        WriteText("/proc/self/setgroups", "deny");
        if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    // Nothing mounted here reaches the rest of the machine.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

std::string Bytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

enum TFault { DiskFull, ReadOnly };

// In the child: the tmpfs, the earlier score, the fault, the write. What it found goes to the
// parent as one line per fact.
[[noreturn]] void RunCase(const std::string &folder, TFault fault, int report) {
    auto say = [report](const std::string &line) {
        const std::string text = line + "\n";
        (void)!::write(report, text.data(), text.size());
    };
    if (!OwnMountNamespace()) {
        say(std::string("no mount namespace: ") + std::strerror(errno));
        ::_exit(Unsupported);
    }
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0) {
        say(std::string("no tmpfs: ") + std::strerror(errno));
        ::_exit(Unsupported);
    }
    const std::filesystem::path score = std::filesystem::path(folder) / ScoreFileName;
    std::ofstream(score, std::ios::binary) << EncodeScore(4711);
    if (fault == DiskFull) {
        // Fill every block that is left.
        std::ofstream filler(std::filesystem::path(folder) / "filler", std::ios::binary);
        const std::string block(512, 'x');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    } else if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=16k") != 0) {
        say(std::string("no read-only remount: ") + std::strerror(errno));
        ::_exit(Unsupported);
    }
    try {
        WriteScoreFile({score.string()}, 12);
        say("error: none");
    } catch (const Exception &error) {
        say("error: " + error.Message());
    }
    say(std::string("earlier file whole: ") + (Bytes(score) == EncodeScore(4711) ? "yes" : "no"));
    int others = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        others += entry.path().filename() != ScoreFileName && entry.path().filename() != "filler";
    say("files left behind: " + std::to_string(others));
    ::_exit(0);
}

TEST(ScoreOnABadDisk, TheEarlierFileStaysWholeAndTheCauseIsNamed) {
    const struct {
        const char *What;
        TFault Fault;
        const char *Error;
    } cases[] = {
        {"a full disk", DiskFull, "Zu wenig Speicherplatz"},
        {"a read-only disk", ReadOnly, "Dateizugriff verweigert"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const test_support::TTempFolder temp("disk");
        const std::string folder = temp.Path().string();
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            RunCase(folder, c.Fault, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        std::string report;
        char buffer[256];
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<size_t>(n));
        ::close(pipeEnds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << report;
        if (WEXITSTATUS(status) == Unsupported)
            GTEST_SKIP() << "this machine gives no tmpfs of our own: " << report;
        ASSERT_EQ(WEXITSTATUS(status), 0) << report;
        EXPECT_EQ(report, "error: " + folder + "/" + ScoreFileName + ": " + c.Error +
                              "\nearlier file whole: yes\nfiles left behind: 0\n");
    }
}
} // namespace
