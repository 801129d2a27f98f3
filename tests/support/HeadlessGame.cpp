// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/HeadlessGame.h"

#include "framework/Application.h"
#include "game/GameAssembly.h"
#include "game/Screenshot.h"
#include "game/SettingsFile.h"
#include "game/VorlanForm.h"
#include "pack/display/GameScreen.h"
#include "platform/Audio.h"
#include "platform/Events.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <exception>
#include <string>

// Plays the real game without a display or audible sound, as often as a process likes. Prepare
// comes first; then each Play builds the application and the form, runs the loop and takes both
// down. The form sits in the global Vorlanform, so runs must follow one another and not overlap.
void RegisterEmbeddedDescription();

namespace headless {

void Prepare() {
    // The last argument, 1, overrides a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::audio::ChooseSilentOutput();
    RegisterEmbeddedDescription();
}

TGameSettings Settings(const std::string &scoreFile) {
    TGameSettings settings;
    settings.Fullscreen = false;
    settings.WindowWidth = TGameScreen::ScreenWidth;
    settings.WindowHeight = TGameScreen::ScreenHeight;
    settings.Music = false;
    settings.KeepScore = !scoreFile.empty();
    settings.ScoreFile.Path = scoreFile;
    return settings;
}

namespace {
const test_support::TTempFolder &Files() {
    static const test_support::TTempFolder folder("headless");
    return folder;
}
} // namespace

std::string SettingsFilePath() {
    return (Files() / SettingsFileName).string();
}

std::string ScreenshotFolder() {
    return (Files() / "Pictures").string();
}

int Play(const TGameSettings &settings, const TRun &run) {
    int result = 0;
    const auto tell = [&run](const std::string &line) {
        if (run.Tell)
            run.Tell(line);
    };
    // Made before the game and gone after it, as in the program: the pictures taken last are
    // written before Play returns.
    TScreenshots screenshots("", "", tell, ScreenshotFolder());
    TSettingsFile settingsFile(SettingsFilePath(), tell);
    if (run.KeepsSettings)
        settingsFile.Load();
    // A press of F12 the last run took after its last frame is none of this run's: a program
    // starts with none.
    platform::TakeScreenshotRequest();
    {
        TApplication application;
        TGameMaking making;
        making.Settings = settings;
        making.Hooks = PlayerHooks(tell, screenshots, run.KeepsSettings ? &settingsFile : nullptr);
        making.Hooks.ErrorBox = [&run](const std::string &title, const std::string &text) {
            if (run.ErrorBox)
                run.ErrorBox(title + ": " + text);
        };
        // As fast as it goes: nothing waits for the display.
        making.WaitForRetrace = false;
        try {
            Vorlanform = MakeGame(application, making);
        } catch (const std::exception &error) {
            application.ShowException(error);
            return run.Done ? run.Done(nullptr, 1) : 1;
        }
        if (Vorlanform && run.Ready)
            run.Ready(*Vorlanform);
        application.Run();
        result = application.ExitCode();
        if (run.Done)
            result = run.Done(Vorlanform, result);
    }
    // The window's size is kept at the end of a run, as the program keeps it.
    if (run.KeepsSettings)
        settingsFile.Save();
    Vorlanform = nullptr;
    // The next run starts the event queue anew, as a program's start does.
    platform::StopEvents();
    return result;
}

} // namespace headless
