// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The game's own command line: its options, read into TGameOptions.
#include "game/Options.h"

#include <string>
#include <vector>

enum class TStartRequest { Play, Help, Version };

struct TGameCommandLine {
    TStartRequest Request = TStartRequest::Play;
    TGameOptions Options;
};

// Reads the arguments after the program name. --help and --version win over everything else
// (the first of them given); of --window and --fullscreen the last one counts. Raises
// command_line::TCommandLineError for an unknown option, a missing value or an operand.
TGameCommandLine ParseGameCommandLine(const std::vector<std::string> &args);
