// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/ScoreLocation.h"

#include "game/ScoreFile.h"
#include "game/ScorePlace.h"
#include "platform/Process.h"

#include <cstdlib>
#include <filesystem>

namespace {
std::string Environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}
} // namespace

std::string ScoreFileOfThisRun(const std::string &installedFolder, const std::string &toData,
                               const std::string &option) {
    namespace fs = std::filesystem;
    TScorePlaceInputs in;
    in.Place.ExecutableFolder = platform::ExecutableFolder();
    // The system names the executable with every link resolved; so is the folder it is compared
    // with (where /usr/games is a link, for one).
    std::error_code error;
    in.Place.InstalledFolder = fs::weakly_canonical(installedFolder, error).string();
    if (error)
        in.Place.InstalledFolder = installedFolder;
    in.Place.DataBeside = fs::is_directory(fs::path(in.Place.ExecutableFolder) / toData, error);
    in.Home = Environment("HOME");
    in.XdgDataHome = Environment("XDG_DATA_HOME");
    in.Option = option;
    return ScoreFilePath(in);
}
