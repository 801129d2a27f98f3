// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One window-sized buffer of memory shared with the Wayland compositor: the picture is drawn
// straight into it, and the compositor reads it from there without a copy on our side.
#include <cstddef>
#include <cstdint>
#include <memory>

struct wl_buffer;
struct wl_shm;

namespace platform::wayland {
class TShmBuffer {
  public:
    // A buffer of w x h pixels (XRGB8888), black; nullptr, errno telling why, when the memory
    // cannot be had (a memfd, else an unlinked file in XDG_RUNTIME_DIR, its pages reserved).
    // Its release is heard on the queue of shm.
    static std::unique_ptr<TShmBuffer> Make(wl_shm *shm, int32_t w, int32_t h);
    ~TShmBuffer();
    TShmBuffer(const TShmBuffer &) = delete;
    TShmBuffer &operator=(const TShmBuffer &) = delete;

    wl_buffer *Buffer() const { return FBuffer; }
    uint8_t *Pixels() const { return FPixels; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    int32_t Pitch() const { return FWidth * 4; }
    // Handed to the compositor and not yet given back: not to be drawn into.
    bool Busy = false;

    // What of the picture's rectangle this buffer does not show yet: everything, bars included,
    // when it needs a full redraw, else output rows StaleFirst..StaleLast (none when StaleFirst >
    // StaleLast).
    bool NeedsFullRedraw = true;
    int32_t StaleFirst = 0;
    int32_t StaleLast = -1;
    void MarkStale(int32_t first, int32_t last);

  private:
    TShmBuffer() = default;
    wl_buffer *FBuffer = nullptr;
    uint8_t *FPixels = nullptr;
    size_t FBytes = 0;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
};
} // namespace platform::wayland
