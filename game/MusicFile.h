// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Which music file the game plays, chosen once when the music is loaded.
#include "game/MusicPlaces.h"

#include <string>

// The program's start gives the places to look in (all but the name, which the form holds).
// Until then the name is played as it is, looked up in the current folder: the tests rely on it.
void SetMusicPlaces(const TMusicPlaceInputs &places);

// The file to load for the form's music name: the first candidate that can be read as a file.
// A path given with --music is taken as it is, so that its own error tells what is wrong with
// it. When no candidate can be read, raises Exception with one line naming every place tried.
std::string FindMusicFile(const std::string &name);
