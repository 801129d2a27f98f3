// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/MusicFile.h"

#include "framework/Exception.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {
// Keeps the search places in one slot shared by the file: SetMusicPlaces fills it, and
// FindMusicFile copies it, puts in the name and tries the list from MusicCandidates until a file
// opens. Later searches see the stored places unchanged.
std::optional<TMusicPlaceInputs> Places;

bool Readable(const std::string &path) {
    std::error_code error;
    // A failed query lands in error and counts as not readable, so the search goes on to the next
    // candidate.
    return std::filesystem::is_regular_file(path, error) &&
           std::ifstream(path, std::ios::binary).is_open();
}
} // namespace

void SetMusicPlaces(const TMusicPlaceInputs &places) {
    Places = places;
}

std::string FindMusicFile(const std::string &name) {
    if (!Places)
        return name;
    TMusicPlaceInputs in = *Places;
    in.Name = name;
    const std::vector<std::string> candidates = MusicCandidates(in);
    if (!in.Option.empty())
        return candidates.front();
    std::string tried;
    for (const std::string &candidate : candidates) {
        if (Readable(candidate))
            return candidate;
        tried += (tried.empty() ? "" : ", ") + candidate;
    }
    throw Exception("No readable music file " + name + " (tried " + tried + ")");
}
