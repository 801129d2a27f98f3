// The shot: a click thrusts the sword; a thrust on the target's head and shoulders counts a hit,
// calls out, and sends the target elsewhere, a little faster.
#include "framework/Clock.h"
#include "framework/Timer.h"
#include "game/Catalogue.h"
#include "game/Target.h"
#include "game/VorlanForm.h"
#include "pack/audio/GameAudio.h"
#include "pack/display/GameScreen.h"

namespace {
// Whether the mouse, as the last playing frame sampled it, lies on the target's box.
bool MouseOnTarget(const TGameState &g) {
    const int32_t x = g.TargetX + g.ScrollX;
    const int32_t y = g.TargetY + g.ScrollY;
    return x + BoxLeft <= g.MouseX && g.MouseX <= x + BoxRight && y + BoxTop <= g.MouseY &&
           g.MouseY <= y + BoxBottom;
}

void CountHit(TVorlanform &form) {
    TGameState &g = form.Game;
    form.Randomize();
    form.Timer->SetEnabled(false);
    ++g.Hits;
    form.Audio->SoundBuffer(FirstHitSound + form.Random(HitSoundCount)).Play();
    Sleep(100);
    form.PlaceTarget();
    g.ShotX = -10;
    g.ShotY = -10;
    form.Timer->SetEnabled(true);
    // Every fourth hit makes the target a step faster.
    g.Speed = g.Hits / 4 + 1;
}
} // namespace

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
        CountHit(*this);
    } else {
        Game.ShotX = -10;
        Game.ShotY = -10;
    }
    Sleep(100);
    Game.RecoilX = 0;
    Game.RecoilY = 0;
    Game.CrosshairImage = 5;
}
