// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one window of the build without a display (VORLAN_CORE_ONLY): a picture kept in memory and
// shown nowhere, on a desktop of its own size, and the input the test hooks put in for it.
#include "platform/Events.h"
#include "platform/Pointer.h"
#include "platform/Video.h"

#include <cstdint>

namespace platform::core {
// The desktop the window stands on: the size of SDL's own driver that shows nothing.
inline constexpr int32_t DesktopWidth = 1024;
inline constexpr int32_t DesktopHeight = 768;

void SetCurrentVideo(TVideo *video, const TVideoSettings &settings);
void ForgetCurrentVideo(TVideo *video);
TVideo *CurrentVideo();
// The window's size in window pixels ({0, 0} without a window).
TVideo::TWindowSize CurrentWindowSize();
// A point of the window (the mouse's coordinates) on the picture, clamped to it; the point as it
// is without a window.
TPointerPosition PictureAtWindowPoint(int x, int y);
bool CurrentCursorShown();
// The mouse, in window pixels: where the test hooks put it.
void SetMouseInWindow(int x, int y);
TPointerPosition MouseInWindow();

// Input the test hooks put in, in the order it came; Alt+Enter and F12 are taken on the way as
// the window system's events take them. F12 comes as a key of TKey::Other with this name.
inline constexpr const char *ScreenshotKeyName = "F12";
void PutIn(const TEvent &event);
// The desktop's wish to end the program (SIGTERM, SIGINT), as a Quit before any other input: safe
// to call in a signal handler.
void AskToQuit();
// The oldest input put in and not yet read; false when none waits.
bool TakeInput(TEvent &event);
void ForgetInput();
// Waits until input is there or timeoutMs has passed (negative: however long it takes).
void WaitForInput(int timeoutMs);
} // namespace platform::core
