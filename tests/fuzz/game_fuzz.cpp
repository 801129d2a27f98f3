// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes, taken as everything the game hears from outside (clock, time of day, pointer and
// events, in a demo's record form), play the real game form for a bounded number of frames
// without a crash, a hang or a broken rule of the round. On every frame shown: the phase only
// goes forward, the count never falls and rises by at most one for each press of a button, the
// villain stays on the landscape (one step beyond its area at most), the scroll stays in its
// range, the round's time left never grows, every colour shown is its palette entry or darker,
// the page is the picture's size, and the score file changes once at most, at the round's end.
#include "GameFeed.h"
#include "fuzz_check.h"

#include "framework/Application.h"
#include "framework/TimerQueue.h"
#include "game/Playfield.h"
#include "game/Target.h"
#include "game/VorlanForm.h"
#include "pack/display/GameScreen.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// A run of the title, a whole round and the end screen shows about 4400 frames.
constexpr uint64_t MaxFrames = 12000;

// In a folder of the process's own, gone at its end.
const fs::path &ScoreFile() {
    static const test_support::TTempFolder folder("game-fuzz");
    static const fs::path path = folder / "Highscore.dat";
    return path;
}

// The score file's bytes; a mark no file holds while there is none.
std::string ScoreBytes() {
    std::ifstream in(ScoreFile(), std::ios::binary);
    if (!in)
        return std::string(1, '\0');
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool NoBrighter(uint32_t shown, uint32_t full) {
    for (const int shift : {0, 8, 16})
        if (((shown >> shift) & 0xff) > ((full >> shift) & 0xff))
            return false;
    return true;
}

// What the frames before this one showed.
struct TSeen {
    int32_t Phase = gsTitle;
    int32_t Hits = 0;
    uint64_t Presses = 0;
    // Presses that have not counted a hit yet.
    uint64_t Stabs = 0;
    int64_t TimeLeft = -1;
    std::string Score;
    bool ScoreWritten = false;
};

void CheckFrame(TVorlanform &form, const TGameFeed &feed, TSeen &seen) {
    const TGameState &g = form.Game;
    Require(g.State == gsTitle || g.State == gsPlaying || g.State == gsOver,
            "the phase is none of the game's");
    Require(g.State >= seen.Phase, "the game went back to an earlier phase");
    Require(g.Hits >= seen.Hits, "the count fell");
    // A stab's hit is counted after the frame that shows the thrust: a press may count on a
    // later frame than the one it reached, but once only.
    seen.Stabs += feed.Presses() - seen.Presses;
    const uint64_t rise = uint64_t(g.Hits - seen.Hits);
    Require(rise <= seen.Stabs, "the count rose by more than one a stab");
    seen.Stabs -= rise;
    if (g.State == gsPlaying) {
        Require(LeftmostScroll <= g.ScrollX && g.ScrollX <= 0 && g.ScrollY == 0,
                "the scroll left its range");
        Require(g.TargetX >= 0 && g.TargetX + BoxLeft < LandscapeWidth + g.Speed &&
                    g.TargetY >= FirstPlaceRow && g.TargetY < ScreenHeight + g.Speed,
                "the villain left the landscape");
        const int64_t left = Application->Timers().MsUntilDue(form.Timer60s, feed.LastUs() / 1000);
        if (left >= 0) {
            Require(seen.TimeLeft < 0 || left <= seen.TimeLeft, "the round's time ran backwards");
            seen.TimeLeft = left;
        }
    }
    TGameScreen &screen = *form.Screen;
    Require(screen.Primary() && screen.Primary()->Width() == TGameScreen::ScreenWidth &&
                screen.Primary()->Height() == TGameScreen::ScreenHeight,
            "the page is not the picture's size");
    for (size_t i = 0; i < 256; ++i)
        Require(NoBrighter(screen.ShownColors()[i], PaletteRgb(screen.Palette()[i])),
                "a colour shown is none of the palette's");
    const std::string score = ScoreBytes();
    if (score != seen.Score) {
        Require(g.State == gsOver && !seen.ScoreWritten,
                "the score file was written outside a round's end");
        seen.ScoreWritten = true;
        seen.Score = score;
    }
    seen.Phase = g.State;
    seen.Hits = g.Hits;
    seen.Presses = feed.Presses();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool prepared = [] {
        headless::Prepare();
        return true;
    }();
    (void)prepared;
    std::error_code ignored;
    fs::remove(ScoreFile(), ignored);

    TGameFeed feed(data, size);
    feed.OnDry = [] {
        if (Application)
            Application->Terminate();
    };
    TSeen seen;
    seen.Score = ScoreBytes();
    uint64_t frames = 0;
    headless::TRun run;
    run.Ready = [&](TVorlanform &form) {
        form.Screen->OnPresented = [&](const std::array<uint32_t, 256> &) {
            CheckFrame(form, feed, seen);
            if (++frames >= MaxFrames)
                feed.Stop();
        };
    };
    run.ErrorBox = [](const std::string &text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        Require(false, "the game showed an error");
    };
    run.Done = [](TVorlanform *form, int exitCode) {
        Require(form != nullptr, "the game form was not made");
        return exitCode;
    };
    headless::Play(headless::Settings(ScoreFile().string()), run);
    return 0;
}
