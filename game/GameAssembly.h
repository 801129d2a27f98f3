// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The game made: the application started, the form made from the run's settings, its screen set
// as they ask and every hook of the game put in. The program, the headless runs (the whole-game
// fuzz target, the demo soak), the benchmarks and the game tests all make it here, so that a hook
// added is added for each of them.
#include "game/Settings.h"
#include "game/Volume.h"
#include "pack/display/GameScreen.h"

#include <functional>
#include <string>

class TApplication;
class TScreenshots;
class TSettingsFile;
class TVorlanform;

// What the game tells the world outside it. An empty one leaves the part's own way in place (a
// box on the desktop, the terminal's bell, lines on stderr) or, for the others, nothing happens.
struct TGameHooks {
    // A message the game would show in a box, with its title.
    std::function<void(const std::string &title, const std::string &text)> ErrorBox;
    // The error hook's beep and each line the game traces.
    std::function<void()> Beep;
    std::function<void(const std::string &line)> Trace;
    // The page shown at the present after a press of F12, with its colours.
    std::function<void(TIndexedPicture &&shown)> Screenshot;
    // Alt+Enter's switch, or a new size of the window.
    std::function<void(const TGameScreen::TWindowChoice &choice)> WindowChanged;
    // A volume key turned the volumes from was to now.
    std::function<void(const TVolumes &was, const TVolumes &now)> VolumesChanged;
};

// The hooks of a player's run. Each line for the player goes to tell: the game's traces, each
// with the program's name as its start-up errors have it, and the volumes after a key. F12's
// pictures go to screenshots. With keep, the settings file keeps Alt+Enter's switch, the window's
// size and the volume a key turned; without (a demo played back or timed, which switches and
// turns as its recording did), nothing is kept. Both must outlive the game.
TGameHooks PlayerHooks(std::function<void(const std::string &line)> tell, TScreenshots &screenshots,
                       TSettingsFile *keep);

struct TGameMaking {
    TGameSettings Settings;
    TGameHooks Hooks;
    // The desktop entry's id, the window's class ("": SDL's own).
    std::string WindowClass;
    // Presents wait for the retrace: off to time a demo, or to play as fast as the machine goes.
    bool WaitForRetrace = true;
};

// Starts the application (what it throws when the event queue cannot start comes out as it is,
// the hooks' error box already in place) and makes the game form in it. The form, or null when
// it could not be made (the application has shown why and will end with status 1).
TVorlanform *MakeGame(TApplication &application, const TGameMaking &making);
