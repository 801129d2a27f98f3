// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Pointer.h"

#include "platform/TestHooks.h"
#include "platform/sdl/CurrentWindow.h"
#include "platform/sdl/Gamepad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

namespace {
std::function<uint64_t()> gStickClock;

// The stick moves the pointer by the time between two readings: the system's own time, never
// the game's clock (a demo keeps the pointer's readings, not how they came about).
uint64_t StickClockUs() {
    if (gStickClock)
        return gStickClock();
    return SDL_GetPerformanceCounter() * 1'000'000 /
           std::max<uint64_t>(1, SDL_GetPerformanceFrequency());
}

// The mouse and the pads' sticks move one pointer. Whichever moved last says where it is: a
// stick at rest leaves the mouse alone, and a mouse at rest leaves the stick's place alone.
class TWindowPointer : public TPointer {
  public:
    TPointerPosition Position() override {
        const TPicturePoint at = Now();
        return {at.X, at.Y};
    }

    TPicturePoint Now() {
        if (!sdl::CurrentVideo()) {
            FKnown = false;
            return {};
        }
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // The bars beside the picture count as its edge: its first and last columns stay
        // reachable.
        const TPicturePoint mouse = sdl::PictureAtWindowPoint(x, y);
        const uint64_t nowUs = StickClockUs();
        if (!FKnown || mouse.X != FMouse.X || mouse.Y != FMouse.Y) {
            FMouse = mouse;
            FX = mouse.X;
            FY = mouse.Y;
            FKnown = true;
        } else {
            double vx = 0, vy = 0;
            sdl::StickVelocity(vx, vy);
            // A long pause between two readings (the title, a fade) moves no further than a
            // tenth of a second would.
            const uint64_t sinceUs = nowUs > FLastUs ? nowUs - FLastUs : 0;
            const double seconds = std::min(0.1, double(sinceUs) / 1e6);
            // The picture is the size the game gave the window (its last column and row).
            int32_t width = 0, height = 0;
            sdl::CurrentPictureSize(width, height);
            FX = std::clamp(FX + vx * seconds, 0.0, std::max(0.0, width - 1.0));
            FY = std::clamp(FY + vy * seconds, 0.0, std::max(0.0, height - 1.0));
        }
        FLastUs = nowUs;
        return {static_cast<int32_t>(std::lround(FX)), static_cast<int32_t>(std::lround(FY))};
    }

  private:
    bool FKnown = false;
    TPicturePoint FMouse;
    double FX = 0, FY = 0;
    uint64_t FLastUs = 0;
};

TWindowPointer windowPointer;
} // namespace

namespace test_hooks {
void SetStickClock(std::function<uint64_t()> nowUs) {
    gStickClock = std::move(nowUs);
}
} // namespace test_hooks

namespace sdl {
TPicturePoint PointerNow() {
    return windowPointer.Now();
}
} // namespace sdl

TPointer &WindowPointer() {
    return windowPointer;
}
} // namespace platform
