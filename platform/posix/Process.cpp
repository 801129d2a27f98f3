// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Process.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "./";
    const std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

uint64_t ProcessCpuMicroseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto us = [](const timeval &t) {
        return static_cast<uint64_t>(t.tv_sec) * 1'000'000u + static_cast<uint64_t>(t.tv_usec);
    };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

int ProcessId() {
    return static_cast<int>(::getpid());
}

void KeepStandardStreamsOpen() {
    for (int handle = 0; handle <= 2; ++handle) {
        if (::fcntl(handle, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number: the one just found closed. The standard output is opened for
        // reading only, so that text written to it fails as on the closed one and is told.
        const int opened = ::open("/dev/null", handle == 2 ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != handle)
            ::close(opened);
    }
}

void TakeFileSizeLimitAsWriteError() {
    std::signal(SIGXFSZ, SIG_IGN);
}

std::string StandardOutputError() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return "";
    // The failed write's own number, when nothing has come after it.
    return std::strerror(errno != 0 ? errno : EIO);
}

} // namespace platform
