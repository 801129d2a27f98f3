// SPDX-License-Identifier: GPL-2.0-or-later
// The window of the build without a display: where it stands and the input put in for it.
#include "platform/core/Window.h"

#include "platform/PictureFit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform::core {
namespace {
TVideo *gVideo = nullptr;
int32_t gPictureWidth = 0;
int32_t gPictureHeight = 0;
bool gCursorShown = true;
bool gIntegerScale = false;
std::atomic<int> gMouseX{0};
std::atomic<int> gMouseY{0};

// A test may put input in from a thread of its own while the game reads it.
std::mutex gInputLock;
std::condition_variable gInputCame;
std::deque<TEvent> gInput;
// Set by a signal handler: only a lock-free flag may be.
std::atomic<bool> gQuitAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

bool InputWaits() {
    return !gInput.empty() || gQuitAsked.load();
}
} // namespace

void SetCurrentVideo(TVideo *video, const TVideoSettings &settings) {
    gVideo = video;
    gPictureWidth = settings.Width;
    gPictureHeight = settings.Height;
    gCursorShown = settings.ShowCursor;
    gIntegerScale = settings.IntegerScale;
}

void ForgetCurrentVideo(TVideo *video) {
    if (gVideo != video)
        return;
    gVideo = nullptr;
    gPictureWidth = gPictureHeight = 0;
}

TVideo *CurrentVideo() {
    return gVideo;
}

TVideo::TWindowSize CurrentWindowSize() {
    if (!gVideo)
        return {};
    if (gVideo->Fullscreen())
        return {DesktopWidth, DesktopHeight};
    const TVideo::TWindowSize size = gVideo->WindowSize();
    if (size.Width == 0 || size.Height == 0)
        return {DesktopWidth, DesktopHeight};
    return size;
}

TPointerPosition PictureAtWindowPoint(int x, int y) {
    if (!gVideo)
        return {x, y};
    const TVideo::TWindowSize window = CurrentWindowSize();
    const TPicturePoint at = PicturePixelAt(
        FitPicture(gPictureWidth, gPictureHeight, window.Width, window.Height, gIntegerScale), x,
        y);
    return {at.X, at.Y};
}

bool CurrentCursorShown() {
    return gVideo && gCursorShown;
}

void SetMouseInWindow(int x, int y) {
    gMouseX.store(x);
    gMouseY.store(y);
}

TPointerPosition MouseInWindow() {
    return {gMouseX.load(), gMouseY.load()};
}

void PutIn(const TEvent &event) {
    {
        const std::lock_guard lock(gInputLock);
        gInput.push_back(event);
    }
    gInputCame.notify_all();
}

void AskToQuit() {
    gQuitAsked.store(true);
}

bool TakeInput(TEvent &event) {
    if (gQuitAsked.exchange(false)) {
        event = TEvent{};
        event.Kind = TEventKind::Quit;
        return true;
    }
    const std::lock_guard lock(gInputLock);
    if (gInput.empty())
        return false;
    event = gInput.front();
    gInput.pop_front();
    return true;
}

void ForgetInput() {
    const std::lock_guard lock(gInputLock);
    gInput.clear();
}

void WaitForInput(int timeoutMs) {
    // A signal's wish to quit wakes nobody: the wait looks for it every few milliseconds.
    constexpr auto slice = std::chrono::milliseconds(10);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(gInputLock);
    while (!InputWaits()) {
        if (timeoutMs < 0) {
            gInputCame.wait_for(lock, slice);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return;
        gInputCame.wait_for(lock, std::min<std::chrono::steady_clock::duration>(slice, end - now));
    }
}
} // namespace platform::core
