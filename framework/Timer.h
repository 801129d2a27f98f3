// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A timer as the system gives them: each tick is a message in the application's queue, at most
// one tick of a timer waits at a time, ticks missed while a handler blocks are not made up, and
// switching the timer on starts its period afresh.
#include "framework/Component.h"
#include "framework/Events.h"

#include <cstdint>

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

    // For the application's loop.
    bool Running() const { return FEnabled && FInterval > 0 && FOnTimer != nullptr; }
    uint64_t DueMs() const { return FDueMs; }
    bool TickPending() const { return FTickPending; }
    void TickPosted(uint64_t nowMs);
    void DeliverTick(); // handles the tick message
    void Restart();

  private:
    uint32_t FInterval = 1000;
    bool FEnabled = true;
    bool FTickPending = false;
    uint64_t FDueMs = 0;
    TNotifyEvent FOnTimer;
};
