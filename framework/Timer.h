// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A timer as the system gives them: each tick is a message in the application's queue, at most
// one tick of a timer waits at a time, ticks missed while a handler blocks are not made up, and
// switching the timer on starts its period afresh. The application's timer queue
// (framework/TimerQueue.h) keeps the time.
#include "framework/Component.h"
#include "framework/NotifyEvent.h"

#include <cstdint>
#include <string>

class TTimerQueue;

class TTimer : public TComponent {
  public:
    explicit TTimer(TComponent *owner);
    ~TTimer() override;

    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t interval);
    bool Enabled() const { return FEnabled; }
    // Setting the value it already has changes nothing.
    void SetEnabled(bool enabled);
    const TNotifyEvent &OnTimer() const { return FOnTimer; }
    // A timer runs only with a handler: giving it one starts its period.
    void SetOnTimer(TNotifyEvent handler);

    std::string ClassName() const override { return "TTimer"; }

  private:
    bool Running() const { return FEnabled && FInterval > 0 && FOnTimer != nullptr; }
    void Restart();

    uint32_t FInterval = 1000;
    bool FEnabled = true;
    TNotifyEvent FOnTimer;
    TTimerQueue *FQueue = nullptr;
};
