// SPDX-License-Identifier: GPL-2.0-or-later
// Faults the machine throws at the running game: fonts missing, the renderer losing its
// surfaces, the window closed while a sequence blocks the loop.
#include "game/RulesFixture.h"
#include "pack_display/FontPlaces.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {
using Faults = RulesFixture;

TEST_F(Faults, WithoutAnyFontTheStartStopsWithOneClearError) {
    TFontPlaces places; // empty: fontconfig and the folders know no face
    Create();
    ASSERT_NE(form, nullptr);
    int inits = 0;
    form->Screen->OnInitialize = [&](TComponent *) { ++inits; };
    app->Run();
    EXPECT_EQ(inits, 0);
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(app->ExitCode(), 1);
    EXPECT_EQ(form->Screen->PresentCount(), 0u);
    EXPECT_EQ(boxes, std::vector<std::string>{
                         "Vorlan: No font found for the text (install fonts-liberation2)."});
}

TEST_F(Faults, WithoutTheLiberationFontsTheCountIsWrittenInTheNearestSerifBold) {
    ASSERT_TRUE(TFontPlaces::FontconfigThere()) << TFontPlaces::NoFontconfig;
    TFontPlaces places;
    for (const char *face : {"DejaVuSerif-Bold.ttf", "DejaVuSans-Bold.ttf"})
        ASSERT_TRUE(places.Add(face)) << TFontPlaces::Missing(face);
    StartGame();
    ToPlaying();
    form->Timer->SetEnabled(false);
    mouse = {100, 100};
    beeps = 0;
    traces.clear();
    Step(2);
    EXPECT_TRUE(traces.empty()) << traces.front();
    EXPECT_EQ(beeps, 0);
    // "Treffer: 0" in yellow at (500, 440).
    int ink = 0;
    for (int y = 440; y < 480; ++y)
        for (int x = 500; x < 640; ++x)
            ink += Front(x, y) == synthetic::Yellow;
    EXPECT_GT(ink, 100);
    EXPECT_EQ(LocateFont("Times New Roman", true, false),
              (places.Forget(), LocateFont("DejaVu Serif", true, false)));
}

// The renderer may drop every texture (a device reset, a lost context): the game's images are
// made again from the library, and the frames from the very next one on are whole.
TEST_F(Faults, AfterARendererResetTheNextFramesAreWhole) {
    for (const bool device : {false, true}) {
        SCOPED_TRACE(device ? "device reset" : "targets reset");
        StartGame();
        form->Timer->SetEnabled(false);
        mouse = {320, 400};
        ToPlaying();
        Settle();
        const std::vector<uint32_t> whole = form->Screen->ShownPixels();
        // What lost surfaces hold afterwards is anyone's guess.
        TGameSurface *landscape = form->Screen->ImageSurface(1);
        std::fill(landscape->Bits(), landscape->Bits() + 1280 * 480, uint8_t{99});
        form->Screen->BackBuffer()->Erase(98);
        platform::test_hooks::PushRenderReset(device);
        beeps = 0;
        for (int frame = 1; frame <= 2; ++frame) {
            const uint64_t shown = form->Screen->PresentCount();
            while (form->Screen->PresentCount() == shown && !app->Terminated())
                Step();
            EXPECT_EQ(form->Screen->ShownPixels(), whole) << "frame " << frame << " after it";
        }
        EXPECT_EQ(beeps, 0);
        TearDown();
        SetUp();
    }
}

// A close request that comes while a sequence blocks the loop (a fade, the waits of a hit) is
// handled once the sequence is over: the game then ends as it always does.
TEST_F(Faults, TheWindowClosedDuringAFadeOrAWaitEndsTheGameCleanly) {
    enum When { AbortFade, StartFade, HitWait };
    const struct {
        const char *What;
        When At;
        int CloseWithPresent; // the click's own frame is the first present of a hit
        int32_t State;
    } cases[] = {
        {"the abort's fade", AbortFade, 3, gsOver},
        {"the start's wait and fade", StartFade, 3, gsPlaying},
        {"the waits of a hit", HitWait, 1, gsPlaying},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        StartGame();
        if (c.At != StartFade)
            ToPlaying();
        if (c.At == HitWait) {
            form->Timer->SetEnabled(false);
            form->Game.TargetX = 300;
            form->Game.TargetY = 200;
            mouse = {340, 220}; // on the head
            Settle();
        }
        int presentsSeen = 0;
        onPresent = [&] {
            if (++presentsSeen == c.CloseWithPresent) {
                platform::test_hooks::PushQuit();
            }
        };
        presents.clear();
        const uint64_t before = clock.NowMs();
        if (c.At == HitWait) {
            PostClick();
            Drain();
        } else {
            Key(c.At == AbortFade ? 27 : 13);
        }
        ASSERT_GE(presentsSeen, c.CloseWithPresent);
        app->Run(); // returns once the close is handled
        EXPECT_TRUE(Closed());
        EXPECT_EQ(app->ExitCode(), 0);
        EXPECT_EQ(form->Game.State, c.State);
        EXPECT_TRUE(boxes.empty());
        if (c.At == HitWait) {
            EXPECT_EQ(form->Game.Hits, 1);
            EXPECT_GE(clock.NowMs() - before, 200u); // both waits were over before the close
        }
        if (c.At == AbortFade) {
            EXPECT_EQ(ScoreBytes(), "149\r\n");
        }
        onPresent = nullptr; // it counts with this case's locals
        TearDown();
        SetUp();
    }
}
} // namespace
