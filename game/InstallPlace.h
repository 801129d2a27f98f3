// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Whether a program of ours runs from an installed tree or from a build folder (or a copy of
// one). Only names are compared here; the caller looks at the disk.
#include <string>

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
