// SPDX-License-Identifier: GPL-2.0-or-later
// The shot: a click thrusts the sword; a thrust on the target's head and shoulders counts a hit,
// calls out, and sends the target elsewhere, a little faster.
#include "framework/Sleep.h"
#include "framework/Timer.h"
#include "game/Catalogue.h"
#include "game/Target.h"
#include "game/VorlanForm.h"
#include "pack/audio/GameAudio.h"
#include "pack/display/GameScreen.h"

#include <cstdint>

namespace {
// The thrust moves the sword this far up and to the left, and holds it there this long.
constexpr int32_t ThrustX = 10, ThrustY = 20;
constexpr uint32_t ThrustMs = 100;
// What a hit adds to the count. Only a test build changes it, to show that the shipped demos
// catch a change of the rules (tests/demos).
#ifndef VORLAN_HIT_WORTH
#define VORLAN_HIT_WORTH 1
#endif
constexpr int32_t HitWorth = VORLAN_HIT_WORTH;

// Whether the mouse, as the last playing frame sampled it, lies on the target's box.
bool MouseOnTarget(const TGameState &g) {
    const int32_t x = g.TargetX + g.ScrollX;
    const int32_t y = g.TargetY + g.ScrollY;
    return x + BoxLeft <= g.MouseX && g.MouseX <= x + BoxRight && y + BoxTop <= g.MouseY &&
           g.MouseY <= y + BoxBottom;
}

void Thrust(TGameState &g, bool thrusting) {
    g.RecoilX = thrusting ? ThrustX : 0;
    g.RecoilY = thrusting ? ThrustY : 0;
    g.CrosshairImage = thrusting ? ImageCrosshairFiring : ImageCrosshair;
}

void CountHit(TVorlanform &form) {
    TGameState &g = form.Game;
    form.Randomize();
    form.Timer->SetEnabled(false);
    g.Hits += HitWorth;
    form.Audio->SoundBuffer(FirstHitSound + form.Random(HitSoundCount)).Play();
    Sleep(ThrustMs);
    form.PlaceTarget();
    ClearShot(g);
    form.Timer->SetEnabled(true);
    g.Speed = TargetSpeed(g.Hits);
}
} // namespace

void TVorlanform::FormClick(TComponent *) {
    // The position is the one the last playing frame sampled, not the click's own.
    if (MouseOnTarget(Game)) {
        Game.ShotX = Game.MouseX;
        Game.ShotY = Game.MouseY;
    }
    Thrust(Game, true);
    // Show the thrust at once; drawing it samples the mouse again and may scroll.
    ScreenFlip(this);
    Screen->Flip();
    if (MouseOnTarget(Game))
        CountHit(*this);
    else
        ClearShot(Game);
    Sleep(ThrustMs);
    Thrust(Game, false);
}
