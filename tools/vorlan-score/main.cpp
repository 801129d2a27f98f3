// SPDX-License-Identifier: GPL-2.0-or-later
// vorlan-score [FILE]: prints the hit count a score file holds; without FILE, of the file the
// game writes.
#include "framework/Exception.h"
#include "framework/Stream.h"
#include "game/CommandLine.h"
#include "game/ScoreFile.h"
#include "game/ScoreLocation.h"
#include "help/vorlan-score.h"
#include "vorlan/BuildInfo.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    command_line::TParsedCommandLine line;
    try {
        line = command_line::Parse(std::vector<std::string>(argv + 1, argv + argc),
                                   {{"help", false}, {"version", false}});
        if (line.Operands.size() > 1)
            throw command_line::TCommandLineError("more than one file given");
    } catch (const command_line::TCommandLineError &e) {
        std::fprintf(stderr, "vorlan-score: %s (see \"vorlan-score --help\")\n", e.what());
        return 2;
    }
    if (!line.Options.empty()) {
        if (line.Options.front().first == "help")
            std::fputs(help_text::VorlanScore, stdout);
        else
            std::printf("vorlan-score %s\n%s", build_info::Version, build_info::Notice);
        return 0;
    }
    // The tools are installed beside each other, the game in its own folder: the score file
    // the game writes is found the way the game finds it.
    const std::string path = line.Operands.empty() ? ScoreFileOfThisRun(build_info::ToolsFolder,
                                                                        build_info::ToolsToData, "")
                                                   : line.Operands.front();
    std::string bytes;
    try {
        TMemoryStream file;
        file.LoadFromFile(path);
        bytes.assign(file.Bytes().begin(), file.Bytes().end());
    } catch (const Exception &e) {
        std::fprintf(stderr, "vorlan-score: %s\n", e.what());
        return 1;
    }
    try {
        std::printf("%lld\n", static_cast<long long>(DecodeScore(bytes)));
        return 0;
    } catch (const Exception &e) {
        std::fprintf(stderr, "vorlan-score: %s: not a valid score file: %s\n", path.c_str(),
                     e.what());
        return 1;
    }
}
