// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the score file is: the rule as a pure function of its inputs.
#include "game/InstallPlace.h"

#include <string>

struct TScorePlaceInputs {
    TInstallPlace Place;     // where the program runs from
    std::string Home;        // $HOME ("" when unset)
    std::string XdgDataHome; // $XDG_DATA_HOME ("" when unset)
    std::string Option;      // --score-file PATH ("" when not given)
};

// The score file's path:
// - the path given with --score-file, as given;
// - run from a build folder or a copy of one: Highscore.dat beside the executable, as always;
// - installed: $XDG_DATA_HOME/vorlan/Highscore.dat, where XDG_DATA_HOME counts only when it is
//   an absolute path, else $HOME/.local/share/vorlan/Highscore.dat; with neither, Highscore.dat
//   in the current folder.
std::string ScoreFilePath(const TScorePlaceInputs &in);

// The folder part of a path with its trailing separator ("" for a bare file name).
std::string FolderOf(const std::string &path);
