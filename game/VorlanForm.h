// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The game form: its components, the game state that every handler shares, and the handlers.
// The handlers live in the files named for what they do: the form's start (VorlanForm.cpp), the
// frame (Frame.cpp), the round (Round.cpp), the shot (Shot.cpp) and the target's walk (Walk.cpp).
#include "framework/Form.h"
#include "game/Settings.h"
#include "game/Volume.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>

class TGameScreen;
class TGameImageLib;
class TGameAudio;
class TGameSoundLib;
class TTimer;
class TGameMidi;

enum TGamePhase : int32_t { gsTitle = 0, gsPlaying = 1, gsOver = 2 };

// The state every handler shares; all 0 when the form is made, set for the title by
// ScreenInitialize.
struct TGameState {
    int32_t State = 0; // a TGamePhase
    int32_t Hits = 0;
    int32_t Speed = 0;       // the target's step per tick, down and to the right
    int32_t TargetFrame = 0; // the image of the target's step shown
    // The mouse as the last playing frame sampled it.
    int32_t MouseX = 0;
    int32_t MouseY = 0;
    // The landscape's offset on the screen.
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    // The target's top-left corner on the landscape.
    int32_t TargetX = 0;
    int32_t TargetY = 0;
    // The point struck on the screen, where the hit mark shows.
    int32_t ShotX = 0;
    int32_t ShotY = 0;
    // How far up and to the left of the mouse the sword is drawn.
    int32_t RecoilX = 0;
    int32_t RecoilY = 0;
    int32_t CrosshairImage = 0;
};

// Where the shot stands while there is none: its hit mark is then drawn off the screen.
inline constexpr int32_t NoShot = -10;
inline void ClearShot(TGameState &g) {
    g.ShotX = NoShot;
    g.ShotY = NoShot;
}

class TVorlanform : public TForm {
  public:
    explicit TVorlanform(TComponent *owner, const TGameSettings &settings = {});

    // The run's settings, fixed when the form is made.
    const TGameSettings Settings;

    // The components, in the order the stored description makes them.
    TGameScreen *Screen = nullptr;
    TGameImageLib *ImageLib = nullptr;
    TGameAudio *Audio = nullptr;
    TGameSoundLib *SoundLib = nullptr;
    TTimer *Timer = nullptr;
    TTimer *Timer60s = nullptr;
    TGameMidi *Midi = nullptr;

    TGameState Game;

    // How loud the music and the sounds are now: the settings' at first, then the player's
    // keys'. Each change is told to OnVolumesChanged (the program keeps it in vorlan.conf).
    TVolumes Volumes;
    std::function<void(const TVolumes &)> OnVolumesChanged;

    // Handlers, wired by name from the stored description.
    void ScreenInitialize(TComponent *Sender);
    void ScreenFlip(TComponent *Sender);
    void FormClose(TComponent *Sender, TCloseAction &Action);
    void FormKeyPress(TComponent *Sender, char &Key);
    void FormClick(TComponent *Sender);
    void TimerTimer(TComponent *Sender);
    void Timer60sTimer(TComponent *Sender);
    void AudioInitialize(TComponent *Sender);

    void BindComponent(const std::string &name, TComponent *component) override;
    // The form is read: the music engine starts being made while the display starts.
    void Loaded() override;
    std::string ClassName() const override { return "TVorlanform"; }

    // The game's pseudo-random numbers: Random(n) gives 0..n-1.
    void Randomize();
    int32_t Random(int32_t range);

    // Puts the target at a random place of its area: at the start, after a hit, and when its
    // walk has taken it out of the area.
    void PlaceTarget();

  private:
    std::mt19937 FRandom;
};

// The program's one game form.
extern TVorlanform *Vorlanform;
