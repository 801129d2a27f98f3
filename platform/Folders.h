// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Folders: the user's own, as the environment names them, and making the one the game keeps its
// score in.
#include <string>

namespace platform {
// $HOME, $XDG_DATA_HOME and $XDG_CONFIG_HOME as they stand ("" when unset). Whether a value is
// usable is the caller's rule, not the system's.
std::string HomeFolder();
std::string DataHomeFolder();
std::string ConfigHomeFolder();

// Makes the folder and every missing folder above it, each readable by its owner alone (as the
// XDG base directory rules ask). A folder that is already there is fine. Answers true when done;
// otherwise error holds the system's reason in one line.
bool MakeFolders(const std::string &path, std::string &error);
} // namespace platform
