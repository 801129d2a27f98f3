// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/wayland/ShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>

namespace platform::wayland {
namespace {
// Runs when the queue is dispatched; clearing Busy lets TShmPresent::FreeBuffer hand this buffer
// out again.
void Released(void *data, wl_buffer *) {
    static_cast<TShmBuffer *>(data)->Busy = false;
}
const wl_buffer_listener releaseListener{Released};
} // namespace

std::unique_ptr<TShmBuffer> TShmBuffer::Make(wl_shm *shm, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0)
        return nullptr;
    std::unique_ptr<TShmBuffer> buffer(new TShmBuffer);
    buffer->FWidth = w;
    buffer->FHeight = h;
    // Widened before multiplying, so the product is not computed in 32 bits: 1920 x 1080 gives
    // 8294400 bytes.
    buffer->FBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    const int fd = memfd_create("vorlan-picture", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // A new memfd has length 0; growing it fills it with zeros, which is black in XRGB8888.
    if (ftruncate(fd, static_cast<off_t>(buffer->FBytes)) != 0) {
        close(fd);
        return nullptr;
    }
    void *pixels = mmap(nullptr, buffer->FBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    // From here on the destructor unmaps the memory, so a later failure needs no munmap of its
    // own.
    buffer->FPixels = static_cast<uint8_t *>(pixels);
    // The pool is only the way to the buffer: the buffer keeps the memory, and the compositor
    // its own mapping of it.
    wl_shm_pool *pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(buffer->FBytes));
    buffer->FBuffer = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    if (!buffer->FBuffer)
        return nullptr;
    // The listener keeps this raw address, which stays valid when the unique_ptr is moved into
    // FBuffers.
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
