// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/wayland/ShmBuffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform::wayland {
namespace {
void Released(void *data, wl_buffer *) {
    static_cast<TShmBuffer *>(data)->Busy = false;
}
const wl_buffer_listener releaseListener{Released};

// Where memfd_create is refused (a seccomp sandbox, an old kernel), a file nobody else can
// open: unlinked at once in the user's runtime folder, which is memory (tmpfs) on any system
// that has one. -1 with errno set when there is none either.
int RuntimeFile() {
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') {
        errno = ENOENT;
        return -1;
    }
    int fd = open(runtime, O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    std::string path = std::string(runtime) + "/vorlan-picture-XXXXXX";
    fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0)
        unlink(path.c_str());
    return fd;
}

// The file's memory taken now: a file only made long (ftruncate) on a full tmpfs would let the
// first draw into a page it cannot have end the game with SIGBUS.
bool Reserve(int fd, size_t bytes) {
    int result = 0;
    do
        result = posix_fallocate(fd, 0, static_cast<off_t>(bytes));
    while (result == EINTR);
    if (result == 0)
        return true;
    // A file system that cannot reserve at all (not one that is full) still takes the size.
    if (result != EOPNOTSUPP && result != EINVAL) {
        errno = result;
        return false;
    }
    return ftruncate(fd, static_cast<off_t>(bytes)) == 0;
}
} // namespace

std::unique_ptr<TShmBuffer> TShmBuffer::Make(wl_shm *shm, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0)
        return nullptr;
    std::unique_ptr<TShmBuffer> buffer(new TShmBuffer);
    buffer->FWidth = w;
    buffer->FHeight = h;
    buffer->FBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    int fd = memfd_create("vorlan-picture", MFD_CLOEXEC);
    if (fd < 0)
        fd = RuntimeFile();
    if (fd < 0)
        return nullptr;
    if (!Reserve(fd, buffer->FBytes)) {
        const int error = errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    void *pixels = mmap(nullptr, buffer->FBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        const int error = errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    buffer->FPixels = static_cast<uint8_t *>(pixels);
    // The pool is only the way to the buffer: the buffer keeps the memory, and the compositor
    // its own mapping of it.
    wl_shm_pool *pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(buffer->FBytes));
    buffer->FBuffer = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    if (!buffer->FBuffer)
        return nullptr;
    wl_buffer_add_listener(buffer->FBuffer, &releaseListener, buffer.get());
    return buffer;
}

TShmBuffer::~TShmBuffer() {
    if (FBuffer)
        wl_buffer_destroy(FBuffer);
    if (FPixels)
        munmap(FPixels, FBytes);
}

void TShmBuffer::MarkStale(int32_t first, int32_t last) {
    if (StaleFirst > StaleLast) {
        StaleFirst = first;
        StaleLast = last;
        return;
    }
    // One range covers both bands and the gap between: 10..20 joined with 40..50 becomes 10..50.
    StaleFirst = std::min(StaleFirst, first);
    StaleLast = std::max(StaleLast, last);
}
} // namespace platform::wayland
