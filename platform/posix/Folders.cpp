// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Folders.h"

#include <cerrno>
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

// Reads errno, so nothing that may change it can come between the failed call and this one.
bool Failed(const std::string &path, std::string &error) {
    error = path + ": " + std::strerror(errno);
    return false;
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
