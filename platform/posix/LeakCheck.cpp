// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/posix/LeakCheck.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

namespace platform {
namespace {
// Takes one more reference, never given back, on each library loaded now whose path `wanted`
// accepts. The program itself and the kernel's vDSO have no file path and are passed over. The
// references are taken once the list is read: dl_iterate_phdr holds the loader's list locked, and
// a dlopen inside it waits for the lock that another thread's dlopen holds while that one waits
// for the list (the demo soak hung so at its first game, with the font look-up begun ahead
// loading fontconfig).
void KeepLoaded(bool (*wanted)(const char *path)) {
    struct TFound {
        bool (*Wanted)(const char *path);
        std::vector<std::string> Paths;
    } found{wanted, {}};
    ::dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto &list = *static_cast<TFound *>(data);
            if (info->dlpi_name && info->dlpi_name[0] == '/' && list.Wanted(info->dlpi_name))
                list.Paths.emplace_back(info->dlpi_name);
            return 0;
        },
        &found);
    for (const std::string &path : found.Paths)
        ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
} // namespace

void KeepGraphicsDriversForLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    KeepLoaded([](const char *path) { return std::strstr(path, "_dri.so") != nullptr; });
#endif
}

void KeepLoadedLibraries() {
    KeepLoaded([](const char *) { return true; });
}

} // namespace platform
