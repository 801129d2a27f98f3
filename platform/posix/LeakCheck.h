// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// For the sanitizer build: what LeakSanitizer needs to see at the exit.

namespace platform {
// In the sanitizer build, marks the graphics drivers loaded so far (Mesa's *_dri.so) never to
// be unloaded. SDL's quit unloads them, and with them their globals, the only holders of a few
// blocks the driver keeps for the life of the process: LeakSanitizer would report those blocks
// as leaks with no frame it can name. Kept loaded, they stay reachable and nothing is reported.
// Does nothing in other builds.
void KeepGraphicsDriversForLeakCheck();
} // namespace platform
