// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/Startup.h"

#include "game/CommandLine.h"
#include "game/GameCommandLine.h"
#include "game/MusicFile.h"
#include "game/ScoreFile.h"
#include "game/ScoreLocation.h"
#include "game/ScoreTarget.h"
#include "help/vorlan.h"
#include "platform/Process.h"
#include "vorlan/BuildInfo.h"

#include <cstdio>
#include <string>
#include <vector>

// Decides whether the program runs at all, and if so stores what the game needs before it starts.
// The command line is parsed first; an error, --help or --version ends the run here with an exit
// status of 0, 1 or 2. Otherwise the options, the score file and the music places are handed over
// in turn, and -1 tells the caller to go on.
int StartFromCommandLine(int argc, char **argv) {
    TGameCommandLine line;
    try {
        // The program name is skipped, which needs argc to be at least 1.
        line = ParseGameCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const command_line::TCommandLineError &error) {
        std::fprintf(stderr, "vorlan: %s (see \"vorlan --help\")\n", error.what());
        return 2;
    }
    if (line.Request != TStartRequest::Play) {
        if (line.Request == TStartRequest::Help)
            std::fputs(help_text::Vorlan, stdout);
        else
            std::printf("vorlan %s\n%s", build_info::Version, build_info::Notice);
        // Text that did not arrive is a failure too.
        if (const std::string error = platform::StandardOutputError(); !error.empty()) {
            std::fprintf(stderr, "vorlan: standard output: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    GameOptions() = line.Options;
    const std::string scoreFile = ScoreFileOfThisRun(
        build_info::GamesFolder, build_info::GamesToData, line.Options.ScoreFile);
    // Installed, with no home to keep it in: the score goes to the current folder, said once.
    if (line.Options.ScoreFile.empty() && !scoreFile.empty() && scoreFile[0] != '/')
        std::fprintf(stderr, "vorlan: HOME is not set: the score is kept in ./%s\n",
                     scoreFile.c_str());
    // This sets the score folder as well; for a bare file name that is "./".
    SetScoreFile(scoreFile);
    TMusicPlaceInputs music;
    music.ExecutableFolder = platform::ExecutableFolder();
    music.ToData = build_info::GamesToData;
    music.DataFolder = build_info::DataFolder;
    music.Option = line.Options.MusicFile;
    SetMusicPlaces(music);
    // No exit status returned above is negative, so the caller can tell this apart.
    return -1;
}
