// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// For tests and measurements only: events put into the system's own queue as the window system
// would, so that they go through the same translation as real input, and a few questions about
// the window.
#include "platform/Events.h"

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
// The game's window size in window pixels ((0, 0) without a window).
void WindowSize(int &width, int &height);
// Whether the system shows the mouse cursor over the game's window.
bool CursorShown();
} // namespace platform::test_hooks
