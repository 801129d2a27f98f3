// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The score file "Highscore.dat": one line per character of the decimal hit count, each line the
// decimal text of (ScoreDigitConstant - the character's code), ended by CR LF. Nothing else.
#include "platform/File.h"

#include <cstdint>
#include <string>

// The digit constant shared by the game and every reader of the file. Changing it makes every
// score file written before unreadable, so it stays as it is.
inline constexpr int ScoreDigitConstant = 197;

inline constexpr const char *ScoreFileName = "Highscore.dat";

// The bytes of a score file for the given count.
std::string EncodeScore(int32_t hits);

// The count a score file holds; raises Exception with a one-line reason when the bytes are not
// a score file the game could have written.
int64_t DecodeScore(const std::string &bytes);

// Where a score file goes: its path, and whether its missing folders are made first (the
// per-user folder of an installed game and the folder of a --score-file path are; the folder of
// the executable is the program's own and is never made).
struct TScoreFilePlace {
    std::string Path = ScoreFileName;
    bool MakeFolder = false;
};

// How the bytes reach the disk; tests put a failing one in its place.
using ScoreWriteFn = platform::TWriteFn;

// Writes the score file. The new file is written beside the old one under a temporary name and
// renamed over it only once it was written and closed, so a failure leaves the previous file
// whole. Failures raise Exception with the file's path and the runtime's I/O error texts
// ("PATH: Dateizugriff verweigert", "PATH: Zu wenig Speicherplatz", "PATH: E/A-Fehler N"); a
// folder that cannot be made raises the system's reason.
void WriteScoreFile(const TScoreFilePlace &place, int32_t hits, const ScoreWriteFn &write = {});
