// SPDX-License-Identifier: GPL-2.0-or-later
// The application's loop: one message per step, idle only when none waits, timers that coalesce
// their ticks, keys and clicks as the form sees them, closing.
#include "framework/Application.h"
#include "framework/Form.h"
#include "framework/FormDescription.h"
#include "framework/Timer.h"
#include "platform/Clock.h"

#include "platform/Events.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
struct TTestForm : TForm {
    using TForm::TForm;
    std::string ClassName() const override { return "TTestForm"; }
};
// A form without stored settings of its own.
const uint8_t Description[] = {'V', 'F', 'D', '1', 9,   'T', 'T', 'e', 's',
                               't', 'F', 'o', 'r', 'm', 1,   'F', 0,   0};

class AppLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SetClock(&clock);
        app = std::make_unique<TApplication>();
        app->Initialize();
        RegisterFormResource("TTestForm", Description, sizeof Description);
        app->CreateForm(form);
        app->ErrorBox = [this](const std::string &title, const std::string &text) {
            boxes.push_back(title + "|" + text);
        };
    }
    void TearDown() override {
        app.reset();
        platform::StopEvents();
        platform::SetClock(nullptr);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            app->HandleMessage();
    }
    TMessage Key(uint8_t key) {
        TMessage m;
        m.Kind = TMessageKind::KeyPress;
        m.Key = key;
        return m;
    }

    platform::TManualClock clock;
    std::unique_ptr<TApplication> app;
    TTestForm *form = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> boxes;
};

TEST_F(AppLoop, OneMessagePerStepAndIdleOnlyWhenNoneWaits) {
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(app->MainForm(), form);
    form->OnKeyPress = [this](TComponent *, char &key) { log.push_back(std::string(1, key)); };
    app->OnIdle = [this](TComponent *, bool &done) {
        log.push_back("idle");
        done = false;
    };
    for (char c : std::string("abc"))
        app->PostMessage(Key(static_cast<uint8_t>(c)));
    Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "idle"}));
    app->PostMessage(Key('d'));
    Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "idle", "d", "idle"}));
    // An idle handler that keeps the loop busy never lets it wait.
    EXPECT_EQ(clock.Waits(), 0);
}

TEST_F(AppLoop, WaitsInsteadOfSpinningWhenIdleIsDone) {
    TTimer timer(nullptr);
    timer.SetInterval(200);
    int ticks = 0;
    timer.SetOnTimer([&](TComponent *) { ++ticks; });
    const uint64_t start = clock.NowMs();
    Steps(1); // idle, done: waits until the timer falls due
    EXPECT_EQ(clock.Waits(), 1);
    EXPECT_EQ(clock.NowMs() - start, 200u);
    Steps(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(AppLoop, TimerTicksAreCoalescedAndNotMadeUp) {
    TTimer timer(nullptr);
    timer.SetInterval(200);
    std::vector<uint64_t> at;
    timer.SetOnTimer([&](TComponent *) { at.push_back(clock.NowMs()); });
    const uint64_t start = clock.NowMs();
    // A handler blocked the loop for a second: one tick waits, not five.
    clock.Advance(1000);
    Steps(1);
    EXPECT_EQ(app->WaitingMessages(), 0u);
    ASSERT_EQ(at.size(), 1u);
    // The next one comes a whole period later.
    clock.Advance(199);
    app->ProcessMessage();
    EXPECT_EQ(at.size(), 1u);
    clock.Advance(1);
    app->ProcessMessage();
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1] - start, 1200u);
}

TEST_F(AppLoop, AtMostOneTickOfATimerWaitsInTheQueue) {
    TTimer timer(nullptr);
    timer.SetInterval(50);
    int ticks = 0;
    timer.SetOnTimer([&](TComponent *) { ++ticks; });
    // Other messages keep the loop busy while the timer falls due again and again.
    for (int i = 0; i < 10; ++i)
        app->PostMessage(Key('x'));
    for (int i = 0; i < 5; ++i) {
        clock.Advance(100);
        app->ProcessMessage();
    }
    int waitingTicks = 0;
    while (app->WaitingMessages() > 0) {
        const int before = ticks;
        app->ProcessMessage();
        waitingTicks += ticks - before;
    }
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(waitingTicks, 1);
}

TEST_F(AppLoop, SwitchingATimerOffDropsItsTickAndOnRestartsThePeriod) {
    TTimer timer(nullptr);
    timer.SetInterval(200);
    int ticks = 0;
    timer.SetOnTimer([&](TComponent *) { ++ticks; });
    app->PostMessage(Key('x'));
    clock.Advance(250);
    app->ProcessMessage(); // posts the tick behind the key, handles the key
    ASSERT_EQ(app->WaitingMessages(), 1u);
    timer.SetEnabled(false);
    EXPECT_EQ(app->WaitingMessages(), 0u);
    clock.Advance(500);
    app->ProcessMessage();
    EXPECT_EQ(ticks, 0);
    timer.SetEnabled(true);
    clock.Advance(199);
    app->ProcessMessage();
    EXPECT_EQ(ticks, 0);
    clock.Advance(1);
    app->ProcessMessage();
    EXPECT_EQ(ticks, 1);
    // Setting the value it already has changes nothing: the period runs on.
    clock.Advance(150);
    timer.SetEnabled(true);
    clock.Advance(50);
    app->ProcessMessage();
    EXPECT_EQ(ticks, 2);
}

TEST_F(AppLoop, ExceptionsGoToTheHookOnceThereIsOneElseToTheErrorBox) {
    app->SetTitle("Vorlan");
    app->HandleException(std::runtime_error("Not a valid Image Library File"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Vorlan|Not a valid Image Library File.");
    std::vector<std::string> hooked;
    app->OnException = [&](TComponent *, const std::exception &e) { hooked.push_back(e.what()); };
    app->HandleException(std::runtime_error("Draw (BltFast) Failed"));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(hooked, (std::vector<std::string>{"Draw (BltFast) Failed"}));
}
} // namespace
