// SPDX-License-Identifier: GPL-2.0-or-later
// The frame: what ScreenFlip composes in each phase, the mouse it samples, and the scrolling when
// the mouse is pushed against a side edge.
#include "game/Frame.h"

#include "framework/Cursor.h"
#include "game/Catalogue.h"
#include "game/Playfield.h"
#include "game/VorlanForm.h"
#include "pack/display/GameScreen.h"

#include <cstdint>
#include <string>

namespace {
// Each frame at the edge moves the landscape this far.
constexpr int32_t ScrollStep = 10;
// The hit mark is drawn this far above the point struck.
constexpr int32_t HitMarkRise = 5;

// Where the tree stands on the landscape, in drawing order: the playing frame and the first
// picture of a round both draw it there.
struct TTreePosition {
    int32_t X, Y;
};
constexpr TTreePosition TreePositions[] = {{40, 195}, {360, 255}, {700, 165}, {1090, 275}};

// "Treffer: " and the count, in the bold serif face, without a box behind it.
void WriteHits(TGameScreen &screen, int32_t hits, int32_t x, int32_t y, int32_t size,
               TColor color) {
    // Drawn every frame: the style set is only built anew when it differs.
    static const TFontStyles bold{fsBold};
    TGameCanvas &canvas = screen.BackBuffer()->Canvas();
    canvas.Brush.Style = bsClear;
    canvas.Font.Name = "Times New Roman";
    if (canvas.Font.Style != bold)
        canvas.Font.Style = bold;
    canvas.Font.Size = size;
    canvas.Font.Color = color;
    canvas.TextOut(x, y, "Treffer: " + std::to_string(hits));
}

void DrawTrees(TGameScreen &screen, int32_t scrollX, int32_t scrollY) {
    for (const auto &tree : TreePositions)
        screen.BackBuffer()->Draw(tree.X + scrollX, tree.Y + scrollY,
                                  screen.ImageSurface(ImageTree), true);
}

void SampleMouse(TGameState &g) {
    TPoint mouse;
    GetCursorPos(mouse);
    g.MouseX = mouse.X;
    g.MouseY = mouse.Y;
}

// Pushing the mouse against a side edge scrolls the landscape, one step per frame.
void ScrollAtEdge(TGameState &g) {
    if (g.MouseX == LeftEdgeColumn && g.ScrollX < 0)
        g.ScrollX += ScrollStep;
    if (g.MouseX == RightEdgeColumn && g.ScrollX > LeftmostScroll)
        g.ScrollX -= ScrollStep;
}

void DrawPlaying(TVorlanform &form) {
    TGameScreen &screen = *form.Screen;
    TGameSurface *back = screen.BackBuffer();
    TGameState &g = form.Game;
    back->Draw(g.ScrollX, g.ScrollY, screen.ImageSurface(ImageLandscape), false);
    back->Draw(g.TargetX + g.ScrollX, g.TargetY + g.ScrollY, screen.ImageSurface(g.TargetFrame),
               true);
    back->Draw(g.ShotX, g.ShotY - HitMarkRise, screen.ImageSurface(ImageHitMark), true);
    // The trees come after the target and the hit mark: the target walks behind them.
    DrawTrees(screen, g.ScrollX, g.ScrollY);
    SampleMouse(g);
    back->Draw(g.MouseX - g.RecoilX, g.MouseY - g.RecoilY, screen.ImageSurface(g.CrosshairImage),
               true);
    WriteHits(screen, g.Hits, 500, 440, 20, clYellow);
    back->ReleaseCanvas();
    ScrollAtEdge(g);
}

void DrawEnd(TVorlanform &form) {
    form.Screen->BackBuffer()->Draw(0, 0, form.Screen->ImageSurface(ImageEnd), false);
    WriteHits(*form.Screen, form.Game.Hits, 100, 220, 30, clBlue);
    form.Screen->BackBuffer()->ReleaseCanvas();
}
} // namespace

void DrawFirstPicture(TGameScreen &screen) {
    screen.BackBuffer()->Draw(0, 0, screen.ImageSurface(ImageLandscape), false);
    DrawTrees(screen, 0, 0);
}

void TVorlanform::ScreenFlip(TComponent *) {
    switch (Game.State) {
    case gsTitle:
        Screen->BackBuffer()->Draw(0, 0, Screen->ImageSurface(ImageTitle), false);
        break;
    case gsPlaying:
        DrawPlaying(*this);
        break;
    case gsOver:
        DrawEnd(*this);
        break;
    }
}
