// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Limits.h"

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {
int64_t AddressSpaceLimit() {
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return static_cast<int64_t>(limit.rlim_cur);
}

int64_t AddressSpaceLeft() {
    const int64_t limit = AddressSpaceLimit();
    if (limit < 0)
        return -1;
    // statm's first number: the pages mapped, of every kind.
    unsigned long long pages = 0;
    std::FILE *statm = std::fopen("/proc/self/statm", "re");
    if (statm) {
        if (std::fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const int64_t used = static_cast<int64_t>(pages) * ::sysconf(_SC_PAGESIZE);
    return limit > used ? limit - used : 0;
}

bool ThreadsAreScarce() {
    if (AddressSpaceLimit() >= 0)
        return true;
    struct rlimit limit = {};
    // A desktop's own limit on processes is tens of thousands; a few thousand is one set on
    // purpose, and every thread counts against it.
    constexpr rlim_t fewProcesses = 4096;
    return ::geteuid() != 0 && ::getrlimit(RLIMIT_NPROC, &limit) == 0 &&
           limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < fewProcesses;
}

void KeepOpenMpOnThisThread() {
    using SetThreadsFn = void (*)(int);
    auto setThreads = reinterpret_cast<SetThreadsFn>(::dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (setThreads)
        setThreads(1);
}
} // namespace platform
