// SPDX-License-Identifier: GPL-2.0-or-later
// The three compositions of ScreenFlip, mouse sampling and edge scrolling.
#include "game/GameFixture.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {
using namespace synthetic;

class Frame : public GameFixture {
  protected:
    void SetUp() override {
        Create();
        ASSERT_NE(form, nullptr);
        Start();
        form->Game.State = gsPlaying;
        // The target far away on the right unless a test places it.
        form->Game.TargetX = 1200;
        form->Game.TargetY = 300;
        mouse = {320, 100};
    }
    // Bounding box of the pixels of one index.
    struct Box {
        int Left = 9999, Top = 9999, Right = -1, Bottom = -1, Count = 0;
    };
    Box Find(uint8_t index) {
        Box b;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (Back(x, y) == index) {
                    b.Left = std::min(b.Left, x);
                    b.Top = std::min(b.Top, y);
                    b.Right = std::max(b.Right, x);
                    b.Bottom = std::max(b.Bottom, y);
                    ++b.Count;
                }
        return b;
    }
};

TEST_F(Frame, LandscapeFollowsScrollX) {
    for (int scroll : {0, -330, -640}) {
        form->Game.ScrollX = scroll;
        DrawFrame();
        EXPECT_EQ(Back(0, 0), LandscapePixel(-scroll, 0)) << scroll;
        EXPECT_EQ(Back(639, 5), LandscapePixel(639 - scroll, 5)) << scroll;
    }
}

TEST_F(Frame, TreesCoverTheTargetAndTheHitMark) {
    // The first tree stands at (40, 195): its opaque part covers x 60..213, y 205..393.
    form->Game.TargetX = 100;
    form->Game.TargetY = 200;
    form->Game.ShotX = 130;
    form->Game.ShotY = 265; // the mark is drawn 5 higher, wholly inside the tree
    DrawFrame();
    EXPECT_EQ(Back(120, 250), Tree);                     // target behind the tree
    EXPECT_EQ(Back(110, 202), TargetFrame1);             // the target's head above the crown
    EXPECT_EQ(Back(101, 202), LandscapePixel(101, 202)); // its see-through columns
    EXPECT_EQ(Find(HitMark).Count, 0);
    // Out in the open the mark shows, 5 pixels above the shot.
    form->Game.ShotX = 300;
    form->Game.ShotY = 50;
    DrawFrame();
    const Box mark = Find(HitMark);
    EXPECT_EQ(mark.Left, 300);
    EXPECT_EQ(mark.Top, 45);
    EXPECT_EQ(mark.Count, 12 * 11);
}

TEST_F(Frame, NoShotShowsNoHitMark) {
    form->Game.ShotX = -10;
    form->Game.ShotY = -10;
    DrawFrame();
    EXPECT_EQ(Find(HitMark).Count, 0);
}

TEST_F(Frame, CrosshairSitsOnTheMouseAtRestAndRecoilsWhenFiring) {
    mouse = {200, 100};
    DrawFrame();
    EXPECT_EQ(form->Game.MouseX, 200);
    EXPECT_EQ(form->Game.MouseY, 100);
    EXPECT_EQ(Back(200, 100), Crosshair);
    EXPECT_EQ(Find(Crosshair).Count, 101);

    form->Game.CrosshairImage = 6;
    form->Game.RecoilX = 10;
    form->Game.RecoilY = 20;
    DrawFrame();
    EXPECT_EQ(Back(190, 80), CrosshairFiring);
    EXPECT_EQ(Find(Crosshair).Count, 0);

    // Near the left edge the firing sword is cut, not moved.
    mouse = {5, 100};
    DrawFrame();
    const Box cut = Find(CrosshairFiring);
    EXPECT_EQ(cut.Left, 0);
    EXPECT_EQ(cut.Right, 9); // block columns 5..14 of the image at x = -5
    EXPECT_EQ(cut.Top, 85);
    EXPECT_EQ(cut.Count, 10 * 10);
}

TEST_F(Frame, EdgeScrolling) {
    struct Case {
        int mouseX, scrollBefore, scrollAfter;
    };
    const Case cases[] = {
        {0, -100, -90}, {0, 0, 0},         {0, -640, -630}, {639, -100, -110},
        {639, 0, -10},  {639, -640, -640}, {1, -100, -100}, {638, -100, -100},
    };
    for (const Case &c : cases) {
        mouse = {c.mouseX, 240};
        form->Game.ScrollX = c.scrollBefore;
        DrawFrame();
        EXPECT_EQ(form->Game.ScrollX, c.scrollAfter)
            << "mouse " << c.mouseX << " from " << c.scrollBefore;
        // The landscape of this frame still stands at the offset it began with.
        EXPECT_EQ(Back(300, 0), LandscapePixel(300 - c.scrollBefore, 0));
    }
    // Held on the edge, one step per frame up to the landscape's end and no further.
    mouse = {639, 240};
    form->Game.ScrollX = 0;
    for (int i = 0; i < 70; ++i) {
        DrawFrame();
        EXPECT_EQ(form->Game.ScrollX % 10, 0);
    }
    EXPECT_EQ(form->Game.ScrollX, -640);
}

TEST_F(Frame, TheCountIsWrittenBottomRightInYellow) {
    DrawFrame();
    const Box zero = Find(Yellow);
    ASSERT_GT(zero.Count, 0);
    // "Treffer: 0" from (500, 440), in a 27-pixel em.
    EXPECT_GE(zero.Left, 500);
    EXPECT_LE(zero.Left, 503);
    EXPECT_GE(zero.Top, 440);
    EXPECT_LE(zero.Top, 440 + 10);
    EXPECT_LE(zero.Bottom, 440 + 27 + 8);
    EXPECT_GE(zero.Bottom - zero.Top, 17); // cap height of a 27-pixel face
    EXPECT_LE(zero.Right, 639);
    // A longer count writes further right; the text starts at the same place.
    form->Game.Hits = 1234;
    DrawFrame();
    const Box more = Find(Yellow);
    EXPECT_EQ(more.Left, zero.Left);
    EXPECT_GT(more.Right, zero.Right);
    // The drawing context is taken once and handed back before the frame is shown.
    TGameCanvas &canvas = form->Screen->BackBuffer()->Canvas();
    EXPECT_FALSE(canvas.HandleAllocated());
    const int taken = canvas.HandlesTaken();
    DrawFrame();
    EXPECT_EQ(canvas.HandlesTaken(), taken + 1);
}

TEST_F(Frame, TitleAndEndScreensNeitherDrawTheCrosshairNorSampleTheMouse) {
    form->Game.MouseX = 7;
    form->Game.MouseY = 8;
    mouse = {639, 100};
    form->Game.State = gsTitle;
    DrawFrame();
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            wrong += Back(x, y) != TitlePixel(x, y);
    EXPECT_EQ(wrong, 0);

    form->Game.State = gsOver;
    form->Game.Hits = 0;
    DrawFrame();
    EXPECT_EQ(Find(Crosshair).Count, 0);
    EXPECT_EQ(Back(0, 0), EndPixel(0, 0));
    EXPECT_EQ(Back(639, 479), EndPixel(639, 479));
    // "Treffer: 0" in blue at (100, 220), a 40-pixel em.
    const Box text = Find(Blue);
    ASSERT_GT(text.Count, 0);
    EXPECT_GE(text.Left, 100);
    EXPECT_LE(text.Left, 104);
    EXPECT_GE(text.Top, 220);
    EXPECT_LE(text.Top, 220 + 14);
    EXPECT_GE(text.Bottom - text.Top, 26);
    EXPECT_EQ(form->Game.MouseX, 7);
    EXPECT_EQ(form->Game.MouseY, 8);
    EXPECT_EQ(form->Game.ScrollX, 0);
}

TEST_F(Frame, EachWaitingMessageIsHandledBeforeTheNextFrame) {
    std::vector<std::string> log;
    TNotifyEvent flip = form->Screen->OnFlip;
    form->Screen->OnFlip = [&log, flip](TComponent *s) {
        log.push_back("frame");
        flip(s);
    };
    form->OnKeyPress = [&log](TComponent *, char &key) { log.push_back(std::string(1, key)); };
    TMessage key;
    key.Kind = TMessageKind::KeyPress;
    for (char c : std::string("ab")) {
        key.Key = static_cast<uint8_t>(c);
        app->PostMessage(key);
    }
    Step(3);
    key.Key = 'c';
    app->PostMessage(key);
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "frame", "c", "frame", "frame"}));
}
} // namespace
