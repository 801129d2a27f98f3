// SPDX-License-Identifier: GPL-2.0-or-later
// The shot and the target's walk.
#include "game/RulesFixture.h"

#include <cstdint>
#include <string>

namespace {
class Shot : public RulesFixture {
  protected:
    // A playing round with the target at (x, y) on the landscape and the mouse at (mx, my),
    // sampled by a playing frame as the loop would.
    void Aim(int32_t x, int32_t y, int32_t mx, int32_t my, int32_t scroll = 0) {
        form->Game.TargetX = x;
        form->Game.TargetY = y;
        form->Game.ScrollX = scroll;
        mouse = {mx, my};
        form->Game.MouseX = mx;
        form->Game.MouseY = my;
    }
    void Click() { form->FormClick(form); }
};

TEST_F(Shot, TheBoxIsHeadAndShouldersWithEveryEdgeIncluded) {
    StartGame();
    ToPlaying();
    // The target's top-left corner on the screen is (300 - 40, 200): the box is x 275..320,
    // y 200..255.
    const struct {
        int32_t mx, my;
        bool hit;
    } cases[] = {
        {275, 220, true},  {320, 220, true},  {290, 200, true},  {290, 255, true},
        {275, 200, true},  {320, 255, true},  {274, 220, false}, {321, 220, false},
        {290, 199, false}, {290, 256, false}, // one pixel further out
        {290, 300, false},                    // the lower body
        {262, 230, false}, {325, 230, false}, // the outer columns of the figure
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.mx) + "," + std::to_string(c.my));
        const int32_t hits = form->Game.Hits;
        Aim(300, 200, c.mx, c.my, -40);
        Click();
        EXPECT_EQ(form->Game.Hits, hits + (c.hit ? 1 : 0));
        EXPECT_EQ(form->Game.ShotX, -10);
        EXPECT_EQ(form->Game.CrosshairImage, 5);
        EXPECT_EQ(form->Game.RecoilX, 0);
    }
}

TEST_F(Shot, AHitBehindATreeCounts) {
    StartGame();
    ToPlaying();
    // The second tree stands at (360, 255) and is 194 wide: the box at x 400..445 lies behind it.
    Aim(385, 260, 440, 300);
    DrawFrame();
    EXPECT_EQ(Back(441, 301), synthetic::Tree);
    Click();
    EXPECT_EQ(form->Game.Hits, 1);
}

TEST_F(Shot, HitsCountMoveTheTargetAndSpeedItUp) {
    StartGame();
    ToPlaying();
    const int32_t speeds[] = {1, 1, 1, 2, 2, 2, 2, 3};
    for (int32_t speed : speeds) {
        Aim(100, 150, 130, 170);
        Click();
        EXPECT_EQ(form->Game.Speed, speed) << form->Game.Hits;
        EXPECT_GE(form->Game.TargetX, 0);
        EXPECT_LE(form->Game.TargetX, 1279);
        EXPECT_GE(form->Game.TargetY, 135);
        EXPECT_LE(form->Game.TargetY, 319);
        EXPECT_EQ(form->Game.ShotX, -10);
        EXPECT_EQ(form->Game.ShotY, -10);
        EXPECT_TRUE(form->Timer->Enabled());
    }
    EXPECT_EQ(form->Game.Hits, 8);
}

TEST_F(Shot, TheClicksOwnFrameShowsTheThrustAndTheMark) {
    StartGame();
    ToPlaying();
    Aim(100, 150, 130, 170);
    Click();
    // The frame presented by the click: the firing sword 10 left and 20 up, the hit mark at
    // (130, 165).
    EXPECT_EQ(Front(130 - 10 + 5, 170 - 20 + 5), synthetic::CrosshairFiring);
    EXPECT_EQ(Front(132, 167), synthetic::HitMark);
}

TEST_F(Shot, AtTheRightEdgeTheClicksFrameScrollsBeforeTheSecondTest) {
    StartGame();
    ToPlaying();
    // The mouse on the edge column 639. Before the click's frame the box spans 649..694: no
    // mark. The frame scrolls 10 to the left, the box then spans 639..684: a hit.
    Aim(634, 200, 639, 220);
    bool markShown = false;
    onPresent = [&] { markShown = markShown || form->Game.ShotX != -10; };
    Click();
    EXPECT_FALSE(markShown);
    EXPECT_EQ(form->Game.ScrollX, -10);
    EXPECT_EQ(form->Game.Hits, 1);
}

TEST_F(Shot, AtTheRightEdgeAHitMarkedBeforeTheScrollCanStillMiss) {
    StartGame();
    ToPlaying();
    // Before the click's frame the box spans 594..639, the mouse on its right edge: the mark is
    // shown. After the frame's scroll it spans 584..629 and the mouse is outside: a miss.
    Aim(579, 200, 639, 220);
    bool markShown = false;
    onPresent = [&] { markShown = markShown || form->Game.ShotX == 639; };
    Click();
    EXPECT_TRUE(markShown);
    EXPECT_EQ(form->Game.ScrollX, -10);
    EXPECT_EQ(form->Game.Hits, 0);
    EXPECT_EQ(form->Game.ShotX, -10);
}

TEST_F(Shot, TheTargetWalksAndIsPlacedAnewBeyondItsArea) {
    StartGame();
    const struct {
        int32_t x, y, speed;
        bool steps;
    } cases[] = {
        {100, 200, 1, true}, {100, 200, 3, true},  {1264, 200, 2, true},  {1265, 200, 1, false},
        {500, 479, 1, true}, {500, 480, 1, false}, {1280, 500, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        form->Game.TargetX = c.x;
        form->Game.TargetY = c.y;
        form->Game.Speed = c.speed;
        const int32_t frame = form->Game.TargetFrame;
        form->TimerTimer(form->Timer);
        EXPECT_EQ(form->Game.TargetFrame, frame == 3 ? 4 : 3);
        if (c.steps) {
            EXPECT_EQ(form->Game.TargetX, c.x + c.speed);
            EXPECT_EQ(form->Game.TargetY, c.y + c.speed);
        } else {
            EXPECT_GE(form->Game.TargetX, 0);
            EXPECT_LE(form->Game.TargetX, 1279);
            EXPECT_GE(form->Game.TargetY, 135);
            EXPECT_LE(form->Game.TargetY, 319);
        }
    }
}

TEST_F(Shot, AClickOnTheTitleNeverHits) {
    StartGame();
    // The cursor over the target does not matter: the title frame never samples it.
    form->Game.TargetX = 0;
    form->Game.TargetY = 135;
    mouse = {30, 150};
    Step(3);
    Click();
    EXPECT_EQ(form->Game.Hits, 0);
    EXPECT_EQ(form->Game.MouseX, 0);
}

TEST_F(Shot, AClickOnTheEndScreenCanHitButTheFileStays) {
    StartGame();
    ToOver();
    const std::string file = ScoreBytes();
    Aim(100, 150, 130, 170);
    Click();
    EXPECT_EQ(form->Game.Hits, 1);
    DrawFrame();
    EXPECT_EQ(ScoreBytes(), file);
}

TEST_F(Shot, ADoubleClickIsOneShot) {
    StartGame();
    ToPlaying();
    int shots = 0;
    form->OnClick = [&](TComponent *) { ++shots; };
    for (int clicks : {1, 2})
        PostClick(mbLeft, clicks);
    PostClick(mbRight);
    Settle();
    EXPECT_EQ(shots, 1);
}
} // namespace
