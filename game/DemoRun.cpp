// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/DemoRun.h"

#include "framework/Application.h"
#include "framework/ByteOrder.h"
#include "framework/Timer.h"
#include "game/VorlanForm.h"
#include "pack/display/GameScreen.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Ties a demo to a run of the game: Open makes a recorder or a player, Attach hangs it on the
// screen's present callback, and Finish ends it and gives the exit status. Session picks whichever
// of the two exists, and with neither, Attach and Finish leave the run as it is. On each present
// the session gets a callable that digests the page and the round's state, and Finish digests them
// once more for the last check. The calls come in that order, since Attach needs the session that
// Open installs. When timing, the callback also gathers real frame times, which Finish turns into
// its summary line.
uint64_t GameDataDigest(const uint8_t *data, size_t size) {
    demo_format::TDigest digest;
    digest.Add(data, size);
    return digest.Value();
}

// Without a screen or a primary surface the page digest is that of no bytes at all, while the
// state is digested all the same. The values and their order make up the digest: adding, dropping
// or moving one changes the result for the same round.
demo::TDigests RoundDigests(TVorlanform &form, uint64_t nowMs, bool textApart) {
    demo::TDigests result;
    demo_format::TDigest page;
    if (form.Screen && form.Screen->Primary()) {
        const TGameSurface &shown = *form.Screen->Primary();
        const size_t pixels = size_t(shown.Width()) * size_t(shown.Height());
        if (textApart) {
            page.Add(shown.BitsWithoutText(), pixels);
            for (const TTextWritten &text : shown.TextsWritten()) {
                // Both lengths go in ahead of the characters, so that moving a letter between the
                // two strings shows: "ab" then "c" and "a" then "bc" run together to the same
                // bytes but differ in their lengths.
                for (const int64_t value :
                     {int64_t{text.X}, int64_t{text.Y}, int64_t{text.Size}, int64_t{text.Styles},
                      int64_t{text.Ink}, int64_t{text.Filled}, int64_t{text.Fill},
                      int64_t(text.Text.size()), int64_t(text.FontName.size())})
                    page.AddValue(value);
                page.Add(text.Text.data(), text.Text.size());
                page.Add(text.FontName.data(), text.FontName.size());
            }
        } else {
            page.Add(shown.Bits(), pixels);
        }
        // Each colour's four bytes low first, as the demos were recorded on a little-endian
        // machine: a big-endian one digests the same bytes.
        const auto &colours = form.Screen->ShownColors();
        std::array<uint8_t, 4 * 256> bytes;
        // Holds the table to 256 four-byte colours, so the loop below fills the whole buffer, 1024
        // bytes, and cannot run past it.
        static_assert(sizeof colours == sizeof bytes);
        for (size_t i = 0; i < colours.size(); ++i)
            StoreLe32(bytes.data() + 4 * i, colours[i]);
        page.Add(bytes.data(), bytes.size());
    }
    result.Page = page.Value();
    demo_format::TDigest state;
    const TGameState &g = form.Game;
    for (const int32_t value : {g.State, g.Hits, g.Speed, g.TargetFrame, g.TargetX, g.TargetY,
                                g.ScrollX, g.ScrollY, g.MouseX, g.MouseY, g.ShotX, g.ShotY})
        state.AddValue(value);
    // -1 stands for no running timer, so the digest takes the same number of values in every
    // phase.
    const int64_t timeLeft =
        Application && form.Timer60s ? Application->Timers().MsUntilDue(form.Timer60s, nowMs) : -1;
    state.AddValue(timeLeft);
    result.State = state.Value();
    return result;
}

// With TDemoMode::None nothing is made and the answer is still true. A TDemoError is turned into
// the line; other exceptions pass through to the caller.
bool TDemoRun::Open(TDemoMode mode, const std::string &file, const std::string &gameVersion,
                    uint64_t dataDigest, std::string &line) {
    FMode = mode;
    FFile = file;
    try {
        if (mode == TDemoMode::Record) {
            demo_format::THeader header;
            header.GameVersion = gameVersion;
            header.DataDigest = dataDigest;
            FRecorder = std::make_unique<demo::TRecorder>(file, header);
            FRecorder->Install();
        } else if (mode != TDemoMode::None) {
            FPlayer =
                demo::TPlayer::Load(file, mode == TDemoMode::Time ? demo::TPace::AsFastAsPossible
                                                                  : demo::TPace::RealTime);
            // Thrown inside the try, so a demo of other game data ends in the same clean-up as an
            // unreadable file, before the player is installed.
            if (FPlayer->Header().DataDigest != dataDigest)
                throw demo_format::TDemoError("made with other game data (vorlan " +
                                              FPlayer->Header().GameVersion + ")");
            FPlayer->EndRun = [] {
                if (Application)
                    Application->Terminate();
            };
            FPlayer->Install();
        }
    } catch (const demo_format::TDemoError &error) {
        line = file + ": " + error.what();
        // With both pointers empty and the mode back to None, Active() is false and Session() is
        // null, so a later Attach or Finish does nothing.
        FRecorder.reset();
        FPlayer.reset();
        FMode = TDemoMode::None;
        return false;
    }
    return true;
}

demo::TSession *TDemoRun::Session() const {
    if (FRecorder)
        return FRecorder.get();
    return FPlayer.get();
}

bool TDemoRun::TextApart() const {
    // Only the first format checked the page as the machine's fonts drew its texts.
    return !FPlayer || FPlayer->Header().Version > 1;
}

// The callback holds this object and the form by reference, so both must stay alive for as long as
// the screen can call it.
void TDemoRun::Attach(TVorlanform &form) {
    if (!Session() || !form.Screen)
        return;
    if (TextApart())
        form.Screen->KeepTextApart();
    form.Screen->OnPresented = [this, &form](const std::array<uint32_t, 256> &) {
        demo::TSession &session = *Session();
        if (FMode == TDemoMode::Time) {
            // Timing takes the real clock because the session stands in for the platform's. The
            // first frame just sets the start, so n frames leave n - 1 durations: frames at 1000,
            // 17000 and 34000 us store 16000 and 17000.
            const uint64_t now = platform::RealClock().NowUs();
            if (session.Frames() == 0)
                FFirstFrameUs = now;
            else
                FFrameUs.push_back(now - FLastFrameUs);
            FLastFrameUs = now;
        }
        session.FrameShown([&] { return RoundDigests(form, session.NowMsOfRun(), TextApart()); });
    };
}

std::string TDemoRun::TimingLine(int32_t hits) const {
    std::vector<uint64_t> sorted = FFrameUs;
    std::sort(sorted.begin(), sorted.end());
    auto ms = [&](double fraction) {
        if (sorted.empty())
            return 0.0;
        // The fraction picks an index, rounded down and held to the last element: of 4 durations
        // the median is index 2 and the 99th percentile index 3 (3.96 cut).
        const size_t index =
            std::min(sorted.size() - 1, static_cast<size_t>(fraction * double(sorted.size())));
        return double(sorted[index]) / 1000.0;
    };
    const uint64_t frames = FPlayer ? FPlayer->Frames() : 0;
    const double seconds = double(FLastFrameUs - FFirstFrameUs) / 1e6;
    // Durations are divided, not frames, as the span runs from the first present to the last: 2
    // durations over 0.033 s are 60.6 frames/s. A single frame spans no time and gives 0.
    const double rate = seconds > 0 ? double(sorted.size()) / seconds : 0.0;
    char text[256];
    std::snprintf(text, sizeof text,
                  "%llu frames, %.2f s, %.1f frames/s, ms per frame: median %.2f, 99th "
                  "percentile %.2f, maximum %.2f; %d hits",
                  static_cast<unsigned long long>(frames), seconds, rate, ms(0.5), ms(0.99),
                  sorted.empty() ? 0.0 : double(sorted.back()) / 1000.0, hits);
    return text;
}

// A failure of the demo itself gives status 1 whatever exitCode was. Otherwise a nonzero exitCode
// is passed on and line stays untouched, as it does after a successful recording.
int TDemoRun::Finish(TVorlanform *form, int exitCode, std::string &line) {
    demo::TSession *session = Session();
    if (!session)
        return exitCode;
    const uint64_t nowMs = session->NowMsOfRun();
    const demo::TDigests last = form ? RoundDigests(*form, nowMs, TextApart()) : demo::TDigests{};
    const int32_t hits = form ? form->Game.Hits : 0;
    if (FRecorder) {
        const std::string failure = FRecorder->Finish(last);
        if (!failure.empty()) {
            line = FFile + ": " + failure;
            return 1;
        }
        return exitCode;
    }
    const bool stopped = FPlayer->StoppedByPlayer();
    const std::string failure = FPlayer->Finish(last);
    // Taken off once the player has finished, so that a later present is not handed to it as
    // another frame.
    if (form && form->Screen)
        form->Screen->OnPresented = nullptr;
    if (!failure.empty()) {
        line = FFile + ": " + failure;
        return 1;
    }
    if (exitCode != 0)
        return exitCode;
    if (FMode == TDemoMode::Time)
        line = FFile + ": " + TimingLine(hits);
    else if (stopped)
        line = FFile + ": " + std::to_string(hits) + " hits (stopped by the player)";
    else
        line = FFile + ": " + std::to_string(hits) + " hits";
    return 0;
}
