// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The game's first step, before anything else starts: the command line.

// Answers --help and --version, refuses a command line it does not understand (one line on
// stderr), keeps the options (GameOptions()) and tells the game where its score file and its
// music are. Returns the exit status when the program is to end here, -1 when the game starts.
int StartFromCommandLine(int argc, char **argv);
