// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// For tests and measurements only: events put in as the window system would give them, read
// before its own and through the same translation as real input, and a few questions about the
// window.
#include "platform/Events.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform::test_hooks {
void PushQuit();
void PushKey(TKey key, bool alt = false);
void PushText(const std::string &utf8);
// The screenshot key (F12), pressed once.
void PushScreenshotKey();
void PushMouseButton(bool down, int button, int clicks, int x = 0, int y = 0);
// A renderer reset: of its targets, or of the whole device.
void PushRenderReset(bool device);
// Moves the pointer inside the game's window, in window pixels, as a real mouse would.
void WarpPointer(int x, int y);
// A gamepad that is no hardware (SDL's virtual joystick, with the game controller's buttons
// and axes): plugged in and out as a real one would be, its stick and buttons set by the test.
// What changes reaches the game at its next look at the events.
// Two pads may be plugged in at once, told apart by their number (0 or 1); a call without one
// is pad 0's, and UnplugVirtualPad without one pulls out both.
enum class TPadButton { A, B, Back, Start };
constexpr int VirtualPads = 2;
bool PlugVirtualPad(int pad = 0);
void UnplugVirtualPad(int pad = -1);
// The left stick, each side -1 .. 1 (right and down positive).
void SetVirtualPadStick(double x, double y, int pad = 0);
void SetVirtualPadButton(TPadButton button, bool down, int pad = 0);
// The right trigger, 0 .. 1.
void SetVirtualPadTrigger(double pull, int pad = 0);
// The time, in microseconds, by which a stick moves the pointer: the test's own clock, so that
// the stick keeps pace with the game's time however fast the test runs (empty: the system's).
void SetStickClock(std::function<uint64_t()> nowUs);
// The game's window size in window pixels ((0, 0) without a window).
void WindowSize(int &width, int &height);
// Whether the system shows the mouse cursor over the game's window.
bool CursorShown();
} // namespace platform::test_hooks
