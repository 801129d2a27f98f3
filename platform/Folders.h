// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Folders on the disk, for the one place the game makes them itself (the per-user score
// folder). Answers true when done; otherwise error holds the system's reason in one line.
#include <string>

namespace platform {
// Makes the folder and every missing folder above it, each readable by its owner alone (as the
// XDG base directory rules ask). A folder that is already there is fine.
bool MakeFolders(const std::string &path, std::string &error);
} // namespace platform
