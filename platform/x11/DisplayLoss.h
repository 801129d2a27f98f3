// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The X server going away under the game (stopped, or its connection broken).
namespace platform::x11 {
// Sets Xlib's error handlers, which hold for the whole process and end it. From now on the loss
// is told in one line of the game's own on stderr, and the game ends with status 1 at once, as
// Xlib's own handler would end it after its two lines; nothing after it (a score's write) runs. A
// request the server refuses, where nobody set a handler to hear of it, ends the game as Xlib's own
// handler would, in one line instead of Xlib's six.
void InstallExitOnDisplayLoss();
} // namespace platform::x11
