// SPDX-License-Identifier: GPL-2.0-or-later
// vorlan-score [FILE]: prints the hit count a score file holds; without FILE, of the file the
// game writes.
#include "framework/CommandLine.h"
#include "framework/Exception.h"
#include "framework/Stream.h"
#include "game/Places.h"
#include "game/ScoreFile.h"
#include "help/vorlan-score.h"
#include "platform/Process.h"
#include "vorlan/BuildInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// The longest score file the game can write: eleven lines ("-" and ten digits) of three digits
// and CR LF. Only that much and one byte more is read, whatever the file is.
constexpr int64_t MaxScoreFileBytes = 55;

// Standard output that did not take the text is a failure too.
int Finish(int status) {
    const std::string error = platform::StandardOutputError();
    if (error.empty())
        return status;
    std::fprintf(stderr, "vorlan-score: standard output: %s\n", error.c_str());
    return 1;
}
} // namespace

int main(int argc, char **argv) {
    platform::KeepStandardStreamsOpen();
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
        return Finish(0);
    }
    // The tools are installed beside each other, the game in its own folder: the score file
    // the game writes is found the way the game finds it.
    std::string path;
    if (line.Operands.empty()) {
        const TSystemPlaces system =
            PlacesOfThisRun(build_info::ToolsFolder, build_info::ToolsToData);
        path = ScoreFilePlace({system.Place, system.Home, system.XdgDataHome, ""}).Path;
    } else {
        path = line.Operands.front();
    }
    std::string bytes(MaxScoreFileBytes + 1, '\0');
    try {
        TFileStream file(path, TFileMode::fmOpenRead);
        bytes.resize(static_cast<size_t>(
            std::max<int64_t>(file.Read(bytes.data(), MaxScoreFileBytes + 1), 0)));
    } catch (const Exception &e) {
        std::fprintf(stderr, "vorlan-score: %s\n", e.what());
        return 1;
    }
    try {
        if (static_cast<int64_t>(bytes.size()) > MaxScoreFileBytes)
            throw Exception("longer than " + std::to_string(MaxScoreFileBytes) + " bytes");
        std::printf("%lld\n", static_cast<long long>(DecodeScore(bytes)));
        return Finish(0);
    } catch (const Exception &e) {
        std::fprintf(stderr, "vorlan-score: %s: not a valid score file: %s\n", path.c_str(),
                     e.what());
        return 1;
    }
}
