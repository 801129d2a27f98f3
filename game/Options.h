// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the player asked for on the command line, read once at the start and kept for the game.
#include <string>

struct TGameOptions {
    bool Fullscreen = true;    // --fullscreen (the default) or --window
    bool IntegerScale = false; // --integer-scale: whole multiples only, not the whole height
    bool Sound = true;         // --nosound turns the sound effects off
    bool Music = true;         // --nomusic turns the music off
    std::string ScoreFile;     // --score-file PATH: the score file to write ("" : the usual one)
    std::string MusicFile;     // --music PATH: the music to play ("" : hintergrund.mid)
};

// The options of this run; the defaults until the program's start has read its command line.
TGameOptions &GameOptions();
