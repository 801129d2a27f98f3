// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/posix/LeakCheck.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace platform {

void KeepGraphicsDriversForLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    ::dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so")) {
                // Already loaded: this takes one more reference, never given back.
                ::dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}

void KeepLoadedLibraries() {
    ::dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            // The program itself and the kernel's vDSO have no file name to open.
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                ::dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace platform
