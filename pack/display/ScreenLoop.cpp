// SPDX-License-Identifier: GPL-2.0-or-later
// The frame loop: the display draws a frame whenever the application is idle, and presents it at
// the retrace; a page lost with the renderer is made anew in place of a present.
#include "framework/Application.h"
#include "framework/Exception.h"
#include "framework/RunStats.h"
#include "pack/display/GameScreen.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Video.h"

#include <algorithm>
#include <cstddef>
#include <utility>

void TGameScreen::SetFlippingEnabled(bool enabled) {
    if (enabled == FFlippingEnabled)
        return;
    FFlippingEnabled = enabled;
    if (!Application)
        return;
    if (enabled) {
        FPreviousIdle = Application->OnIdle;
        Application->OnIdle = [this](TComponent *, bool &done) { AppIdle(done); };
    } else {
        Application->OnIdle = FPreviousIdle;
        FPreviousIdle = nullptr;
    }
}

void TGameScreen::Present(const TGameSurface &page) {
    // A page that did not change is not shown again, but it counts: the screen shows it.
    if (FVideo->Present(page.Bits(), page.Width(), FShown.data()) ==
        platform::TVideo::TPresented::Lost) {
        FShare.Lost = true;
        return;
    }
    ++FPresents;
    run_stats::Presented(FPresents, FVideo->CommittedFrames());
    if (FPresents == 1 && OnFirstFrameShown)
        OnFirstFrameShown();
    if (OnPresented)
        OnPresented(FShown);
    // The picture as the player saw it: the page just shown, in the colours shown with it.
    if (OnScreenshot && platform::TakeScreenshotRequest()) {
        TIndexedPicture shown;
        shown.Width = page.Width();
        shown.Height = page.Height();
        shown.Pixels.assign(page.Bits(),
                            page.Bits() + size_t(page.Width()) * size_t(page.Height()));
        shown.Colours = FShown;
        OnScreenshot(std::move(shown));
    }
}

void TGameScreen::Flip() {
    if (!FInitialized)
        throw Exception(display_text::FlipFailed);
    if (FShare.Lost) {
        // The restore stands in for this frame's present, retrace wait included.
        platform::Clock().SleepUs(FPeriodUs);
        RestoreSurfaces();
        return;
    }
    FBack->SwapBits(*FFront);
    Present(*FFront);
}

namespace {
// The longest wait for the compositor's word before the loop looks at its messages again: a
// window that is not shown gets none, and its timers still tick.
constexpr int FrameWaitMs = 250;
} // namespace

void TGameScreen::AppIdle(bool &done) {
    // Not set up: nothing to draw, so the loop may sleep until something happens.
    if (!FInitialized)
        return;
    done = false;
    // Where the compositor says when to draw (Wayland), the frame is made when it asks for one:
    // meanwhile the messages and the timers go on, and a window it does not show costs nothing.
    // The time is read only when there is a wait: a demo's clock counts every look at it.
    if (FVideo && Application && !FVideo->AwaitFrame(0)) {
        const int untilTick = Application->Timers().MsUntilNextTick(platform::Clock().NowMs());
        if (!FVideo->AwaitFrame(untilTick < 0 ? FrameWaitMs : std::min(untilTick, FrameWaitMs)))
            return;
    }
    try {
        if (OnFlip)
            OnFlip(this);
        Flip();
    } catch (...) {
        // A frame that fails presents nothing and so waits for no retrace: wait one here, or a
        // frame that fails every time would keep a core busy.
        platform::Clock().SleepUs(FPeriodUs);
        throw;
    }
}
