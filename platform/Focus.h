// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Whether the game's window has the keyboard focus. The event pump keeps it; the display stops
// drawing and the audio output mutes while another program has the screen.
namespace platform {
bool AppFocused();
// The event pump calls this on focus changes; tests call it to play a focus change.
void SetAppFocused(bool focused);
} // namespace platform
