// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the music is looked for: the candidate list as a pure function of its inputs.
#include <string>
#include <vector>

struct TMusicPlaceInputs {
    std::string Name;             // the music file the form names: "hintergrund.mid"
    std::string ExecutableFolder; // the folder of the running executable
    std::string ToData;           // from the program's install folder to the data folder,
                                  // fixed at build time: "../share/games/vorlan"
    std::string DataFolder;       // the data folder fixed at build time
    std::string Option;           // --music PATH ("" when not given)
};

// The files to try, in order, without repeats:
// - with --music, that path alone;
// - the name in the current folder (a player may drop in a tune of their own), then in the
//   data folder relative to the executable (an install tree wherever it was put), then in the
//   data folder fixed at build time.
// A name with a folder in it is taken as it is.
std::vector<std::string> MusicCandidates(const TMusicPlaceInputs &in);
