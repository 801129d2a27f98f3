// SPDX-License-Identifier: GPL-2.0-or-later
// Preloaded into the game by the Wayland play tests: memfd_create fails as in a sandbox that
// forbids it (ENOSYS, as seccomp filters answer), so the game's shared memory must come from
// its fallback. With VORLAN_FAIL_MEMFD_NAME set, only the memfds of that name fail (the game's
// own, while SDL's cursors still get theirs). Not part of the game.
#include <dlfcn.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" int memfd_create(const char *name, unsigned int flags) noexcept {
    const char *only = std::getenv("VORLAN_FAIL_MEMFD_NAME");
    if (only && name && std::strcmp(only, name) != 0) {
        using TMemfdCreate = int (*)(const char *, unsigned int);
        auto real = reinterpret_cast<TMemfdCreate>(dlsym(RTLD_NEXT, "memfd_create"));
        if (real)
            return real(name, flags);
    }
    errno = ENOSYS;
    return -1;
}
