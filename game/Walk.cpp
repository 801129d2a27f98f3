// SPDX-License-Identifier: GPL-2.0-or-later
// The target's walk: each tick of the step timer shows its other frame and moves it down and to
// the right by its speed; once it has left its area it is placed anew.
#include "game/Catalogue.h"
#include "game/Target.h"
#include "game/VorlanForm.h"

void TVorlanform::PlaceTarget() {
    Game.TargetX = Random(PlaceColumns);
    Game.TargetY = FirstPlaceRow + Random(PlaceRows);
}

void TVorlanform::TimerTimer(TComponent *) {
    Game.TargetFrame = Game.TargetFrame == ImageTargetStep1 ? ImageTargetStep2 : ImageTargetStep1;
    // The test comes before the step: the target may stand one step beyond its area for a tick.
    if (Game.TargetX + BoxLeft < LandscapeWidth && Game.TargetY < ScreenHeight) {
        Game.TargetX += Game.Speed;
        Game.TargetY += Game.Speed;
    } else {
        Randomize();
        PlaceTarget();
    }
}
