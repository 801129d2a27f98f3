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

int StartFromCommandLine(int argc, char **argv) {
    TGameCommandLine line;
    try {
        line = ParseGameCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const command_line::TCommandLineError &error) {
        std::fprintf(stderr, "vorlan: %s (see \"vorlan --help\")\n", error.what());
        return 2;
    }
    if (line.Request == TStartRequest::Help) {
        std::fputs(help_text::Vorlan, stdout);
        return 0;
    }
    if (line.Request == TStartRequest::Version) {
        std::printf("vorlan %s\n%s", build_info::Version, build_info::Notice);
        return 0;
    }
    GameOptions() = line.Options;
    SetScoreFile(ScoreFileOfThisRun(build_info::GamesFolder, build_info::GamesToData,
                                    line.Options.ScoreFile));
    TMusicPlaceInputs music;
    music.ExecutableFolder = platform::ExecutableFolder();
    music.ToData = build_info::GamesToData;
    music.DataFolder = build_info::DataFolder;
    music.Option = line.Options.MusicFile;
    SetMusicPlaces(music);
    return -1;
}
