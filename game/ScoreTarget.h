// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The score file the game writes at the end of a round, with its folder made when needed.
#include <cstdint>
#include <string>

// The program's start names the file (its folder becomes the ScoreFolder() too). Until then,
// and in the tests, the game writes Highscore.dat in ScoreFolder() and makes no folder.
void SetScoreFile(const std::string &path);
std::string ScoreFile();

// Writes the count into ScoreFile() the safe way WriteScoreFile does (a complete file renamed
// over the old one, the runtime's error texts), making the missing folders first.
void WriteGameScore(int32_t hits);
