// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The score file of this run, found from the running executable, the environment and the
// command line (the rule itself is ScoreFilePath in game/ScorePlace.h).
#include <string>

// installedFolder: where the build installs the asking program (the game's or the tools'
// folder); toData: from there to the game's data folder. option: a path given on the command
// line, or "".
std::string ScoreFileOfThisRun(const std::string &installedFolder, const std::string &toData,
                               const std::string &option);
