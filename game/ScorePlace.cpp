// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/ScorePlace.h"

#include "game/ScoreFile.h"

namespace {
// Picks the score file's path from the inputs alone: the option, else the executable's folder
// unless RunsInstalled holds, else a user data folder, and at last the bare file name. FolderOf
// cuts such a path back to its folder.
std::string WithSeparator(const std::string &folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}
} // namespace

std::string ScoreFilePath(const TScorePlaceInputs &in) {
    if (!in.Option.empty())
        return in.Option;
    if (!RunsInstalled(in.Place))
        return WithSeparator(in.Place.ExecutableFolder) + ScoreFileName;
    std::string data;
    if (!in.XdgDataHome.empty() && in.XdgDataHome[0] == '/')
        data = WithSeparator(in.XdgDataHome);
    else if (!in.Home.empty())
        data = WithSeparator(in.Home) + ".local/share/";
    if (data.empty())
        return ScoreFileName;
    return data + "vorlan/" + ScoreFileName;
}

std::string FolderOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    // The slash is kept, so /a.dat gives / and not the empty text of a bare name.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
