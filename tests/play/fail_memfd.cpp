// SPDX-License-Identifier: GPL-2.0-or-later
// Preloaded into the game by the Wayland play tests: memfd_create fails as in a sandbox that
// forbids it (ENOSYS, as seccomp filters answer), so the game's shared memory must come from
// its fallback. Not part of the game.
#include <sys/mman.h>

#include <cerrno>

extern "C" int memfd_create(const char *, unsigned int) noexcept {
    errno = ENOSYS;
    return -1;
}
