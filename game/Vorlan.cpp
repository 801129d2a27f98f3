// SPDX-License-Identifier: GPL-2.0-or-later
// The program entry: the command line and the settings file read into the run's settings, then
// the game made with those settings and a player's hooks (game/GameAssembly.h), and the message
// loop; the settings file keeps what the player changed.
#include "help/vorlan.h"
#include "framework/Application.h"
#include "framework/CommandLine.h"
#include "framework/FormDescription.h"
#include "game/DemoRun.h"
#include "game/GameAssembly.h"
#include "game/Screenshot.h"
#include "game/Settings.h"
#include "game/SettingsFile.h"
#include "game/VorlanForm.h"
#include "platform/Audio.h"
#include "platform/Events.h"
#include "platform/Folders.h"
#include "platform/Limits.h"
#include "platform/Process.h"
#include "vorlan/BuildInfo.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

void RegisterEmbeddedDescription();

int main(int argc, char **argv) {
    platform::KeepStandardStreamsOpen();
    // Under a file size limit the score's write fails as on a full disk: the end screen, its
    // tune and the beep, the score of the round before kept whole.
    platform::TakeFileSizeLimitAsWriteError();
    TGameCommandLine line;
    try {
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
    // Under ulimit -v the libraries fail their allocations in ways of their own, fontconfig and
    // FluidSynth by a fault: below what a run was measured to need (210 MiB in all, 175 MiB of
    // it past the start), with room to spare for other machines, the game does not begin.
    constexpr int64_t addressSpaceNeeded = int64_t{320} << 20;
    if (const int64_t left = platform::AddressSpaceLeft(); left >= 0 && left < addressSpaceNeeded) {
        std::fprintf(stderr,
                     "vorlan: the address space limit (ulimit -v) leaves %lld MiB; the game needs "
                     "%lld MiB\n",
                     static_cast<long long>(left >> 20),
                     static_cast<long long>(addressSpaceNeeded >> 20));
        return 1;
    }
    const TSystemPlaces places = PlacesOfThisRun(build_info::GamesFolder, build_info::GamesToData);
    // The player's settings file: read once, its faults one line each on stderr; --window and
    // --fullscreen are kept in it, and so is every later switch of Alt+Enter.
    TSettingsFile settingsFile(SettingsFilePath(platform::ConfigHomeFolder(), places.Home),
                               [](const std::string &text) {
                                   std::fprintf(stderr, "%s\n", text.c_str());
                                   std::fflush(stderr);
                               });
    const TStoredSettings stored = settingsFile.Load();
    if (line.Options.FullscreenGiven) {
        TStoredSettings chosen;
        chosen.Fullscreen = line.Options.Fullscreen;
        settingsFile.Remember(chosen);
        settingsFile.Save();
    }
    const TGameSettings settings =
        MakeSettings(line.Options, places, build_info::GamesToData, build_info::DataFolder, stored);
    // Installed, with no home to keep it in: the score goes to the current folder, said once.
    const std::string &scoreFile = settings.ScoreFile.Path;
    if (line.Options.ScoreFile.empty() && !scoreFile.empty() && scoreFile[0] != '/')
        std::fprintf(stderr, "vorlan: HOME is not set: the score is kept in ./%s\n",
                     scoreFile.c_str());

    const TDemoMode demoMode = line.Options.Demo;
    // A demo played back or timed keeps nothing of its own in the player's settings.
    const bool keepsSettings = demoMode == TDemoMode::None || demoMode == TDemoMode::Record;
    // A demo timed as fast as it goes is silent: its sounds would come out at the wrong pace.
    if (!settings.Sound || demoMode == TDemoMode::Time)
        platform::audio::ChooseSilentOutput();
    RegisterEmbeddedDescription();
    // From here on, a demo sees (or gives) everything the game takes from outside.
    TDemoRun demoRun;
    if (demoMode != TDemoMode::None) {
        const uint8_t *data = nullptr;
        size_t size = 0;
        FindFormResource("TVorlanform", data, size);
        std::string error;
        if (!demoRun.Open(demoMode, line.Options.DemoFile, build_info::Version,
                          GameDataDigest(data, size), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    // Each line for the player, as it comes.
    const auto tell = [](const std::string &text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    };
    // F12 keeps the screen in the pictures folder; the files are written on a thread of their
    // own, and the last ones before the end are still written before the program leaves.
    TScreenshots screenshots(platform::ConfigHomeFolder(), places.Home, tell);
    int exitCode = 0;
    std::string demoLine;
    {
        TApplication application;
        TGameMaking making;
        making.Settings = settings;
        making.Hooks = PlayerHooks(tell, screenshots, keepsSettings ? &settingsFile : nullptr);
        making.WindowClass = build_info::AppId;
        making.WaitForRetrace = demoMode != TDemoMode::Time;
        try {
            Vorlanform = MakeGame(application, making);
        } catch (const std::exception &error) {
            Application->ShowException(error);
            return 1;
        }
        if (Vorlanform)
            demoRun.Attach(*Vorlanform);
        Application->Run();
        exitCode = demoRun.Finish(Vorlanform, Application->ExitCode(), demoLine);
    }
    if (!demoLine.empty()) {
        std::fprintf(exitCode == 0 ? stdout : stderr, "%s\n", demoLine.c_str());
        std::fflush(exitCode == 0 ? stdout : stderr);
        // A timing or a count that did not arrive is a failure too, as for --help.
        if (const std::string error = platform::StandardOutputError();
            exitCode == 0 && !error.empty()) {
            std::fprintf(stderr, "vorlan: standard output: %s\n", error.c_str());
            exitCode = 1;
        }
    }
    if (keepsSettings)
        settingsFile.Save();
    platform::Shutdown();
    return exitCode;
}
