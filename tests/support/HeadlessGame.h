// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One run of the real game, made as the program makes it (MakeGame, with a player's hooks), on
// SDL's dummy video driver and the silent sound output, with the game data the program carries:
// for the programs that play the game many times in one process (the whole-game fuzz target, the
// demo soak). What a player's run keeps on the disk (the settings file, F12's pictures) goes to a
// folder of the process's own, gone at its end.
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
    // Each line the program would write for the player (its traces, the volumes after a key,
    // each screenshot written or not). It may be called from the screenshots' writer thread.
    std::function<void(const std::string &line)> Tell;
    // Whether the settings file keeps what the player changes, as a player's run does; a demo
    // played back or timed keeps nothing.
    bool KeepsSettings = true;
};

// The settings file a run keeps the player's changes in, and the folder F12's pictures go to.
std::string SettingsFilePath();
std::string ScreenshotFolder();

// Makes the application and the form, runs the loop to its end and takes everything down again.
int Play(const TGameSettings &settings, const TRun &run);

} // namespace headless
