// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/InstallPlace.h"

#include <filesystem>

bool SameFolder(const std::string &a, const std::string &b) {
    if (a.empty() || b.empty())
        return false;
    // The normal form of "/usr/games/" keeps an empty last part; one of "/usr/games" does not.
    const auto normal = [](const std::string &folder) {
        return (std::filesystem::path(folder) / "").lexically_normal();
    };
    return normal(a) == normal(b);
}

bool RunsInstalled(const TInstallPlace &place) {
    return place.DataBeside || SameFolder(place.ExecutableFolder, place.InstalledFolder);
}
