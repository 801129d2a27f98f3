// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Folders: the user's own, as the environment names them, where the player's folders are by the
// XDG rules, and making the one the game keeps its score in.
#include <string>
#include <string_view>

namespace platform {
// $HOME, $XDG_DATA_HOME and $XDG_CONFIG_HOME as they stand ("" when unset). Whether a value is
// usable is the caller's rule, not the system's.
std::string HomeFolder();
std::string DataHomeFolder();
std::string ConfigHomeFolder();

// Where the player's folders are, by the XDG base directory rules, from the values of HOME,
// XDG_CONFIG_HOME and XDG_DATA_HOME given (pure: the tests hold them against tables). A value
// that is empty or not an absolute path counts as unset: the XDG rules say so of their
// variables, and a relative HOME would put the player's files wherever the game was started.
// Each answer is "" when there is no such folder, and has no '/' at its end (but "/" itself).
// $XDG_CONFIG_HOME, else $HOME/.config.
std::string ConfigFolderOf(const std::string &configHome, const std::string &home);
// $XDG_DATA_HOME, else $HOME/.local/share.
std::string DataFolderOf(const std::string &dataHome, const std::string &home);
// Where xdg-user-dirs keeps its names: user-dirs.dirs in the config folder.
std::string UserDirsPathOf(const std::string &configHome, const std::string &home);
// The pictures folder that the text of a user-dirs.dirs names: its last XDG_PICTURES_DIR line
// whose value, in double quotes, is "$HOME/..." or an absolute path (a relative path, an empty
// or unquoted value is passed over); home + "/Pictures" when it names none, or only the home
// itself. "" without a usable home.
std::string PicturesFolderOf(std::string_view userDirs, const std::string &home);
// The same, with user-dirs.dirs read from where configHome and home put it, only when it is a
// plain file, opened without waiting (a named pipe there would hold its reader for ever).
std::string PicturesFolderFor(const std::string &configHome, const std::string &home);

// Makes the folder and every missing folder above it, each readable by its owner alone (as the
// XDG base directory rules ask). A folder that is already there is fine. Answers true when done;
// otherwise error holds the system's reason in one line.
bool MakeFolders(const std::string &path, std::string &error);
} // namespace platform
