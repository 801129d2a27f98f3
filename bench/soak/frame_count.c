// SPDX-License-Identifier: GPL-2.0-or-later
/* Counts the frames the game presents, without touching the game: preloaded into it, this
 * stands in for SDL_RenderPresent, hands every call on to SDL's own and adds one to a 64-bit
 * counter kept in the file named by VORLAN_FRAME_COUNT_FILE, which the soak script reads while
 * the game runs. Built by bench/soak/soak.sh; not part of the game. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

typedef void (*present_fn)(void *renderer);

static present_fn real_present;
static volatile uint64_t *counter;
static int tried;

static void open_counter(void) {
    tried = 1;
    const char *path = getenv("VORLAN_FRAME_COUNT_FILE");
    if (!path)
        return;
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (ftruncate(fd, sizeof(uint64_t)) == 0) {
        void *p = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED)
            counter = p;
    }
    close(fd);
}

void SDL_RenderPresent(void *renderer) {
    if (!real_present)
        *(void **)&real_present = dlsym(RTLD_NEXT, "SDL_RenderPresent"); /* as POSIX shows */
    if (!tried)
        open_counter();
    real_present(renderer);
    if (counter)
        __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
}
