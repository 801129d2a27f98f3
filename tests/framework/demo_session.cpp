// SPDX-License-Identifier: GPL-2.0-or-later
// The recorder and the player at the platform's doors: what a run took is given back in the
// same order, and a run that takes something else, or shows another page, is out of step.
#include "framework/DemoSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {
platform::TEvent EventOf(platform::TEventKind kind) {
    platform::TEvent event;
    event.Kind = kind;
    return event;
}

class TScriptedEvents : public platform::TEventSource {
  public:
    bool Poll(platform::TEvent &event) override {
        if (Waiting.empty())
            return false;
        event = Waiting.front();
        Waiting.pop_front();
        return true;
    }
    std::deque<platform::TEvent> Waiting;
};

// The stand-ins for the system: a clock that moves only when told, a pointer put anywhere,
// events queued by the test.
class DemoSession : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SetClock(&Clock);
        platform::SetPointer(&Pointer);
        platform::SetEventSource(&Events);
        Path =
            (std::filesystem::temp_directory_path() /
             ("vorlan-demo-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".vdm"))
                .string();
    }
    void TearDown() override {
        platform::SetClock(nullptr);
        platform::SetPointer(nullptr);
        platform::SetEventSource(nullptr);
        std::remove(Path.c_str());
    }

    // Two seconds of a run: readings, a click, frames with their digests.
    struct TRun {
        std::vector<uint64_t> Clock;
        std::vector<platform::TPointerPosition> Pointer;
        std::vector<platform::TEventKind> Events;
        uint64_t TimeOfDay = 0;
    };
    // From the 71st frame on, the page's digest is pageDigest.
    TRun Drive(demo::TSession &session, uint64_t pageDigest = 7) {
        TRun run;
        run.TimeOfDay = platform::Clock().MsSinceEpoch();
        for (int frame = 0; frame < 130; ++frame) {
            run.Clock.push_back(platform::Clock().NowUs());
            platform::TEvent event;
            while (platform::PollEvent(event))
                run.Events.push_back(event.Kind);
            run.Pointer.push_back(platform::Pointer().Position());
            session.FrameShown([&] { return demo::TDigests{frame > 70 ? pageDigest : 7, 9}; });
            Clock.Advance(16);
            Pointer.At.X = (Pointer.At.X + 7) % 640;
        }
        return run;
    }
    void Record() {
        demo_format::THeader header;
        header.GameVersion = "test";
        demo::TRecorder recorder(Path, header);
        recorder.Install();
        Events.Waiting.push_back(EventOf(platform::TEventKind::FocusLost));
        platform::TEvent click;
        click.Kind = platform::TEventKind::MouseDown;
        click.Button = 1;
        click.X = 5;
        click.Y = 6;
        Events.Waiting.push_back(click);
        Recorded = Drive(recorder);
        EXPECT_EQ(recorder.Finish({1, 2}), "");
    }

    platform::TManualClock Clock;
    platform::TFixedPointer Pointer;
    TScriptedEvents Events;
    std::string Path;
    TRun Recorded;
};
} // namespace

TEST_F(DemoSession, PlaysBackWhatWasTaken) {
    Record();
    // The system now answers otherwise: the player must not ask it.
    Clock.Advance(1'000'000);
    Pointer.At = {600, 400};
    Events.Waiting.push_back(EventOf(platform::TEventKind::Quit));
    auto player = demo::TPlayer::Load(Path, demo::TPace::AsFastAsPossible);
    int ended = 0;
    player->EndRun = [&] { ++ended; };
    player->Install();
    const TRun played = Drive(*player);
    EXPECT_EQ(played.Clock, Recorded.Clock);
    EXPECT_EQ(played.TimeOfDay, Recorded.TimeOfDay);
    ASSERT_EQ(played.Pointer.size(), Recorded.Pointer.size());
    for (size_t i = 0; i < played.Pointer.size(); ++i)
        EXPECT_EQ(played.Pointer[i].X, Recorded.Pointer[i].X) << i;
    EXPECT_EQ(played.Events, Recorded.Events);
    // The player's own window close ended the playback, and nothing more.
    EXPECT_TRUE(player->StoppedByPlayer());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(player->Finish({1, 2}), "");
    // Released: the system's clock is back.
    EXPECT_EQ(&platform::Clock(), static_cast<platform::TClock *>(&Clock));
}

TEST_F(DemoSession, OutOfStep) {
    Record();
    struct TCase {
        const char *Name;
        std::function<void(demo::TPlayer &)> Run;
        demo::TDigests Last;
        std::string Reason;
    } cases[] = {
        {"the page differs after a second",
         [&](demo::TPlayer &p) { Drive(p, 8); },
         {1, 2},
         "out of step at frame 126 (2.0 s): the page differs"},
        {"the last state differs",
         [&](demo::TPlayer &p) { Drive(p); },
         {1, 3},
         "out of step at frame 130 (2.1 s): the round's state differs"},
        {"the pointer read before the clock",
         [&](demo::TPlayer &) { platform::Pointer().Position(); },
         {1, 2},
         "out of step at frame 0 (0.0 s): the game took other input than the demo holds"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto player = demo::TPlayer::Load(Path, demo::TPace::AsFastAsPossible);
        int ended = 0;
        player->EndRun = [&] { ++ended; };
        player->Install();
        c.Run(*player);
        EXPECT_EQ(player->Finish(c.Last), c.Reason);
        EXPECT_EQ(ended, c.Reason.empty() ? 0 : 1);
    }
}

// A demo is a stranger's file: a clock that leaps by ages (2^52 ms) is one check, then play goes
// on.
TEST_F(DemoSession, AClockLeapingByAgesIsCheckedOnceAndPlayGoesOn) {
    auto frames = [&](demo::TSession &session) {
        int checks = 0;
        for (const uint64_t ms : {uint64_t{16}, uint64_t{1} << 52, uint64_t{16}, uint64_t{16}}) {
            Clock.Advance(ms);
            platform::Clock().NowUs();
            session.FrameShown([&] {
                ++checks;
                return demo::TDigests{7, 9};
            });
        }
        return checks;
    };
    demo_format::THeader header;
    header.GameVersion = "test";
    {
        demo::TRecorder recorder(Path, header);
        recorder.Install();
        platform::Clock().NowUs();
        EXPECT_EQ(frames(recorder), 1);
        EXPECT_EQ(recorder.Finish({1, 2}), "");
    }
    auto player = demo::TPlayer::Load(Path, demo::TPace::AsFastAsPossible);
    player->Install();
    platform::Clock().NowUs();
    EXPECT_EQ(frames(*player), 1);
    EXPECT_EQ(player->Finish({1, 2}), "");
}

// No recording's clock goes back, but the format can say so: a crafted demo whose clock goes
// back, even before its first reading, gives the game a clock that stands still instead. Played
// in real time it must not wait for the ages a reading before the first would make of it.
TEST_F(DemoSession, AClockGoingBackStandsStillAndIsNotWaitedFor) {
    demo_format::TEncoder encoder;
    demo_format::THeader header;
    header.GameVersion = "test";
    encoder.Header(header);
    for (const uint64_t us :
         {uint64_t{5'000'000}, uint64_t{1'000'000}, uint64_t{4'000'000}, uint64_t{5'000'100}}) {
        demo_format::TRecord record;
        record.Kind = demo_format::TRecordKind::Clock;
        record.Value = us;
        encoder.Record(record);
    }
    encoder.Record(demo_format::TRecord{});
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char *>(encoder.Bytes().data()),
               std::streamsize(encoder.Bytes().size()));
    for (const demo::TPace pace : {demo::TPace::AsFastAsPossible, demo::TPace::RealTime}) {
        auto player = demo::TPlayer::Load(Path, pace);
        player->Install();
        std::vector<uint64_t> readings;
        for (int i = 0; i < 4; ++i)
            readings.push_back(platform::Clock().NowUs());
        EXPECT_EQ(readings, (std::vector<uint64_t>{5'000'000, 5'000'000, 5'000'000, 5'000'100}));
        player->Release();
    }
}

TEST_F(DemoSession, AKilledRecordingPlaysToWhereItStops) {
    Record();
    std::ifstream in(Path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::ofstream(Path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size() * 2 / 3));
    auto player = demo::TPlayer::Load(Path, demo::TPace::AsFastAsPossible);
    player->Install();
    Drive(*player);
    const std::string reason = player->Finish({1, 2});
    EXPECT_EQ(reason.rfind("the demo ends early at 1.", 0), 0u) << reason;
}
