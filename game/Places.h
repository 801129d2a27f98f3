// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the game's files live: the score file and the music. The rules are pure functions of
// their inputs (the tests hold them against tables); PlacesOfThisRun gathers those inputs from
// the system once, and FindMusicFile looks at the disk.
#include "game/ScoreFile.h"

#include <string>
#include <vector>

// Whether a program of ours runs from an installed tree or from a build folder (or a copy of
// one). Only names are compared here; the caller looks at the disk.
struct TInstallPlace {
    // The folder of the running executable, as the system gives it (links resolved).
    std::string ExecutableFolder;
    // The folder the build installs this program into, fixed at build time ("/usr/games").
    std::string InstalledFolder;
    // Whether the game's data folder lies where an install puts it relative to the executable
    // (from /usr/games: ../share/games/vorlan). A build folder has no such folder beside it.
    bool DataBeside = false;
};

// Installed when the executable is in the folder fixed at build time, or when it sits in a
// whole install tree elsewhere (a staging tree under DESTDIR, a package unpacked in another
// place): there, too, its folder is no place for a player's files. Never decided by whether
// the folder can be written: as root every folder can.
bool RunsInstalled(const TInstallPlace &place);

// The same folder by name: "." and ".." steps and a trailing separator make no difference.
bool SameFolder(const std::string &a, const std::string &b);

struct TScorePlaceInputs {
    TInstallPlace Place;     // where the program runs from
    std::string Home;        // $HOME ("" when unset)
    std::string XdgDataHome; // $XDG_DATA_HOME ("" when unset)
    std::string Option;      // --score-file PATH ("" when not given)
};

// The score file:
// - the path given with --score-file, as given, its folders made when missing;
// - run from a build folder or a copy of one: Highscore.dat beside the executable, as always;
// - installed: vorlan/Highscore.dat in the player's data folder (platform::DataFolderOf:
//   $XDG_DATA_HOME, else $HOME/.local/share, each only when an absolute path), its folders made
//   when missing; with neither, Highscore.dat in the current folder.
TScoreFilePlace ScoreFilePlace(const TScorePlaceInputs &in);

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

// The file to load for the music named in places.Name: the first candidate that can be read as
// a file. A lone candidate (the path given with --music, a name with a folder, a form made
// without a program's start) is taken as it is, so that its own error tells what is wrong with
// it. When no candidate can be read, raises Exception with one line naming every place tried.
std::string FindMusicFile(const TMusicPlaceInputs &places);

// What the system tells of this run's places: the running executable, the user's folders.
struct TSystemPlaces {
    TInstallPlace Place;
    std::string Home;
    std::string XdgDataHome;
};

// installedFolder: where the build installs the asking program (the game's or the tools'
// folder); toData: from there to the game's data folder.
TSystemPlaces PlacesOfThisRun(const std::string &installedFolder, const std::string &toData);
