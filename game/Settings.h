// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The run's settings: the game's command line read into what the player asked for, and the one
// settings value the game is made with, its places decided once.
#include "game/ConfigText.h"
#include "game/Places.h"
#include "game/ScoreFile.h"
#include "platform/Audio.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A demo to make or to play (--record, --playdemo, --timedemo FILE).
enum class TDemoMode { None, Record, Play, Time };

// What the player asked for on the command line.
struct TGameOptions {
    bool Fullscreen = true;       // --fullscreen (the default) or --window
    bool FullscreenGiven = false; // whether either was given (the player's choice, kept)
    bool IntegerScale = false;    // --integer-scale: whole multiples only, not the whole height
    bool Sound = true;            // --nosound turns the sound effects off
    bool Music = true;            // --nomusic turns the music off
    std::optional<int32_t> MusicVolume; // --music-volume N, 0 to 100
    std::optional<int32_t> SoundVolume; // --sound-volume N, 0 to 100
    std::string ScoreFile; // --score-file PATH: the score file to write ("" : the usual one)
    std::string MusicFile; // --music PATH: the music to play ("" : hintergrund.mid)
    TDemoMode Demo = TDemoMode::None;
    std::string DemoFile;
};

enum class TStartRequest { Play, Help, Version };

struct TGameCommandLine {
    TStartRequest Request = TStartRequest::Play;
    TGameOptions Options;
};

// Reads the arguments after the program name. --help and --version win over everything else
// (the first of them given); of --window and --fullscreen the last one counts, as does the last
// of each volume; of --record, --playdemo and --timedemo only one may be given. Raises
// command_line::TCommandLineError for an unknown option, a missing or bad value or an operand.
TGameCommandLine ParseGameCommandLine(const std::vector<std::string> &args);

// The settings the game form is made with, fixed for the run (Alt+Enter switches the window's
// mode later; the settings file keeps that choice for the next run). The defaults are those of a
// form made without a program's start (the tests, the benchmarks): Highscore.dat in the current
// folder, the music file as the form names it.
struct TGameSettings {
    bool Fullscreen = true;
    // The window's size; 0 : the largest whole multiple of the picture that fits the desktop.
    int32_t WindowWidth = 0;
    int32_t WindowHeight = 0;
    bool IntegerScale = false;
    bool Sound = true;
    bool Music = true;
    // How loud, 0 (silent, still playing) to 100 (as made); the keys change them in play.
    int32_t MusicVolume = platform::audio::FullVolume;
    int32_t SoundVolume = platform::audio::FullVolume;
    // Whether the round's end writes the score file (a demo played back never does).
    bool KeepScore = true;
    TScoreFilePlace ScoreFile;
    // Where the music is looked for; the name is the form's.
    TMusicPlaceInputs MusicPlaces;
};

// The settings of a run with these options and what the settings file holds, from these places.
// An option given on the command line wins over the file; what neither says is the default.
// toData and dataFolder are fixed at build time: the way from the program's folder to the data
// folder, and the data folder.
TGameSettings MakeSettings(const TGameOptions &options, const TSystemPlaces &system,
                           const std::string &toData, const std::string &dataFolder,
                           const TStoredSettings &stored = {});
