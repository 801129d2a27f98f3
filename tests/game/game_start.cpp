// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up: the form from its description, the display's set-up, ScreenInitialize, the title.
#include "game/GameFixture.h"

#include "assets/GameImageLib.h"
#include "framework/Timer.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
using GameStart = GameFixture;

// Create is called without Start, so the checks see the values as the description left them,
// before the display is set up.
TEST_F(GameStart, TheFormIsMadeFromItsDescriptionWithEverySetting) {
    Create();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(app->MainForm(), form);
    EXPECT_EQ(form->Caption, "Vorlan");
    ASSERT_NE(form->Screen, nullptr);
    ASSERT_NE(form->ImageLib, nullptr);
    ASSERT_NE(form->Audio, nullptr);
    ASSERT_NE(form->SoundLib, nullptr);
    ASSERT_NE(form->Timer, nullptr);
    ASSERT_NE(form->Timer60s, nullptr);
    ASSERT_NE(form->Midi, nullptr);
    // Made in this order.
    const char *order[] = {"Screen", "ImageLib", "Audio", "SoundLib", "Timer", "Timer60s", "Midi"};
    // This has to hold before the loop, which asks for components 0 to 6.
    ASSERT_EQ(form->ComponentCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(form->Components(i)->Name(), order[i]);
    EXPECT_EQ(form->ImageLib->Count(), 9);
    EXPECT_EQ(form->Screen->ImageLibrary, form->ImageLib);
    EXPECT_FALSE(form->Screen->ShowMouse);
    EXPECT_TRUE(form->Screen->FlippingEnabled());
    EXPECT_TRUE(form->Screen->Debug);
    EXPECT_TRUE(form->Screen->BeepOnException);
    EXPECT_EQ(form->Timer->Interval(), 200u);
    EXPECT_TRUE(form->Timer->Enabled());
    EXPECT_EQ(form->Timer60s->Interval(), 60000u);
    EXPECT_FALSE(form->Timer60s->Enabled());
    EXPECT_EQ(form->Audio->SoundLibrary(), form->SoundLib);
    EXPECT_EQ(form->Midi->FileName, "hintergrund.mid");
    EXPECT_EQ(form->Midi->Repeats, 0);
    // Full-screen operation: no frame, always on top, black.
    EXPECT_EQ(form->BorderStyle, TBorderStyle::bsNone);
    EXPECT_EQ(form->FormStyle, TFormStyle::fsStayOnTop);
    EXPECT_EQ(form->Color, 0u);
    // Nothing of the game runs before the form is shown.
    EXPECT_EQ(form->Game.Speed, 0);
    EXPECT_FALSE(form->Screen->Initialized());
}

TEST_F(GameStart, ScreenInitializeRunsOnceBeforeAnyFrameTickKeyOrClick) {
    Create();
    ASSERT_NE(form, nullptr);
    std::vector<std::string> log;
    // The inner handler is taken by value: each property below is overwritten with its own
    // wrapper, and a reference to it would make the wrapper call itself without end.
    auto wrap = [&log](TNotifyEvent inner, const char *what) {
        return [&log, inner, what](TComponent *sender) {
            log.push_back(what);
            inner(sender);
        };
    };
    // The wrappers go in after Create, which makes the components, and before Start, during which
    // the initialization already runs.
    form->Screen->OnInitialize = wrap(form->Screen->OnInitialize, "init");
    form->Screen->OnFlip = wrap(form->Screen->OnFlip, "frame");
    form->OnClick = wrap(form->OnClick, "click");
    form->Timer->SetOnTimer(wrap(form->Timer->OnTimer(), "tick"));
    // The key handler is replaced, not wrapped, so the Enter queued below is only logged and
    // cannot move the game on from its title.
    form->OnKeyPress = [&log](TComponent *, char &) { log.push_back("key"); };
    // Input and a due tick are waiting before the form is even shown.
    TMessage key;
    key.Kind = TMessageKind::KeyPress;
    key.Key = 13;
    app->PostMessage(key);
    PostClick();
    // The timer's interval is 200 ms, so five intervals have passed; even so, a single tick is
    // expected ahead of the first frame.
    clock.Advance(1000);
    Start();
    Step(6);
    // Guards the indexing below, which reaches entry 4. The range from begin + 1 to begin + 4 is
    // half open and holds entries 1, 2 and 3.
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0], "init");
    EXPECT_EQ(std::count(log.begin(), log.end(), "init"), 1);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.begin() + 4),
              (std::vector<std::string>{"key", "click", "tick"}));
    EXPECT_EQ(log[4], "frame");
}

TEST_F(GameStart, StartValues) {
    Create();
    Start();
    const TGameState &g = form->Game;
    EXPECT_EQ(g.State, gsTitle);
    EXPECT_EQ(g.Hits, 0);
    EXPECT_EQ(g.Speed, 1);
    // Image numbers count from 0 in the library's order: 3 is the first target frame and, further
    // down, 5 is the crosshair at rest (6 is the firing one).
    EXPECT_EQ(g.TargetFrame, 3);
    EXPECT_EQ(g.MouseX, 0);
    EXPECT_EQ(g.MouseY, 0);
    EXPECT_EQ(g.ScrollX, 0);
    EXPECT_EQ(g.ScrollY, 0);
    EXPECT_GE(g.TargetX, 0);
    EXPECT_LE(g.TargetX, 1279);
    EXPECT_GE(g.TargetY, 135);
    EXPECT_LE(g.TargetY, 319);
    // A place off the screen, so no hit mark shows until a shot is fired.
    EXPECT_EQ(g.ShotX, -10);
    EXPECT_EQ(g.ShotY, -10);
    EXPECT_EQ(g.RecoilX, 0);
    EXPECT_EQ(g.RecoilY, 0);
    EXPECT_EQ(g.CrosshairImage, 5);
    // 8 bits per pixel although 16 is stored; no cursor over the game.
    EXPECT_EQ(form->Screen->ColorDepth, 8);
    EXPECT_FALSE(platform::test_hooks::CursorShown());
}

// There are 1280 columns and 185 rows (135 to 319). If the draws are even, 20000 of them miss a
// given column with a chance of about e to the power -15.6, under one in a million, so both ends
// can be expected exactly.
TEST_F(GameStart, TheRandomStartPlaceCoversItsWholeRange) {
    Create();
    Start();
    // The starting values lie outside the range, so the first draw replaces all four.
    int minX = 9999, maxX = -1, minY = 9999, maxY = -1;
    for (int i = 0; i < 20000; ++i) {
        form->PlaceTarget();
        minX = std::min(minX, form->Game.TargetX);
        maxX = std::max(maxX, form->Game.TargetX);
        minY = std::min(minY, form->Game.TargetY);
        maxY = std::max(maxY, form->Game.TargetY);
    }
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, 1279);
    EXPECT_EQ(minY, 135);
    EXPECT_EQ(maxY, 319);
}

TEST_F(GameStart, TheTitleScreenIsShownFrameAfterFrame) {
    Create();
    Start();
    ASSERT_TRUE(app->RunUntil([this] { return form->Screen->PresentCount() == 3; }, 10));
    const auto shown = form->Screen->ShownPixels();
    const TPaletteEntry *palette = form->ImageLib->Images().Palette();
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const TPaletteEntry c = palette[synthetic::TitlePixel(x, y)];
            // Packed as 0xRRGGBB: index 10, yellow (255, 255, 0), gives 0xFFFF00.
            const uint32_t rgb = (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
            // A pixel counts once whether its index, its colour or both are wrong; one total is
            // checked instead of 307200 single expectations.
            wrong += Front(x, y) != synthetic::TitlePixel(x, y) || shown[y * 640 + x] != rgb;
        }
    EXPECT_EQ(wrong, 0);
    // The frames come at the display's rate, paced by sleeping, not by spinning.
    EXPECT_GE(clock.SleptUs(), 2 * form->Screen->RefreshPeriodUs() - 2000);
}

TEST_F(GameStart, ABrokenLibraryStopsTheStartWithTheErrorBox) {
    std::vector<uint8_t> broken = synthetic::Stream();
    broken[3] = '1'; // "IL11"
    Create(broken);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(app->MainForm(), nullptr);
    EXPECT_EQ(app->ExitCode(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    // The title before the first colon is put there by the fixture's ErrorBox; the rest is the
    // error's own text, which names the property being read.
    EXPECT_EQ(boxes[0],
              "Vorlan: Error reading ImageLib.Images.Images: Not a valid Image Library File.");
    app->Run(); // no main form: returns at once
}

TEST_F(GameStart, AFailedDisplaySetUpShowsTheErrorBoxAndEndsTheProgram) {
    Create();
    // Set after Create, which itself sets the dummy driver, and before Run, which sets up the
    // display. Start is not called, as Run shows the form itself.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    int inits = 0;
    form->Screen->OnInitialize = [&](TComponent *) { ++inits; };
    app->Run();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(inits, 0);
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(app->ExitCode(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Vorlan: Failed to create IDirectDraw object.");
    // The set-up undid its hooks: later errors go to the box as well.
    EXPECT_FALSE(app->OnException);
}

TEST_F(GameStart, ErrorsAfterTheSetUpBeepAndGoToTheTraceAndTheLoopGoesOn) {
    Create();
    Start();
    // The title screen draws no crosshair, so the bad image number would go unnoticed there.
    form->Game.State = gsPlaying;
    form->Game.CrosshairImage = 99; // no such image: the frame fails at that step
    // The start-up has its own complaints here (no music file, no sounds): count from now on.
    beeps = 0;
    traces.clear();
    // SleptUs is a running total, so only the difference tells what the two failing frames slept.
    const uint64_t slept = clock.SleptUs();
    Step(2);
    // Failing frames still wait a retrace each: no busy loop.
    EXPECT_GE(clock.SleptUs() - slept, 2 * form->Screen->RefreshPeriodUs());
    EXPECT_EQ(beeps, 2);
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0], "Image index out of range");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form->Screen->PresentCount(), 0u); // a failed frame is not presented
    // With a valid image again the very next frame is presented: the failures left nothing behind
    // that stops the drawing.
    form->Game.CrosshairImage = 5;
    Step(1);
    EXPECT_EQ(form->Screen->PresentCount(), 1u);
    // Long texts are cut for the trace.
    app->HandleException(std::runtime_error(std::string(400, 'x')));
    EXPECT_EQ(traces.back().size(), 255u);
}

TEST_F(GameStart, ClosingMinimizesAndEndsTheLoop) {
    Create();
    Start();
    // Queued before Run, which would otherwise have nothing to end its loop.
    platform::test_hooks::PushQuit();
    app->Run();
    EXPECT_TRUE(app->Minimized());
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(app->ExitCode(), 0);
}

TEST_F(GameStart, TheBuiltDescriptionCarriesTheGamesLibrary) {
    TMemoryStream stream;
    try {
        stream.LoadFromFile(VORLAN_BINARY_DIR "/data/Vorlan.form");
    } catch (const std::exception &error) {
        // FAIL leaves the test at once, before a form is made; TearDown copes with an application
        // that was never created.
        FAIL() << "the build wrote no description (the vorlan_form target): " << error.what();
    }
    // Called for its surroundings, the drivers and the clock; its application and synthetic form
    // are then dropped for new ones.
    Create();
    app.reset();
    app = std::make_unique<TApplication>();
    app->ErrorBox = [this](const std::string &, const std::string &text) { boxes.push_back(text); };
    description = stream.TakeBytes();
    // Registered anew because the assignment above changes the buffer that the earlier pointer and
    // size described.
    RegisterFormResource("TVorlanform", description.data(), description.size());
    app->CreateForm(form);
    ASSERT_NE(form, nullptr) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_EQ(form->ImageLib->Count(), 9);
    // Create passes no sounds by default, so a count above zero points to the built description
    // being the one in use.
    EXPECT_GT(form->SoundLib->Count(), 0);
}
} // namespace
