// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The present for machines whose graphics are drawn by the processor: the picture made at the
// window's size on the processor (platform/FilledPicture.h) straight into the window's own
// pixels, and only the band that changed handed to the window system.
#include "platform/ProcessorPresent.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdl {
// Whether the picture goes through the window's surface rather than the renderer: what
// VORLAN_RENDER asks ("software" or "gpu"), else whether the renderer draws on the processor
// (SDL's software renderer, or an OpenGL whose driver says it is not accelerated).
enum class TRenderWish { Software, Gpu, Ask };
TRenderWish RenderWish();
bool RendererDrawsOnProcessor(SDL_Renderer *renderer);

class TSurfacePresent : public TProcessorPresent {
  public:
    TSurfacePresent(SDL_Window *window, int32_t width, int32_t height);
    bool OutputSize(int &w, int &h) override;
    bool Show(int32_t first, int32_t last, bool whole) override;

  private:
    SDL_Window *FWindow;
    // Rows drawn here first where the window's pixels are not 32-bit RGB.
    std::vector<uint32_t> FScratch;
};
} // namespace platform::sdl
