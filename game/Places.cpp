// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/Places.h"

#include "framework/Exception.h"
#include "platform/Folders.h"
#include "platform/Process.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// An empty folder stays empty, so a file name appended to it remains relative to the current
// folder instead of landing in the root.
std::string WithSeparator(const std::string &folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

// The type is tested first because Linux lets a folder be opened for reading as well; the open
// then tests the permission. With the error code passed in, a path that cannot be examined counts
// as unreadable and does not throw.
bool Readable(const std::string &path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && std::ifstream(path, std::ios::binary).is_open();
}
} // namespace

bool SameFolder(const std::string &a, const std::string &b) {
    // An unknown folder matches nothing, not even another unknown one: two empty strings would
    // otherwise compare equal and make RunsInstalled answer true.
    if (a.empty() || b.empty())
        return false;
    // The normal form of "/usr/games/" keeps an empty last part; one of "/usr/games" does not.
    const auto normal = [](const std::string &folder) {
        // Appending an empty part ends both spellings with a separator: "/usr/games" and
        // "/usr/bin/../games/" both become "/usr/games/". This works on the text alone, so links
        // must be resolved beforehand.
        return (fs::path(folder) / "").lexically_normal();
    };
    return normal(a) == normal(b);
}

bool RunsInstalled(const TInstallPlace &place) {
    return place.DataBeside || SameFolder(place.ExecutableFolder, place.InstalledFolder);
}

TScoreFilePlace ScoreFilePlace(const TScorePlaceInputs &in) {
    if (!in.Option.empty())
        return {in.Option, true};
    if (!RunsInstalled(in.Place))
        return {WithSeparator(in.Place.ExecutableFolder) + ScoreFileName, false};
    const std::string data = platform::DataFolderOf(in.XdgDataHome, in.Home);
    if (data.empty())
        return {ScoreFileName, false};
    // The vorlan folder may not exist before the first score, hence the true, which has
    // WriteScoreFile make it.
    return {WithSeparator(data) + "vorlan/" + ScoreFileName, true};
}

std::vector<std::string> MusicCandidates(const TMusicPlaceInputs &in) {
    if (!in.Option.empty())
        return {in.Option};
    if (in.Name.find('/') != std::string::npos)
        return {in.Name};
    std::vector<std::string> candidates{in.Name};
    const auto add = [&](const fs::path &file) {
        // Normalised before the comparison, so that two spellings of one file give one entry:
        // "/usr/games" with "../share/games/vorlan" gives
        // "/usr/share/games/vorlan/hintergrund.mid", the same as a fixed data folder
        // "/usr/share/games/vorlan".
        const std::string path = file.lexically_normal().string();
        if (std::find(candidates.begin(), candidates.end(), path) == candidates.end())
            candidates.push_back(path);
    };
    // Without the executable's folder, the relative ToData would be looked up from the current
    // folder.
    if (!in.ExecutableFolder.empty() && !in.ToData.empty())
        add(fs::path(in.ExecutableFolder) / in.ToData / in.Name);
    if (!in.DataFolder.empty())
        add(fs::path(in.DataFolder) / in.Name);
    return candidates;
}

std::string FindMusicFile(const TMusicPlaceInputs &places) {
    const std::vector<std::string> candidates = MusicCandidates(places);
    if (candidates.size() == 1)
        return candidates.front();
    std::string tried;
    for (const std::string &candidate : candidates) {
        if (Readable(candidate))
            return candidate;
        tried += (tried.empty() ? "" : ", ") + candidate;
    }
    throw Exception("No readable music file " + places.Name + " (tried " + tried + ")");
}

TSystemPlaces PlacesOfThisRun(const std::string &installedFolder, const std::string &toData) {
    TSystemPlaces system;
    TInstallPlace &place = system.Place;
    place.ExecutableFolder = platform::ExecutableFolder();
    // The system names the executable with every link resolved; so is the folder it is compared
    // with (where /usr/games is a link, for one).
    std::error_code error;
    // The weak form accepts a folder that does not exist, as when a build was never installed.
    place.InstalledFolder = fs::weakly_canonical(installedFolder, error).string();
    if (error)
        place.InstalledFolder = installedFolder;
    // A failed look yields false, the same as no data folder, so the error is not examined.
    place.DataBeside = fs::is_directory(fs::path(place.ExecutableFolder) / toData, error);
    system.Home = platform::HomeFolder();
    system.XdgDataHome = platform::DataHomeFolder();
    return system;
}
