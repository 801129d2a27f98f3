// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A short tone through the audio output, for the error hook's beep.

// Returns false (and does nothing) when no output is open.
bool AudioBeep();
