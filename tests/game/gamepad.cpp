// SPDX-License-Identifier: GPL-2.0-or-later
// A gamepad on the real form, through SDL's virtual joystick: its stick aims, A strikes, Start
// and B are Enter and Esc; inputs that mean the same, on one pad or two, make one press; a pad
// plugged in or out mid-round changes nothing else; a stick at rest leaves the mouse its
// pointer; and a round recorded with a pad plays back without one, in step.
#include "game/DemoRun.h"
#include "game/GameFixture.h"
#include "game/SyntheticSounds.h"
#include "game/Target.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {
using platform::test_hooks::TPadButton;

// The events the game reads, counted on their way from the window system.
struct TCountingEvents : platform::TEventSource {
    explicit TCountingEvents(platform::TEventSource &system) : System(system) {}
    bool Poll(platform::TEvent &event) override {
        if (!System.Poll(event))
            return false;
        switch (event.Kind) {
        case platform::TEventKind::MouseDown:
            Presses += event.Button == 1;
            break;
        case platform::TEventKind::MouseUp:
            Releases += event.Button == 1;
            break;
        case platform::TEventKind::Key:
            Enters += event.Key == platform::TKey::Enter;
            Escapes += event.Key == platform::TKey::Escape;
            break;
        default:
            break;
        }
        return true;
    }
    platform::TEventSource &System;
    int Presses = 0, Releases = 0, Enters = 0, Escapes = 0;
};

// One thing a player's hands do: an input of a pad goes down or up, or the pad is pulled out.
enum class TInput { A, Trigger, B, Back, Start, Unplug };
struct TTouch {
    TInput Input;
    int Pad;
    bool Down;
};

class Gamepad : public GameFixture {
  protected:
    void SetUp() override {
        // No music to look for: the tests' folder has none, and its beep is not the pad's.
        settings.Music = false;
    }
    void TearDown() override {
        platform::SetEventSource(nullptr);
        platform::test_hooks::UnplugVirtualPad();
        platform::test_hooks::SetStickClock(nullptr);
        GameFixture::TearDown();
    }
    // The form made and shown, with the real pointer (the window's mouse and the pads'
    // sticks) moving by the test's clock.
    void StartWithRealPointer() {
        Create(synthetic::Stream(), synthetic::SoundStream());
        ASSERT_NE(form, nullptr);
        platform::test_hooks::SetStickClock([this] { return clock.NowUs(); });
        form->Screen->Beep = [this] { ++beeps; };
        form->Screen->DebugTrace = [this](const std::string &text) { traces.push_back(text); };
        app->ShowMainForm();
        Step(2);
    }
    // The game is driven by steps of its loop only, as Run drives it: a demo recorded here
    // holds what a real run's would, and plays back through the same steps.
    void Plug() {
        ASSERT_TRUE(platform::test_hooks::PlugVirtualPad());
        Step(2);
    }
    void Press(TPadButton button) {
        platform::test_hooks::SetVirtualPadButton(button, true);
        Step(2);
        platform::test_hooks::SetVirtualPadButton(button, false);
        Step(2);
    }
    // Both pads plugged in, and the game's events counted from here on.
    void PlugBothAndCount() {
        ASSERT_TRUE(platform::test_hooks::PlugVirtualPad(0));
        ASSERT_TRUE(platform::test_hooks::PlugVirtualPad(1));
        Step(2);
        counted = std::make_unique<TCountingEvents>(platform::EventSource());
        platform::SetEventSource(counted.get());
    }
    // What the hands do reaches the game at its next look at the events.
    void Do(const TTouch &touch) {
        switch (touch.Input) {
        case TInput::A:
            platform::test_hooks::SetVirtualPadButton(TPadButton::A, touch.Down, touch.Pad);
            break;
        case TInput::Trigger:
            platform::test_hooks::SetVirtualPadTrigger(touch.Down ? 1.0 : 0.0, touch.Pad);
            break;
        case TInput::B:
            platform::test_hooks::SetVirtualPadButton(TPadButton::B, touch.Down, touch.Pad);
            break;
        case TInput::Back:
            platform::test_hooks::SetVirtualPadButton(TPadButton::Back, touch.Down, touch.Pad);
            break;
        case TInput::Start:
            platform::test_hooks::SetVirtualPadButton(TPadButton::Start, touch.Down, touch.Pad);
            break;
        case TInput::Unplug:
            platform::test_hooks::UnplugVirtualPad(touch.Pad);
            break;
        }
        Step(2);
    }
    std::unique_ptr<TCountingEvents> counted;

    // On the target's box, and off the picture's edges, which would scroll it away.
    bool OnTarget() const {
        const TGameState &g = form->Game;
        if (g.MouseX == 0 || g.MouseX == 639)
            return false;
        const int32_t x = g.TargetX + g.ScrollX, y = g.TargetY + g.ScrollY;
        return x + BoxLeft + 2 <= g.MouseX && g.MouseX <= x + BoxRight - 2 &&
               y + BoxTop + 2 <= g.MouseY && g.MouseY <= y + BoxBottom - 2;
    }
    // Steers with the stick, frame by frame, until the sword rests on the target (the edge of
    // the picture scrolls the landscape when the target is beyond it); false if the round ran
    // out first.
    bool SteerOntoTarget() {
        for (int frame = 0; frame < 5000 && form->Game.State == gsPlaying; ++frame) {
            const TGameState &g = form->Game;
            const double dx = g.TargetX + g.ScrollX + (BoxLeft + BoxRight) / 2.0 - g.MouseX;
            const double dy = g.TargetY + g.ScrollY + (BoxTop + BoxBottom) / 2.0 - g.MouseY;
            const double d = std::hypot(dx, dy);
            if (OnTarget() && d < 8) {
                platform::test_hooks::SetVirtualPadStick(0, 0);
                Step();
                return OnTarget();
            }
            // Just past the dead zone when close, the full push when far.
            const double push = std::min(1.0, 0.3 + d / 150);
            platform::test_hooks::SetVirtualPadStick(dx / d * push, dy / d * push);
            Step();
        }
        return false;
    }
};

TEST_F(Gamepad, ARoundPlayedWithAPadScoresAHit) {
    StartWithRealPointer();
    Plug();
    Press(TPadButton::Start);
    ASSERT_EQ(form->Game.State, gsPlaying);
    ASSERT_TRUE(SteerOntoTarget());
    Press(TPadButton::A);
    EXPECT_EQ(form->Game.Hits, 1);
    // The right trigger strikes too; the sword goes wherever the target went.
    ASSERT_TRUE(SteerOntoTarget());
    platform::test_hooks::SetVirtualPadTrigger(1.0);
    Step(2);
    platform::test_hooks::SetVirtualPadTrigger(0.0);
    Step(2);
    EXPECT_EQ(form->Game.Hits, 2);
    // B ends the round as Esc does, and on the end screen B leaves.
    Press(TPadButton::B);
    EXPECT_EQ(form->Game.State, gsOver);
    Press(TPadButton::Back);
    EXPECT_TRUE(app->Terminated() || app->Minimized());
    EXPECT_EQ(beeps, 0) << (traces.empty() ? "" : traces[0]);
}

// However A and the right trigger of one pad or two are mixed, a strike is one press, when the
// first of them goes down, and one release, when the last lets go: a second input going down
// or an earlier one let go sends nothing.
TEST_F(Gamepad, StrikingInputsMixedMakeOnePressAndOneRelease) {
    struct TMix {
        const char *Name;
        std::vector<TTouch> Touches;
    };
    const TMix mixes[] = {
        {"A then the trigger",
         {{TInput::A, 0, true},
          {TInput::Trigger, 0, true},
          {TInput::A, 0, false},
          {TInput::Trigger, 0, false}}},
        {"the trigger then A",
         {{TInput::Trigger, 0, true},
          {TInput::A, 0, true},
          {TInput::Trigger, 0, false},
          {TInput::A, 0, false}}},
        {"A on two pads",
         {{TInput::A, 0, true},
          {TInput::A, 1, true},
          {TInput::A, 0, false},
          {TInput::A, 1, false}}},
        {"one pad's trigger, the other's A pressed twice meanwhile",
         {{TInput::Trigger, 1, true},
          {TInput::A, 0, true},
          {TInput::A, 0, false},
          {TInput::A, 0, true},
          {TInput::A, 0, false},
          {TInput::Trigger, 1, false}}},
        {"all four, let go in the order pressed",
         {{TInput::A, 0, true},
          {TInput::Trigger, 1, true},
          {TInput::Trigger, 0, true},
          {TInput::A, 1, true},
          {TInput::A, 0, false},
          {TInput::Trigger, 1, false},
          {TInput::Trigger, 0, false},
          {TInput::A, 1, false}}},
        // A pad pulled out lets go of what it held: the last one held is the release.
        {"the pad holding the last strike pulled out",
         {{TInput::A, 0, true},
          {TInput::Trigger, 1, true},
          {TInput::A, 0, false},
          {TInput::Unplug, 1, true}}},
        {"a pad pulled out while the other still strikes",
         {{TInput::A, 0, true},
          {TInput::A, 1, true},
          {TInput::Unplug, 0, true},
          {TInput::A, 1, false}}},
    };
    StartWithRealPointer();
    for (const TMix &mix : mixes) {
        SCOPED_TRACE(mix.Name);
        PlugBothAndCount();
        for (size_t i = 0; i < mix.Touches.size(); ++i) {
            Do(mix.Touches[i]);
            const bool last = i + 1 == mix.Touches.size();
            EXPECT_EQ(counted->Presses, 1) << "after touch " << i;
            EXPECT_EQ(counted->Releases, last ? 1 : 0) << "after touch " << i;
        }
        platform::SetEventSource(nullptr);
        platform::test_hooks::UnplugVirtualPad();
        Step(2);
    }
    EXPECT_EQ(beeps, 0) << (traces.empty() ? "" : traces[0]);
}

// B and Back, of one pad or two, held together are one Esc: in a round they end it, and do not
// also leave the game from the end screen. Start on both pads is one Enter. Each is a new press
// once every input of its meaning was let go.
TEST_F(Gamepad, KeyInputsOverlappingMakeOneKey) {
    StartWithRealPointer();
    PlugBothAndCount();
    Do({TInput::Start, 0, true});
    Do({TInput::Start, 1, true});
    Do({TInput::Start, 0, false});
    Do({TInput::Start, 1, false});
    EXPECT_EQ(counted->Enters, 1);
    ASSERT_EQ(form->Game.State, gsPlaying);

    const TTouch overlap[] = {{TInput::B, 0, true},     {TInput::Back, 1, true},
                              {TInput::Back, 0, true},  {TInput::B, 0, false},
                              {TInput::Back, 1, false}, {TInput::Back, 0, false}};
    for (const TTouch &touch : overlap)
        Do(touch);
    EXPECT_EQ(counted->Escapes, 1);
    EXPECT_EQ(form->Game.State, gsOver);
    EXPECT_FALSE(app->Terminated() || app->Minimized());
    // All let go, B is a press of its own: on the end screen it leaves.
    Do({TInput::B, 1, true});
    EXPECT_EQ(counted->Escapes, 2);
    EXPECT_TRUE(app->Terminated() || app->Minimized());
    EXPECT_EQ(beeps, 0) << (traces.empty() ? "" : traces[0]);
}

// The stick reaches the picture's edges and scrolls the landscape there, as the mouse does; a
// full push crosses the picture in about half a second of the game's time.
TEST_F(Gamepad, AFullPushSweepsThePictureAndItsEdgeScrolls) {
    StartWithRealPointer();
    Plug();
    Press(TPadButton::Start);
    ASSERT_EQ(form->Game.State, gsPlaying);
    platform::test_hooks::SetVirtualPadStick(-1, 0);
    ASSERT_TRUE(app->RunUntil([this] { return form->Game.MouseX == 0; }, 2000));
    const int32_t scrollAtLeft = form->Game.ScrollX;
    platform::test_hooks::SetVirtualPadStick(1, 0);
    const uint64_t from = clock.NowUs();
    ASSERT_TRUE(app->RunUntil([this] { return form->Game.MouseX == 639; }, 2000));
    const double seconds = double(clock.NowUs() - from) / 1e6;
    EXPECT_GT(seconds, 0.3);
    EXPECT_LT(seconds, 0.8);
    // Held against the right edge, the landscape scrolls.
    const uint64_t presents = form->Screen->PresentCount();
    ASSERT_TRUE(app->RunUntil([&] { return form->Screen->PresentCount() >= presents + 10; }, 100));
    EXPECT_LT(form->Game.ScrollX, scrollAtLeft);
    // A push inside the dead zone moves nothing.
    platform::test_hooks::SetVirtualPadStick(-0.15, 0.1);
    Step(20);
    EXPECT_EQ(form->Game.MouseX, 639);
    // A small push creeps, slowly enough to rest on a head: tens of pixels a second.
    platform::test_hooks::SetVirtualPadStick(-0.3, 0);
    const uint64_t creepFrom = clock.NowUs();
    ASSERT_TRUE(app->RunUntil([&] { return clock.NowUs() >= creepFrom + 1'000'000; }, 1000));
    EXPECT_GE(639 - form->Game.MouseX, 10);
    EXPECT_LE(639 - form->Game.MouseX, 30);
}

// The stick's push is counted from the dead zone's edge, so that the sword starts from rest
// there: just past it, it barely moves (no jump where the zone ends); half way from the edge to
// the full push it moves at a quarter of the full speed; pushed all the way, at the full speed,
// the screen's width in half a second. Each push starts from the middle of the picture, for a
// time of the game's clock that keeps it inside.
TEST_F(Gamepad, TheStickStartsFromRestAtTheDeadZonesEdge) {
    struct TPush {
        const char *Name;
        double Push;
        double Seconds;
        double PixelsPerSecond;
    };
    const TPush pushes[] = {
        {"just past the dead zone", 0.22, 1.0, 0.8},
        {"half way from the dead zone's edge", 0.6, 0.4, 320},
        {"all the way", 1.0, 0.2, 1280},
    };
    StartWithRealPointer();
    Plug();
    Press(TPadButton::Start);
    ASSERT_EQ(form->Game.State, gsPlaying);
    int width = 0, height = 0;
    platform::test_hooks::WindowSize(width, height);
    for (const TPush &push : pushes) {
        SCOPED_TRACE(push.Name);
        // The mouse moved last puts the pointer back in the middle.
        platform::test_hooks::SetVirtualPadStick(0, 0);
        platform::test_hooks::WarpPointer(width / 4, height / 4);
        HandleWaitingMessages();
        Step(2);
        platform::test_hooks::WarpPointer(width / 2, height / 2);
        HandleWaitingMessages();
        Step(2);
        const int32_t fromX = form->Game.MouseX;
        ASSERT_NEAR(fromX, 320, 2);

        platform::test_hooks::SetVirtualPadStick(push.Push, 0);
        const uint64_t fromUs = clock.NowUs();
        const auto untilUs = fromUs + static_cast<uint64_t>(push.Seconds * 1e6);
        ASSERT_TRUE(app->RunUntil([&] { return clock.NowUs() >= untilUs; }, 1000));
        const double seconds = double(clock.NowUs() - fromUs) / 1e6;
        const double expected = push.PixelsPerSecond * seconds;
        // A frame's reading more or less, and the pixel the place is rounded to.
        EXPECT_NEAR(form->Game.MouseX - fromX, expected, expected * 0.1 + 2);
        EXPECT_EQ(form->Game.State, gsPlaying);
    }
    EXPECT_EQ(beeps, 0) << (traces.empty() ? "" : traces[0]);
}

// Plugged in mid-round, the pad aims at once; pulled out, the sword stays where it was and the
// round goes on; plugged in again, it aims again. A stick at rest leaves the mouse its pointer.
TEST_F(Gamepad, HotPlugMidRoundAndTheMouseAlongside) {
    StartWithRealPointer();
    platform::test_hooks::PushKey(platform::TKey::Enter);
    HandleWaitingMessages();
    ASSERT_EQ(form->Game.State, gsPlaying);
    Step(5);
    const int32_t startX = form->Game.MouseX;

    Plug();
    platform::test_hooks::SetVirtualPadStick(0, 1);
    ASSERT_TRUE(app->RunUntil([this] { return form->Game.MouseY == 479; }, 2000));
    EXPECT_EQ(form->Game.MouseX, startX);

    platform::test_hooks::UnplugVirtualPad();
    Step(20);
    EXPECT_EQ(form->Game.MouseY, 479);
    EXPECT_EQ(form->Game.State, gsPlaying);

    Plug();
    platform::test_hooks::SetVirtualPadStick(0, -1);
    ASSERT_TRUE(app->RunUntil([this] { return form->Game.MouseY == 0; }, 2000));

    // The mouse moves: the pointer is the mouse's again, and a stick at rest leaves it there.
    platform::test_hooks::SetVirtualPadStick(0, 0);
    int width = 0, height = 0;
    platform::test_hooks::WindowSize(width, height);
    platform::test_hooks::WarpPointer(width / 2, height / 2);
    HandleWaitingMessages();
    Step(20);
    EXPECT_NEAR(form->Game.MouseY, 240, 2);
    EXPECT_NEAR(form->Game.MouseX, 320, 2);
    EXPECT_EQ(beeps, 0) << (traces.empty() ? "" : traces[0]);
}

// A round played with a pad, recorded, and played back with no pad at all: in step to the end,
// with the same hits.
TEST_F(Gamepad, ADemoRecordedWithAPadPlaysBackInStepWithoutOne) {
    test_support::TTempFolder temp("pad-demo");
    const std::string file = (temp / "pad.vdm").string();
    int32_t hits = 0;
    {
        Create(synthetic::Stream(), synthetic::SoundStream());
        ASSERT_NE(form, nullptr);
        platform::SetPointer(nullptr);
        TDemoRun recording;
        std::string line;
        ASSERT_TRUE(recording.Open(TDemoMode::Record, file, "test",
                                   GameDataDigest(description.data(), description.size()), line))
            << line;
        recording.Attach(*form);
        platform::test_hooks::SetStickClock([this] { return clock.NowUs(); });
        app->ShowMainForm();
        Step(2);
        Plug();
        Press(TPadButton::Start);
        ASSERT_EQ(form->Game.State, gsPlaying);
        ASSERT_TRUE(SteerOntoTarget());
        Press(TPadButton::A);
        // The sword moves on, and back onto the target.
        ASSERT_TRUE(SteerOntoTarget());
        Press(TPadButton::A);
        hits = form->Game.Hits;
        EXPECT_EQ(hits, 2);
        Press(TPadButton::B);
        Press(TPadButton::B);
        ASSERT_TRUE(app->RunUntil([this] { return app->Terminated(); }, 1000));
        EXPECT_EQ(recording.Finish(form, 0, line), 0) << line;
        platform::test_hooks::UnplugVirtualPad();
        platform::test_hooks::SetStickClock(nullptr);
        GameFixture::TearDown();
    }
    // The game's timers are first set by the clock before the demo stands in for it: the
    // program opens the demo before it makes the form; here the second run's clock starts where
    // the first one's did.
    clock = platform::TManualClock();
    Create(synthetic::Stream(), synthetic::SoundStream());
    ASSERT_NE(form, nullptr);
    platform::SetPointer(nullptr);
    TDemoRun playing;
    std::string line;
    ASSERT_TRUE(playing.Open(TDemoMode::Time, file, "test",
                             GameDataDigest(description.data(), description.size()), line))
        << line;
    form->Screen->WaitForRetrace = false;
    playing.Attach(*form);
    app->ShowMainForm();
    app->RunUntil([this] { return app->Terminated(); }, 1'000'000);
    EXPECT_EQ(playing.Finish(form, 0, line), 0) << line;
    EXPECT_EQ(form->Game.Hits, hits);
    EXPECT_NE(line.find("; 2 hits"), std::string::npos) << line;
}
} // namespace
