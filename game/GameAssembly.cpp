// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/GameAssembly.h"

#include "framework/Application.h"
#include "game/Screenshot.h"
#include "game/SettingsFile.h"
#include "game/VorlanForm.h"

#include <cstdio>
#include <utility>

TGameHooks PlayerHooks(std::function<void(const std::string &line)> tell, TScreenshots &screenshots,
                       TSettingsFile *keep) {
    TGameHooks hooks;
    hooks.Trace = [tell](const std::string &text) { tell("vorlan: " + text); };
    hooks.Screenshot = [&screenshots](TIndexedPicture &&shown) {
        screenshots.Take(std::move(shown));
    };
    // A switch of mode is written at once; a new window size waits for the next switch or the
    // end of the run (a drag of the frame changes it many times a second).
    if (keep)
        hooks.WindowChanged = [keep](const TGameScreen::TWindowChoice &choice) {
            const bool switched = keep->Wanted().Fullscreen != choice.Fullscreen;
            TStoredSettings chosen;
            chosen.Fullscreen = choice.Fullscreen;
            // A size seen in a window only: the start in full screen is no choice of size.
            if (!choice.Fullscreen && choice.Width > 0 && choice.Height > 0) {
                chosen.WindowWidth = choice.Width;
                chosen.WindowHeight = choice.Height;
            }
            keep->Remember(chosen);
            if (switched)
                keep->Save();
        };
    // A volume key is told in one line, and kept at once, as Alt+Enter's switch is: the volume it
    // turned, never the other, which may be an option's (--music-volume holds for its run only).
    hooks.VolumesChanged = [tell, keep](const TVolumes &was, const TVolumes &now) {
        char line[80];
        std::snprintf(line, sizeof line, "vorlan: music volume %d, sound volume %d",
                      static_cast<int>(now.Music), static_cast<int>(now.Sound));
        tell(line);
        if (!keep)
            return;
        keep->RememberVolumes(was, now);
        keep->Save();
    };
    return hooks;
}

TVorlanform *MakeGame(TApplication &application, const TGameMaking &making) {
    const TGameHooks &hooks = making.Hooks;
    // In place before the start: a failure to start is shown through it too.
    if (hooks.ErrorBox)
        application.ErrorBox = hooks.ErrorBox;
    application.Initialize();
    application.SetTitle("Vorlan");
    TVorlanform *form = nullptr;
    application.CreateForm(form, making.Settings);
    if (!form)
        return nullptr;
    const TGameSettings &settings = making.Settings;
    TGameScreen &screen = *form->Screen;
    // A window when the settings ask for one; else the mode the form's description holds.
    if (!settings.Fullscreen)
        screen.WindowMode = true;
    screen.IntegerScale = settings.IntegerScale;
    screen.WindowWidth = settings.WindowWidth;
    screen.WindowHeight = settings.WindowHeight;
    screen.WindowClass = making.WindowClass;
    screen.WaitForRetrace = making.WaitForRetrace;
    if (hooks.Beep)
        screen.Beep = hooks.Beep;
    if (hooks.Trace)
        screen.DebugTrace = hooks.Trace;
    screen.OnScreenshot = hooks.Screenshot;
    screen.OnWindowChanged = hooks.WindowChanged;
    if (hooks.VolumesChanged)
        form->OnVolumesChanged = [told = hooks.VolumesChanged,
                                  before = form->Volumes](const TVolumes &volumes) mutable {
            const TVolumes was = std::exchange(before, volumes);
            told(was, volumes);
        };
    return form;
}
