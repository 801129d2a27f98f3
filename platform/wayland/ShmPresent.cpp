// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/wayland/ShmPresent.h"

#include "platform/wayland/ConnectionLoss.h"
#include "platform/wayland/ShmDamage.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::wayland {
namespace {
// How long a frame shown outside the frame loop waits for the compositor to ask for it: a
// window it does not show (another workspace, the screen blanked) gets no frame callbacks at
// all, and the frame is skipped then.
constexpr int frameWaitMs = 50;
// Two buffers are enough where the compositor copies or lets go of the last one at once; a
// compositor that keeps the shown one until the next arrives needs a third.
constexpr size_t mostBuffers = 3;

void Announced(void *data, wl_registry *registry, uint32_t name, const char *interface,
               uint32_t version) {
    static_cast<TShmPresent *>(data)->Announced(registry, name, interface, version);
}
void Gone(void *, wl_registry *, uint32_t) {}
const wl_registry_listener registryListener{Announced, Gone};

void FrameDone(void *data, wl_callback *, uint32_t) {
    static_cast<TShmPresent *>(data)->FrameDone();
}
const wl_callback_listener frameListener{FrameDone};
} // namespace

TDamage BandDamage(const TPictureFit &fit, int32_t y0, int32_t y1) {
    return {fit.X, fit.Y + y0, fit.W, y1 - y0 + 1};
}

std::unique_ptr<TShmPresent> TShmPresent::Make(SDL_Window *window, int32_t width, int32_t height,
                                               bool waitForFrames) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND ||
        !info.info.wl.display || !info.info.wl.surface)
        return nullptr;
    std::unique_ptr<TShmPresent> present(new TShmPresent(window, width, height));
    TShmPresent &p = *present;
    p.FDisplay = info.info.wl.display;
    p.FWaitForFrames = waitForFrames;
    p.FQueue = wl_display_create_queue(p.FDisplay);
    if (!p.FQueue)
        return nullptr;
    auto *display = static_cast<wl_display *>(wl_proxy_create_wrapper(p.FDisplay));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(display), p.FQueue);
    p.FRegistry = wl_display_get_registry(display);
    wl_proxy_wrapper_destroy(display);
    wl_registry_add_listener(p.FRegistry, &registryListener, &p);
    if (wl_display_roundtrip_queue(p.FDisplay, p.FQueue) < 0 || !p.FShm)
        return nullptr;
    p.FSurface = static_cast<wl_surface *>(wl_proxy_create_wrapper(info.info.wl.surface));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(p.FSurface), p.FQueue);
    // Damage in the buffer's own pixels came with version 4 of the surface.
    p.FDamageInBuffer = wl_proxy_get_version(reinterpret_cast<wl_proxy *>(p.FSurface)) >=
                        WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
    return present;
}

void TShmPresent::Announced(wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !FShm)
        FShm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void TShmPresent::FrameDone() {
    if (FFrame)
        wl_callback_destroy(FFrame);
    FFrame = nullptr;
    FUnanswered = false;
    FLastDone = std::chrono::steady_clock::now();
    // The next frame is drawn already: it goes at once, the work done while we waited.
    if (FHeld)
        Commit(*FHeld, FHeldY0, FHeldY1, FHeldWhole);
}

uint64_t TShmPresent::UsUntilNextFrame(uint64_t periodUs) const {
    using namespace std::chrono;
    if (!FWaitForFrames || periodUs == 0 || FLastDone == steady_clock::time_point{})
        return periodUs;
    const auto since =
        static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now() - FLastDone).count());
    return periodUs - since % periodUs;
}

TShmPresent::~TShmPresent() {
    if (FFrame)
        wl_callback_destroy(FFrame);
    FBuffers.clear();
    if (FSurface)
        wl_proxy_wrapper_destroy(FSurface);
    if (FShm)
        wl_shm_destroy(FShm);
    if (FRegistry)
        wl_registry_destroy(FRegistry);
    if (FDisplay)
        wl_display_flush(FDisplay);
    if (FQueue)
        wl_event_queue_destroy(FQueue);
}

bool TShmPresent::OutputSize(int &w, int &h) {
    // SDL's high-DPI window: the real pixels, which SDL's scale of the surface maps onto it.
    SDL_GetWindowSizeInPixels(FWindow, &w, &h);
    return w > 0 && h > 0;
}

// Reads what the compositor sent (SDL's events wait on their queue for its next pump) and
// handles what came for ours, waiting up to timeoutMs for something to arrive. A broken
// connection ends the game here.
void TShmPresent::Dispatch(int timeoutMs) {
    while (wl_display_prepare_read_queue(FDisplay, FQueue) != 0) {
        if (wl_display_dispatch_queue_pending(FDisplay, FQueue) < 0) {
            EndIfDisplayLost(FDisplay);
            return;
        }
    }
    // A write that fails for good (EPIPE: the compositor gone) sets no error on the display:
    // the read that would tell it must not follow a cancelled one (it would wait for ever).
    if (wl_display_flush(FDisplay) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(FDisplay);
        EndAsDisplayLost();
    }
    pollfd readable{wl_display_get_fd(FDisplay), POLLIN, 0};
    if (poll(&readable, 1, timeoutMs) > 0) {
        if (wl_display_read_events(FDisplay) < 0)
            EndIfDisplayLost(FDisplay);
    } else {
        wl_display_cancel_read(FDisplay);
    }
    if (wl_display_dispatch_queue_pending(FDisplay, FQueue) < 0)
        EndIfDisplayLost(FDisplay);
}

// One of the buffers made is back from the compositor. (Not "one could be made": after a
// buffer that could not be made, the loop would only fail again at once.)
bool TShmPresent::AnyFree() const {
    return std::any_of(FBuffers.begin(), FBuffers.end(),
                       [](const std::unique_ptr<TShmBuffer> &b) { return !b->Busy; });
}

// No frame drawn waits for the compositor to ask for it (the next may be made), and after a
// frame skipped for want of a buffer, one came back.
bool TShmPresent::Ready() const {
    return !FHeld && (!FWantBuffer || AnyFree());
}

bool TShmPresent::AwaitFrame(int timeoutMs) {
    if (!FWaitForFrames)
        return true;
    Dispatch(0);
    if (Ready())
        return true;
    // One wait only: whatever wakes it may be the window system's own (a key while the window
    // is hidden), which the caller's messages handle before it asks again.
    Dispatch(std::max(timeoutMs, 0));
    return Ready();
}

bool TShmPresent::WaitUntilReady(int timeoutMs) {
    // A frame the compositor did not ask for in time: it does not show the window. The frames
    // after it are skipped at once until it asks again (a fade's hundred steps while hidden
    // would otherwise take seconds).
    if (FUnanswered)
        timeoutMs = 0;
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::milliseconds(timeoutMs);
    Dispatch(0);
    while (!Ready()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
        if (left <= 0) {
            FUnanswered = FHeld != nullptr;
            return false;
        }
        Dispatch(static_cast<int>(left));
    }
    return true;
}

TShmBuffer *TShmPresent::FreeBuffer(int32_t w, int32_t h) {
    // Buffers of another size went with the window's old size, a frame held in one with them.
    if (FHeld && (FHeld->Width() != w || FHeld->Height() != h))
        FHeld = nullptr;
    std::erase_if(FBuffers, [&](const std::unique_ptr<TShmBuffer> &b) {
        return b->Width() != w || b->Height() != h;
    });
    if (FHeld)
        return FHeld;
    for (auto &buffer : FBuffers)
        if (!buffer->Busy)
            return buffer.get();
    if (FBuffers.size() >= mostBuffers)
        return nullptr;
    auto made = TShmBuffer::Make(FShm, w, h);
    if (made) {
        FBuffers.push_back(std::move(made));
        return FBuffers.back().get();
    }
    // The others may come back; with none at all there is nothing to show the game in, and a
    // game nobody sees is no game.
    if (FBuffers.empty()) {
        std::fprintf(stderr, "Vorlan: no memory can be shared with the compositor: %s.\n",
                     std::strerror(errno));
        std::fflush(stderr);
        std::_Exit(1);
    }
    return nullptr;
}

// A frame not shown: every buffer still misses its rows (or everything), which the next frame
// that is shown draws with its own.
void TShmPresent::Skip(int32_t y0, int32_t y1, bool whole) {
    for (auto &buffer : FBuffers) {
        if (whole)
            buffer->NeedsFullRedraw = true;
        else
            buffer->MarkStale(y0, y1);
    }
}

// Brings the buffer to the picture of now: the rows it missed while others were shown, and
// rows y0..y1 of the rectangle, or everything when it is new to the window's size.
void TShmPresent::Draw(TShmBuffer &buffer, int32_t y0, int32_t y1) {
    uint8_t *pixels = buffer.Pixels();
    const int64_t pitch = buffer.Pitch();
    if (buffer.NeedsFullRedraw) {
        std::memset(pixels, 0, static_cast<size_t>(pitch) * static_cast<size_t>(buffer.Height()));
        y0 = 0;
        y1 = FFit.H - 1;
    } else if (buffer.StaleFirst <= buffer.StaleLast) {
        y0 = std::min(y0, buffer.StaleFirst);
        y1 = std::max(y1, buffer.StaleLast);
    }
    uint8_t *rectangle = pixels + int64_t{FFit.Y} * pitch + int64_t{FFit.X} * 4;
    FFilled.Draw(FPicture.data(), y0, y1, rectangle, pitch);
    // The compositor reads XRGB8888 as a little-endian number: a big-endian machine's own
    // 0xXXRRGGBB turned round.
    if constexpr (std::endian::native == std::endian::big) {
        for (int32_t y = y0; y <= y1; ++y) {
            uint8_t *row = rectangle + int64_t{y} * pitch;
            for (int32_t x = 0; x < FFit.W; ++x) {
                uint32_t pixel;
                std::memcpy(&pixel, row + 4 * x, 4);
                pixel = __builtin_bswap32(pixel);
                std::memcpy(row + 4 * x, &pixel, 4);
            }
        }
    }
    buffer.NeedsFullRedraw = false;
    buffer.StaleFirst = 0;
    buffer.StaleLast = -1;
}

void TShmPresent::Commit(TShmBuffer &buffer, int32_t y0, int32_t y1, bool whole) {
    FHeld = nullptr;
    wl_surface_attach(FSurface, buffer.Buffer(), 0, 0);
    if (whole || !FDamageInBuffer)
        wl_surface_damage(FSurface, 0, 0, INT32_MAX, INT32_MAX);
    else {
        const TDamage band = BandDamage(FFit, y0, y1);
        wl_surface_damage_buffer(FSurface, band.X, band.Y, band.W, band.H);
    }
    if (FWaitForFrames) {
        // Only ever one: a frame is committed when the last callback came, or with none out.
        if (FFrame)
            wl_callback_destroy(FFrame);
        FFrame = wl_surface_frame(FSurface);
        wl_callback_add_listener(FFrame, &frameListener, this);
    }
    wl_surface_commit(FSurface);
    ++FCommits;
    buffer.Busy = true;
    if (wl_display_flush(FDisplay) < 0 && errno != EAGAIN)
        EndAsDisplayLost();
}

bool TShmPresent::Show(int32_t first, int32_t last, bool whole) {
    int w = 0, h = 0;
    if (!OutputSize(w, h))
        return false;
    int32_t y0 = 0, y1 = FFit.H - 1;
    if (!whole && !FFilled.OutputRowsOf(first, last, y0, y1))
        return true;
    if (FFit.W <= 0 || FFit.H <= 0 || FFit.X + FFit.W > w || FFit.Y + FFit.H > h)
        return false;
    // The frame loop waited already (AwaitFrame) for the frame drawn before to go; a frame
    // shown from elsewhere (a fade's steps) waits here, a few frames at most. Should it still
    // wait then (the window not shown), this picture replaces it in the same buffer.
    if (FHeld && FWaitForFrames)
        WaitUntilReady(frameWaitMs);
    const bool held = FHeld != nullptr;
    TShmBuffer *buffer = FreeBuffer(w, h);
    if (!buffer) {
        // Every buffer held by the compositor: this frame is skipped, the next shows it.
        FWantBuffer = true;
        Skip(y0, y1, whole);
        return true;
    }
    FWantBuffer = false;
    for (auto &other : FBuffers) {
        if (whole)
            other->NeedsFullRedraw = true;
        else if (other.get() != buffer)
            other->MarkStale(y0, y1);
    }
    Draw(*buffer, y0, y1);
    if (held && FHeld) {
        FHeldY0 = std::min(FHeldY0, y0);
        FHeldY1 = std::max(FHeldY1, y1);
        FHeldWhole = FHeldWhole || whole;
    } else {
        FHeldY0 = y0;
        FHeldY1 = y1;
        FHeldWhole = whole;
    }
    // Drawn ahead of the compositor's word while it still shows the last frame: it goes when
    // the word comes (FrameDone), at once otherwise.
    if (FWaitForFrames && FFrame) {
        FHeld = buffer;
        return true;
    }
    Commit(*buffer, FHeldY0, FHeldY1, FHeldWhole);
    return true;
}
} // namespace platform::wayland
