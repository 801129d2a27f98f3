// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the presents drawn on the processor share: the picture as 32-bit pixels, its place in the
// window and the filled picture made from it. Where the made rows go is each one's own business:
// SDL's window surface (platform/sdl/SurfacePresent.h) or our own Wayland buffers
// (platform/wayland/ShmPresent.h).
#include "platform/FilledPicture.h"
#include "platform/PictureFit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {
class TProcessorPresent {
  public:
    TProcessorPresent(int32_t width, int32_t height)
        : FPicture(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u) {}
    virtual ~TProcessorPresent() = default;
    TProcessorPresent(const TProcessorPresent &) = delete;
    TProcessorPresent &operator=(const TProcessorPresent &) = delete;

    // The size of the window's pixels now; false when there is nothing to draw on.
    virtual bool OutputSize(int &w, int &h) = 0;
    void Choose(const TPictureFit &fit) {
        FFit = fit;
        FFilled.Choose(fit);
    }
    // The picture as 32-bit pixels (width x height), for the conversion to fill.
    uint32_t *Picture() { return FPicture.data(); }
    // Shows picture rows first..last, or everything (bars included) when whole; false when the
    // window has nothing to draw on.
    virtual bool Show(int32_t first, int32_t last, bool whole) = 0;

  protected:
    std::vector<uint32_t> FPicture;
    TPictureFit FFit;
    TFilledPicture FFilled;
};
} // namespace platform
