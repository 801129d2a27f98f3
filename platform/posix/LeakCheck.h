// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Libraries kept loaded for the sanitizers' sake: what LeakSanitizer needs to see at the exit,
// and what keeps their bookkeeping from growing in a process that starts the game many times.

namespace platform {
// In the sanitizer build, marks the graphics drivers loaded so far (Mesa's *_dri.so) never to
// be unloaded. SDL's quit unloads them, and with them their globals, the only holders of a few
// blocks the driver keeps for the life of the process: LeakSanitizer would report those blocks
// as leaks with no frame it can name. Kept loaded, they stay reachable and nothing is reported.
// Does nothing in other builds.
void KeepGraphicsDriversForLeakCheck();

// Marks every library loaded now never to be unloaded, in any build. For the programs that start
// the game many times in one process (the demo soak): SDL loads some libraries at each start and
// unloads them at its end (libudev for the gamepads), and a library loaded again may land at
// another address. AddressSanitizer keeps the call stack of every allocation for its reports,
// and a stack through a library at a new address is a new one to keep: its memory would grow at
// each such move, though the game's does not. The first start's libraries kept, later starts
// find them where they were.
void KeepLoadedLibraries();
} // namespace platform
