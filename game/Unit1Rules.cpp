// The rules of a round: the keys, the 60-second timer and the title tune; the shot and the
// target's walk.
#include "game/Unit1.h"

#include "framework/Clock.h"
#include "framework/Timer.h"
#include "game/ScoreTarget.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"
#include "pack/display/GameScreen.h"

namespace {
constexpr char KeyEnter = 13;
constexpr char KeyEsc = 27;
constexpr char KeyQuit = 'q';

// Every change of screen fades the palette over this many steps.
constexpr int32_t FadeSteps = 100;

constexpr int32_t SoundTitle = 0;
constexpr int32_t SoundRoundStart = 1;
constexpr int32_t FirstHitSound = 2;
constexpr int32_t HitSoundCount = 5;
constexpr int32_t SoundRoundAborted = 7;
constexpr int32_t SoundRoundEnd = 8;

// The part of the target figure a shot must meet: head and shoulders.
constexpr int32_t BoxLeft = 15, BoxRight = 60, BoxTop = 0, BoxBottom = 55;
constexpr int32_t LandscapeWidth = 1280;
constexpr int32_t ScreenHeight = 480;

bool MouseOnTarget(const TGameState &g) {
    const int32_t x = g.TargetX + g.ScrollX;
    const int32_t y = g.TargetY + g.ScrollY;
    return x + BoxLeft <= g.MouseX && g.MouseX <= x + BoxRight && y + BoxTop <= g.MouseY &&
           g.MouseY <= y + BoxBottom;
}

void PlaceTarget(TVorlanform &form) {
    form.Game.TargetX = form.Random(LandscapeWidth);
    form.Game.TargetY = 135 + form.Random(185);
}

void LeaveGame(TVorlanform &form) {
    form.Screen->FadeOut(FadeSteps);
    form.Close();
}

void StartRound(TVorlanform &form) {
    form.Audio->SoundBuffer(SoundTitle).Stop();
    Sleep(1000);
    form.Audio->SoundBuffer(SoundRoundStart).Play();
    form.Screen->FadeOut(FadeSteps);
    form.Game.State = gsPlaying;
    form.Screen->BackBuffer()->Erase(0);
    form.Screen->Flip();
    // The first picture of the round: the landscape and its trees, without figure or crosshair.
    TGameSurface *back = form.Screen->BackBuffer();
    back->Draw(0, 0, form.Screen->ImageSurface(1), false);
    for (const auto &tree : TreePositions)
        back->Draw(tree.X, tree.Y, form.Screen->ImageSurface(2), true);
    form.Screen->Flip();
    form.Screen->FadeIn(FadeSteps);
    // The minute counts from the moment the landscape is fully there.
    form.Timer60s->SetEnabled(true);
    form.Midi->PlayMusic();
}

// The end screen, its tune and the score file; shared by the time-out and the abort.
void EndRound(TVorlanform &form) {
    form.Game.State = gsOver;
    form.Screen->BackBuffer()->Erase(0);
    form.Screen->Flip();
    form.Screen->Flip();
    // With the state at its end value, the frame drawing composes exactly the end screen.
    form.ScreenFlip(&form);
    form.Screen->Flip();
    form.Screen->FadeIn(FadeSteps);
    form.Audio->SoundBuffer(SoundRoundEnd).Play();
    WriteGameScore(form.Game.Hits);
}

void AbortRound(TVorlanform &form) {
    form.Timer60s->SetEnabled(false);
    form.Midi->StopMusic();
    Sleep(1000);
    form.Audio->SoundBuffer(SoundRoundAborted).Play();
    form.Screen->FadeOut(FadeSteps);
    EndRound(form);
}
} // namespace

void TVorlanform::FormKeyPress(TComponent *, char &Key) {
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

void TVorlanform::AudioInitialize(TComponent *) {
    Audio->SoundBuffer(SoundTitle).PlayLooping();
}

void TVorlanform::FormClick(TComponent *) {
    // The position is the one the last playing frame sampled, not the click's own.
    if (MouseOnTarget(Game)) {
        Game.ShotX = Game.MouseX;
        Game.ShotY = Game.MouseY;
    }
    Game.RecoilX = 10;
    Game.RecoilY = 20;
    Game.CrosshairImage = 6;
    // Show the thrust at once; drawing it samples the mouse again and may scroll.
    ScreenFlip(this);
    Screen->Flip();
    if (MouseOnTarget(Game)) {
        Randomize();
        Timer->SetEnabled(false);
        ++Game.Hits;
        Audio->SoundBuffer(FirstHitSound + Random(HitSoundCount)).Play();
        Sleep(100);
        PlaceTarget(*this);
        Game.ShotX = -10;
        Game.ShotY = -10;
        Timer->SetEnabled(true);
        // Every fourth hit makes the target a step faster.
        Game.Speed = Game.Hits / 4 + 1;
    } else {
        Game.ShotX = -10;
        Game.ShotY = -10;
    }
    Sleep(100);
    Game.RecoilX = 0;
    Game.RecoilY = 0;
    Game.CrosshairImage = 5;
}

void TVorlanform::TimerTimer(TComponent *) {
    Game.TargetFrame = Game.TargetFrame == 3 ? 4 : 3;
    // The test comes before the step: the target may stand one step beyond its area for a tick.
    if (Game.TargetX + BoxLeft < LandscapeWidth && Game.TargetY < ScreenHeight) {
        Game.TargetX += Game.Speed;
        Game.TargetY += Game.Speed;
    } else {
        Randomize();
        PlaceTarget(*this);
    }
}
