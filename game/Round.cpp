// SPDX-License-Identifier: GPL-2.0-or-later
// The round: the keys in every phase, the start with its fades, the two ends of a round (the
// minute running out and Esc), the end screen with its tune, and the score file.
#include "game/VorlanForm.h"

#include "framework/Application.h"
#include "framework/Sleep.h"
#include "framework/Timer.h"
#include "game/Catalogue.h"
#include "game/Frame.h"
#include "game/ScoreFile.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"
#include "pack/display/GameScreen.h"

#include <cstdint>
#include <exception>
#include <optional>

namespace {
constexpr char KeyEnter = 13;
constexpr char KeyEsc = 27;
constexpr char KeyQuit = 'q';

// Every change of screen fades the palette over this many steps.
constexpr int32_t FadeSteps = 100;
// The silence between a tune stopped and the next call.
constexpr uint32_t PauseMs = 1000;

// A black back buffer, shown.
void ShowBlack(TGameScreen &screen) {
    screen.BackBuffer()->Erase(0);
    screen.Flip();
}

void LeaveGame(TVorlanform &form) {
    form.Screen->FadeOut(FadeSteps);
    form.Close();
}

// The music engine, made in the background since the form was read (a quarter of a second; a
// player takes longer to press Enter), is waited for as the round starts: before the title tune
// stops, so that a late engine holds neither the pause nor a frame of the fades. One that could
// not be made costs the round only its music: the failure is answered like any other (beep and
// trace).
void ReadyMusic(TVorlanform &form) {
    // A player who asked for no music waits for no synthesizer either.
    if (!form.Settings.Music)
        return;
    try {
        form.Midi->InitializeMusic();
    } catch (const std::exception &error) {
        Application->HandleException(error);
    }
}

void StartRound(TVorlanform &form) {
    ReadyMusic(form);
    form.Audio->SoundBuffer(SoundTitle).Stop();
    Sleep(PauseMs);
    form.Audio->SoundBuffer(SoundRoundStart).Play();
    form.Screen->FadeOut(FadeSteps);
    form.Game.State = gsPlaying;
    // The edges of a window scroll the landscape: the pointer stays inside while a round runs.
    form.Screen->SetPointerConfined(true);
    ShowBlack(*form.Screen);
    DrawFirstPicture(*form.Screen);
    form.Screen->Flip();
    form.Screen->FadeIn(FadeSteps);
    // The minute counts from the moment the landscape is fully there.
    form.Timer60s->SetEnabled(true);
    form.Midi->PlayMusic();
}

// The end screen, its tune and the score file; shared by the time-out and the abort.
void EndRound(TVorlanform &form) {
    form.Game.State = gsOver;
    form.Screen->SetPointerConfined(false);
    ShowBlack(*form.Screen);
    form.Screen->Flip();
    // With the state at its end value, the frame drawing composes exactly the end screen.
    form.ScreenFlip(&form);
    form.Screen->Flip();
    form.Screen->FadeIn(FadeSteps);
    form.Audio->SoundBuffer(SoundRoundEnd).Play();
    if (form.Settings.KeepScore)
        WriteScoreFile(form.Settings.ScoreFile, form.Game.Hits);
}

void AbortRound(TVorlanform &form) {
    form.Timer60s->SetEnabled(false);
    form.Midi->StopMusic();
    Sleep(PauseMs);
    form.Audio->SoundBuffer(SoundRoundAborted).Play();
    form.Screen->FadeOut(FadeSteps);
    EndRound(form);
}
} // namespace

void TVorlanform::FormKeyPress(TComponent *, char &Key) {
    // The volume keys work on every screen; they are none of the game's other keys.
    if (const std::optional<TVolumes> volumes = VolumesAfterKey(Key, Volumes)) {
        if (*volumes != Volumes) {
            Volumes = *volumes;
            ApplyVolumes(Volumes);
            if (OnVolumesChanged)
                OnVolumesChanged(Volumes);
        }
        return;
    }
    // Three tests, each on its own; the key never changes, so at most one of them matches.
    if (Key == KeyQuit && Game.State == gsPlaying)
        Close();
    if (Key == KeyEsc) {
        if (Game.State == gsTitle || Game.State == gsOver)
            LeaveGame(*this);
        else if (Game.State == gsPlaying)
            AbortRound(*this);
    }
    if (Key == KeyEnter) {
        if (Game.State == gsTitle)
            StartRound(*this);
        else if (Game.State == gsOver)
            LeaveGame(*this);
    }
}

void TVorlanform::Timer60sTimer(TComponent *) {
    // Off first, so the minute can run out only once.
    Timer60s->SetEnabled(false);
    // The music plays on while the screen fades.
    Screen->FadeOut(FadeSteps);
    Midi->StopMusic();
    EndRound(*this);
}
