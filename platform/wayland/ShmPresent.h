// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The present for Wayland where the graphics are drawn on the processor: the filled picture
// made straight into buffers of shared memory that are attached to SDL's own window surface,
// one frame at a time as the compositor asks for it (its frame callback paces the frames: no
// timer of ours beside it; a window it does not show is asked for none and draws none).
// SDL's window surface goes through an OpenGL ES texture on Wayland, a whole-window copy and
// draw on a software rasteriser for every frame; here nothing is copied but the changed rows.
// Only the changed band is damaged here, but that is not what the compositor sees: SDL (2.22
// to 2.32) keeps a frame callback of its own on the surface and at each one damages the whole
// surface, and that damage goes with our next commit. So the compositor reads the whole window
// at every frame whatever is damaged here (sway 1.7 with pixman on 1920x1080: well under 1 % of
// a core for it, bench/wayland_load.sh); the band matters only where SDL does not do so.
// The buffers have the window's real pixels (on a scaled output, the output's own pixels):
// SDL sets the surface's scale for them (its high-DPI window). At a fractional scale SDL gives
// the surface a viewport of its own (2.26 with the scale guessed from the output's sizes, 2.32
// with the compositor's wp_fractional_scale_v1 as well): a second viewport or fractional-scale
// object on the surface would be a protocol error, so none is made here.
#include "platform/ProcessorPresent.h"
#include "platform/wayland/ShmBuffer.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

struct wl_callback;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_surface;

namespace platform::wayland {
class TShmPresent : public TProcessorPresent {
  public:
    // nullptr where the window is not a Wayland one or the compositor shares no memory. Without
    // waitForFrames (a demo timed as fast as it goes) a present does not wait for the
    // compositor to ask for the next frame.
    static std::unique_ptr<TShmPresent> Make(SDL_Window *window, int32_t width, int32_t height,
                                             bool waitForFrames);
    ~TShmPresent() override;
    bool OutputSize(int &w, int &h) override;
    bool Show(int32_t first, int32_t last, bool whole) override;
    // A frame is drawn while the compositor still shows the last one, and committed the moment
    // its callback asks for the next. This waits up to timeoutMs for the frame drawn so to go
    // (and after a frame skipped with every buffer held, for one to come back): true when the
    // next frame may be made now, false when the time ran out or something else came from the
    // compositor first (the window system's own events: the caller handles them and asks
    // again). True at once without waitForFrames. A window the compositor does not show gets
    // no callbacks: its frame waits, and no other is made.
    bool AwaitFrame(int timeoutMs);
    // How long a frame with nothing new to show rests: to where the compositor's next frame
    // falls, counted from its last callback in periods of periodUs (a whole period before the
    // first one).
    uint64_t UsUntilNextFrame(uint64_t periodUs) const;
    // The pictures committed to the surface so far.
    uint64_t Commits() const { return FCommits; }

    // Called by the registry's listener.
    void Announced(wl_registry *registry, uint32_t name, const char *interface, uint32_t version);
    void FrameDone();

  private:
    TShmPresent(SDL_Window *window, int32_t width, int32_t height)
        : TProcessorPresent(width, height), FWindow(window) {}
    void Dispatch(int timeoutMs);
    bool AnyFree() const;
    bool Ready() const;
    bool WaitUntilReady(int timeoutMs);
    // A buffer to draw into; nullptr while all are held. With none at all and none to be made,
    // the game ends in one line (status 1).
    TShmBuffer *FreeBuffer(int32_t w, int32_t h);
    void Skip(int32_t y0, int32_t y1, bool whole);
    void Commit(TShmBuffer &buffer, int32_t y0, int32_t y1, bool whole);
    void Draw(TShmBuffer &buffer, int32_t y0, int32_t y1);

    SDL_Window *FWindow;
    wl_display *FDisplay = nullptr;
    // Our own queue: the buffers' releases and the frame callbacks are ours to wait for, while
    // SDL goes on handling its own events on the display's default queue.
    wl_event_queue *FQueue = nullptr;
    wl_registry *FRegistry = nullptr;
    wl_shm *FShm = nullptr;
    // SDL's surface as seen from our queue.
    wl_surface *FSurface = nullptr;
    bool FDamageInBuffer = false;
    bool FWaitForFrames = true;
    // The frame callback of the last frame shown, until the compositor answers it.
    wl_callback *FFrame = nullptr;
    uint64_t FCommits = 0;
    // The next frame, drawn while the compositor still shows the last one, and its rows: it is
    // committed as soon as the compositor asks for a frame.
    TShmBuffer *FHeld = nullptr;
    int32_t FHeldY0 = 0;
    int32_t FHeldY1 = -1;
    bool FHeldWhole = false;
    // The callback did not come in time for a frame shown outside the frame loop.
    bool FUnanswered = false;
    // The last frame was skipped with every buffer held: the next waits for one to come back.
    bool FWantBuffer = false;
    // When the compositor last asked for a frame: its phase, for the frames that show nothing new.
    std::chrono::steady_clock::time_point FLastDone{};
    std::vector<std::unique_ptr<TShmBuffer>> FBuffers;
};
} // namespace platform::wayland
