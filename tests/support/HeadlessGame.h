// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One run of the real game, made as the program makes it, on SDL's dummy video driver and the
// silent sound output, with the game data the program carries: for the programs that play the
// game many times in one process (the whole-game fuzz target, the demo soak).
#include "game/Settings.h"

#include <functional>
#include <string>

class TVorlanform;

namespace headless {

// Once per process, before the first run: the dummy drivers, silence, the embedded game data.
void Prepare();

// The settings of a headless run: a window the picture's own size, no music engine (its file
// reader has a fuzz target of its own), the score written to scoreFile, or none when "".
TGameSettings Settings(const std::string &scoreFile);

struct TRun {
    // The form is made and about to be shown: the caller puts its hooks in.
    std::function<void(TVorlanform &form)> Ready;
    // The loop has ended with this exit code; the form (null when it could not be made) still
    // stands. What it returns is what Play returns.
    std::function<int(TVorlanform *form, int exitCode)> Done;
    // A message the game would show in a box.
    std::function<void(const std::string &text)> ErrorBox;
};

// Makes the application and the form, runs the loop to its end and takes everything down again.
int Play(const TGameSettings &settings, const TRun &run);

} // namespace headless
