#pragma once
// Folders and files on the disk, for the few places the game makes or moves them itself. Each
// call answers true when done; otherwise error holds the system's reason in one line.
#include <string>

namespace platform {
// Makes the folder and every missing folder above it, each readable by its owner alone (as the
// XDG base directory rules ask). A folder that is already there is fine.
bool MakeFolders(const std::string &path, std::string &error);
// Makes a new, empty, private folder whose name starts with prefix; made gets its path.
bool MakeUniqueFolder(const std::string &prefix, std::string &made, std::string &error);
// Gives a file another name in the same file system; a file of the new name is replaced at once.
bool RenameFile(const std::string &from, const std::string &to, std::string &error);
// Removes a file, or an empty folder; a folder that is not empty stays.
void RemoveFile(const std::string &path);
void RemoveEmptyFolder(const std::string &path);
} // namespace platform
