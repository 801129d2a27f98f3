// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Folders.h"

#include "platform/File.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// An unset variable and an empty one both give "".
std::string Environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

bool Failed(const std::string &path, std::string &error) {
    error = path + ": " + std::strerror(errno);
    return false;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The folder a variable names, when it may be used: set, not empty, an absolute path.
std::string Usable(const std::string &value) {
    return !value.empty() && value[0] == '/' ? WithoutTrailingSlashes(value) : "";
}

// folder + "/" + below, without a second '/' when folder is the root.
std::string Below(const std::string &folder, std::string_view below) {
    return (folder == "/" ? "" : folder) + "/" + std::string(below);
}

// The folder a variable names, else the one below the home; "" with neither.
std::string XdgFolder(const std::string &variable, const std::string &home,
                      std::string_view belowHome) {
    if (const std::string named = Usable(variable); !named.empty())
        return named;
    const std::string homeFolder = Usable(home);
    return homeFolder.empty() ? "" : Below(homeFolder, belowHome);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The quoted value of a user-dirs.dirs line, its backslashes taken away; "" when it is not one.
std::string Unquote(std::string_view value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return "";
    value = value.substr(1, value.size() - 2);
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        out.push_back(value[i]);
    }
    return out;
}
} // namespace

std::string HomeFolder() {
    return Environment("HOME");
}

std::string DataHomeFolder() {
    return Environment("XDG_DATA_HOME");
}

std::string ConfigHomeFolder() {
    return Environment("XDG_CONFIG_HOME");
}

std::string ConfigFolderOf(const std::string &configHome, const std::string &home) {
    return XdgFolder(configHome, home, ".config");
}

std::string DataFolderOf(const std::string &dataHome, const std::string &home) {
    return XdgFolder(dataHome, home, ".local/share");
}

std::string UserDirsPathOf(const std::string &configHome, const std::string &home) {
    const std::string config = ConfigFolderOf(configHome, home);
    return config.empty() ? "" : Below(config, "user-dirs.dirs");
}

std::string PicturesFolderOf(std::string_view userDirs, const std::string &home) {
    const std::string homeFolder = Usable(home);
    if (homeFolder.empty())
        return "";
    std::string named;
    while (!userDirs.empty()) {
        const size_t end = userDirs.find('\n');
        const std::string_view line = Trim(userDirs.substr(0, end));
        userDirs = end == std::string_view::npos ? std::string_view() : userDirs.substr(end + 1);
        constexpr std::string_view key = "XDG_PICTURES_DIR";
        if (!line.starts_with(key))
            continue;
        const std::string_view rest = Trim(line.substr(key.size()));
        if (rest.empty() || rest[0] != '=')
            continue;
        const std::string value = Unquote(Trim(rest.substr(1)));
        // The later line wins, as the shell that reads the file would have it.
        if (value.starts_with("$HOME/") || value == "$HOME")
            named = (homeFolder == "/" ? "" : homeFolder) + value.substr(5);
        else if (value.starts_with("/"))
            named = value;
    }
    named = WithoutTrailingSlashes(named);
    // The home itself is how the file says "no such folder".
    if (named.empty() || named == homeFolder)
        return Below(homeFolder, "Pictures");
    return named;
}

std::string PicturesFolderFor(const std::string &configHome, const std::string &home) {
    const std::string path = UserDirsPathOf(configHome, home);
    std::string text;
    TFileError error;
    // A user-dirs.dirs is a few hundred bytes; more than this is no such file.
    if (!path.empty() && !ReadPlainFile(path, 65536, text, error))
        text.clear();
    return PicturesFolderOf(text, home);
}

bool MakeFolders(const std::string &path, std::string &error) {
    // Each step along the path in turn, like mkdir -p.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        // For "/a/b" the steps are "/a", then "/a/b"; the search starts at 1 to pass over a
        // leading slash.
        const std::string step = path.substr(0, end);
        // EEXIST also comes when a plain file has the name, so the path is checked after the loop.
        if (!step.empty() && ::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST)
            return Failed(step, error);
        if (end == std::string::npos)
            break;
    }
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
        return Failed(path, error);
    if (!S_ISDIR(info.st_mode)) {
        // stat succeeded and set no error, so Failed needs one given here.
        errno = ENOTDIR;
        return Failed(path, error);
    }
    return true;
}

} // namespace platform
