// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/MusicPlaces.h"

#include <algorithm>
#include <filesystem>

// Builds the search list from its inputs without touching the disk. An option or a name with a
// slash gives a single entry; otherwise the bare name leads and the data folders that are set
// follow.
std::vector<std::string> MusicCandidates(const TMusicPlaceInputs &in) {
    if (!in.Option.empty())
        return {in.Option};
    if (in.Name.find('/') != std::string::npos)
        return {in.Name};
    namespace fs = std::filesystem;
    std::vector<std::string> candidates{in.Name};
    const auto add = [&](const fs::path &file) {
        // Normalized before the comparison, so /usr/games/../share and /usr/share count as one.
        const std::string path = file.lexically_normal().string();
        if (std::find(candidates.begin(), candidates.end(), path) == candidates.end())
            candidates.push_back(path);
    };
    if (!in.ExecutableFolder.empty() && !in.ToData.empty())
        add(fs::path(in.ExecutableFolder) / in.ToData / in.Name);
    if (!in.DataFolder.empty())
        add(fs::path(in.DataFolder) / in.Name);
    return candidates;
}
