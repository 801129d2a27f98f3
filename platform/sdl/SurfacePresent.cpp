// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/SurfacePresent.h"

#include "platform/Limits.h"

#include <cstring>

namespace platform::sdl {
TRenderWish RenderWish() {
    const char *wish = SDL_getenv("VORLAN_RENDER");
    if (wish && std::strcmp(wish, "software") == 0)
        return TRenderWish::Software;
    if (wish && std::strcmp(wish, "gpu") == 0)
        return TRenderWish::Gpu;
    // Under a limit on address space an OpenGL driver is never tried: what it maps is beyond
    // knowing ahead (a GPU's driver reserves gigabytes, Mesa's llvmpipe faults when its
    // allocations fail, a failed GLX context ends the program in Xlib's words).
    if (AddressSpaceLimit() >= 0)
        return TRenderWish::Software;
    return TRenderWish::Ask;
}

bool RendererDrawsOnProcessor(SDL_Renderer *renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0)
        return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) || !(info.flags & SDL_RENDERER_ACCELERATED))
        return true;
    if (!info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    if (!SDL_GL_GetCurrentContext())
        return false;
    // Mesa's GLX says whether its renderer is accelerated (llvmpipe and softpipe say no); the
    // renderer's context is the current one here. Only GLX is asked for a GLX function: EGL may
    // hand out a stub for any name.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        using TQuery = int (*)(int attribute, unsigned int *value);
        constexpr int accelerated = 0x8186; // GLX_RENDERER_ACCELERATED_MESA
        auto query =
            reinterpret_cast<TQuery>(SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA"));
        unsigned int value = 1;
        if (query && query(accelerated, &value))
            return value == 0;
    }
    // Through EGL (Wayland) there is no such question: the renderer's name tells Mesa's
    // rasterisers on the processor. Any other name is taken for a GPU.
    using TGetString = const unsigned char *(*)(unsigned int name);
    constexpr unsigned int rendererName = 0x1F01; // GL_RENDERER
    auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto *name =
        getString ? reinterpret_cast<const char *>(getString(rendererName)) : nullptr;
    if (!name)
        return false;
    for (const char *onProcessor : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (std::strstr(name, onProcessor))
            return true;
    return false;
}

TSurfacePresent::TSurfacePresent(SDL_Window *window, int32_t width, int32_t height)
    : TProcessorPresent(width, height), FWindow(window) {
    // The window's own pixels, shared with the window system, not a texture SDL would draw them
    // through.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

bool TSurfacePresent::OutputSize(int &w, int &h) {
    SDL_Surface *surface = SDL_GetWindowSurface(FWindow);
    if (!surface)
        return false;
    w = surface->w;
    h = surface->h;
    return true;
}

bool TSurfacePresent::Show(int32_t first, int32_t last, bool whole) {
    SDL_Surface *surface = SDL_GetWindowSurface(FWindow);
    if (!surface)
        return false;
    int32_t y0 = 0, y1 = FFit.H - 1;
    if (!whole && !FFilled.OutputRowsOf(first, last, y0, y1))
        return true;
    if (FFit.W <= 0 || FFit.H <= 0 || FFit.X + FFit.W > surface->w || FFit.Y + FFit.H > surface->h)
        return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    if (whole)
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const SDL_PixelFormat &format = *surface->format;
    const bool direct = format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u &&
                        format.Gmask == 0x0000FF00u && format.Bmask == 0x000000FFu;
    auto *pixels = static_cast<uint8_t *>(surface->pixels);
    if (direct) {
        FFilled.Draw(FPicture.data(), y0, y1,
                     pixels + int64_t{FFit.Y} * surface->pitch + int64_t{FFit.X} * 4,
                     surface->pitch);
    } else {
        // Drawn at 32 bits first, then brought to the window's format.
        const int64_t rowBytes = int64_t{FFit.W} * 4;
        FScratch.resize(static_cast<size_t>(FFit.W) * static_cast<size_t>(FFit.H));
        auto *scratch = reinterpret_cast<uint8_t *>(FScratch.data());
        FFilled.Draw(FPicture.data(), y0, y1, scratch, rowBytes);
        SDL_ConvertPixels(FFit.W, y1 - y0 + 1, SDL_PIXELFORMAT_ARGB8888, scratch + y0 * rowBytes,
                          static_cast<int>(rowBytes), format.format,
                          pixels + int64_t{FFit.Y + y0} * surface->pitch +
                              int64_t{FFit.X} * format.BytesPerPixel,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (whole)
        return SDL_UpdateWindowSurface(FWindow) == 0;
    const SDL_Rect band{FFit.X, FFit.Y + y0, FFit.W, y1 - y0 + 1};
    return SDL_UpdateWindowSurfaceRects(FWindow, &band, 1) == 0;
}
} // namespace platform::sdl
