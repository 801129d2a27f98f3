// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/posix/LeakCheck.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace platform {
namespace {
// Takes one more reference, never given back, on each library loaded now whose path `wanted`
// accepts. The program itself and the kernel's vDSO have no file path and are passed over.
void KeepLoaded(bool (*wanted)(const char *path)) {
    ::dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const auto accepts = *static_cast<bool (**)(const char *)>(data);
            if (info->dlpi_name && info->dlpi_name[0] == '/' && accepts(info->dlpi_name))
                ::dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        &wanted);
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
