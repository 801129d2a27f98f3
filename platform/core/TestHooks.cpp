// SPDX-License-Identifier: GPL-2.0-or-later
// The test hooks of the build without a display: input put in as the window system would give
// it, and the window's questions answered from the window kept in memory. It has no pads.
#include "platform/TestHooks.h"

#include "platform/core/Window.h"

namespace platform::test_hooks {

void PushQuit() {
    core::PutIn(TEvent{});
}

void PushKey(TKey key, bool alt) {
    TEvent event;
    event.Kind = TEventKind::Key;
    event.Key = key;
    event.Alt = alt;
    core::PutIn(event);
}

void PushText(const std::string &utf8) {
    TEvent event;
    event.Kind = TEventKind::Text;
    event.Text = utf8;
    core::PutIn(event);
}

void PushScreenshotKey() {
    TEvent event;
    event.Kind = TEventKind::Key;
    event.Text = core::ScreenshotKeyName;
    core::PutIn(event);
}

void PushMouseButton(bool down, int button, int clicks, int x, int y) {
    TEvent event;
    event.Kind = down ? TEventKind::MouseDown : TEventKind::MouseUp;
    event.Button = button;
    const TPointerPosition at = core::PictureAtWindowPoint(x, y);
    event.X = at.X;
    event.Y = at.Y;
    event.Clicks = clicks;
    core::PutIn(event);
}

void PushRenderReset(bool) {
    TEvent event;
    event.Kind = TEventKind::RenderReset;
    core::PutIn(event);
}

void WarpPointer(int x, int y) {
    core::SetMouseInWindow(x, y);
}

bool PlugVirtualPad(int) {
    return false;
}

void UnplugVirtualPad(int) {}
void SetVirtualPadStick(double, double, int) {}
void SetVirtualPadButton(TPadButton, bool, int) {}
void SetVirtualPadTrigger(double, int) {}
void SetStickClock(std::function<uint64_t()>) {}

void WindowSize(int &width, int &height) {
    const TVideo::TWindowSize size = core::CurrentWindowSize();
    width = size.Width;
    height = size.Height;
}

bool CursorShown() {
    return core::CurrentCursorShown();
}
} // namespace platform::test_hooks
