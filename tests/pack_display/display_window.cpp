// SPDX-License-Identifier: GPL-2.0-or-later
// The window side: cursor position clamped to the screen, the frame loop on the idle event,
// no frames while the application is inactive, surfaces back when it returns.
#include "pack_display/DisplayFixture.h"

#include "framework/Cursor.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {
// The dummy desktop is 4:3 (1024x768): the filled picture leaves no bars there, the picture in
// whole multiples does (640x480 in the middle).
class Window : public DisplayFixture {
  protected:
    Window() { integerScale = true; }
};

// The picture filling the dummy desktop: every window pixel is on the picture, 1.6 window
// pixels to a picture pixel, and the pointer names the picture pixel drawn under it.
using FilledWindow = DisplayFixture;

// A window pixel the pointer is warped to, and the picture pixel the game must read there.
struct CursorCase {
    int x, y, wantX, wantY;
};

void ExpectCursorPositions(std::initializer_list<CursorCase> cases) {
    for (const CursorCase &c : cases) {
        platform::test_hooks::WarpPointer(c.x, c.y);
        TPoint p;
        GetCursorPos(p);
        EXPECT_EQ(p.X, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(p.Y, c.wantY) << c.x << "," << c.y;
    }
}

TEST_F(FilledWindow, CursorPositionIsThePicturePixelUnderIt) {
    int w = 0, h = 0;
    platform::test_hooks::WindowSize(w, h);
    ASSERT_EQ(w * 3, h * 4) << "the dummy desktop is no longer 4:3";
    ExpectCursorPositions({
        {0, 0, 0, 0},
        {w - 1, h - 1, 639, 479},
        {w / 2, h / 2, 320, 240},
        {w / 2 - 1, h / 2 - 1, 319, 239},
        // The middle of picture pixel (100, 50) in a window of 1024x768: 1.6 pixels apiece.
        {w * 201 / 1280, h * 101 / 960, 100, 50},
    });
}

TEST_F(Window, CursorPositionIsClampedToTheScreenAlsoInTheLetterboxBars) {
    int w = 0, h = 0;
    platform::test_hooks::WindowSize(w, h);
    ASSERT_GT(w, 0);
    // The dummy desktop is larger than 640 x 480: the picture sits in the middle, bars around.
    const int left = (w - 640) / 2, top = (h - 480) / 2;
    ExpectCursorPositions({
        {0, 0, 0, 0},
        {w - 1, h - 1, 639, 479},
        {left, top, 0, 0},
        {left + 639, top + 479, 639, 479},
        {left + 320, top + 100, 320, 100},
    });
}

TEST_F(Window, FramesRunOnIdleAndStopWhileTheApplicationIsInactive) {
    int frames = 0, paints = 0;
    screen->OnFlip = [&](TComponent *) { ++frames; };
    screen->OnPaint = [&](TComponent *) { ++paints; };
    screen->SetFlippingEnabled(true);
    app->HandleMessage();
    app->HandleMessage();
    EXPECT_EQ(frames, 2);

    TMessage away;
    away.Kind = TMessageKind::DeactivateApp;
    app->PostMessage(away);
    app->HandleMessage();
    const int waits = clock.Waits();
    app->HandleMessage();
    app->HandleMessage();
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(clock.Waits(), waits + 2); // the loop sleeps instead

    // Back: the surfaces are made anew (the palette too), then the frames resume.
    screen->MarkSurfacesLost();
    TMessage back;
    back.Kind = TMessageKind::ActivateApp;
    app->PostMessage(back);
    app->HandleMessage();
    EXPECT_FALSE(screen->SurfacesLost());
    EXPECT_EQ(paints, 1);
    app->HandleMessage();
    EXPECT_EQ(frames, 3);
}

TEST_F(Window, ARendererResetRestoresTheSurfacesAtOnce) {
    TGameSurface *image = screen->ImageSurface(0);
    const std::vector<uint8_t> before(image->Bits(),
                                      image->Bits() + image->Width() * image->Height());
    std::fill(image->Bits(), image->Bits() + before.size(), uint8_t{99});
    platform::test_hooks::PushRenderReset(false);
    app->ProcessMessage();
    // Between two frames: the next frame finds everything there.
    EXPECT_FALSE(screen->SurfacesLost());
    image = screen->ImageSurface(0);
    EXPECT_EQ(std::vector<uint8_t>(image->Bits(), image->Bits() + before.size()), before);
}
} // namespace
