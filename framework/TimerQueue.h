// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The application's timers as its loop sees them: when each falls due, the tick message it posts
// (at most one waiting per timer), and how long the loop may sleep before the next one is due.
// A timer tells the queue of every change of its settings; the loop asks the queue the rest.
#include "framework/Messages.h"

#include <cstdint>
#include <functional>
#include <vector>

class TTimer;

class TTimerQueue {
  public:
    // A timer joins with what its tick does, and leaves before it goes.
    void Add(TTimer *timer, std::function<void()> tick);
    void Remove(TTimer *timer);
    // The timer's period starts afresh from now (its interval, its switch or its handler
    // changed): a tick of the old period that waits is dropped. running: whether it ticks.
    void Restart(TTimer *timer, uint32_t intervalMs, bool running);

    // Posts a tick for every running timer that fell due and has none waiting. The next period
    // counts from now: ticks missed while the loop was held up are not made up.
    void PostDueTicks(uint64_t nowMs, const std::function<void(const TMessage &)> &post);
    // Milliseconds until the next running timer without a waiting tick falls due; -1 for none.
    int MsUntilNextTick(uint64_t nowMs) const;
    // Milliseconds until this timer falls due; -1 while it is not running.
    int64_t MsUntilDue(const TTimer *timer, uint64_t nowMs) const;
    // A tick message is handled: the timer runs its handler if it is still running.
    void Deliver(TTimer *timer);

    // Set by the owner of the message queue: drops the timer's waiting tick message.
    std::function<void(TTimer *timer)> DropTick;

  private:
    struct TEntry {
        TTimer *Timer = nullptr;
        std::function<void()> Tick;
        uint32_t IntervalMs = 0;
        bool Running = false;
        bool TickWaiting = false;
        uint64_t DueMs = 0;
    };
    TEntry *Find(TTimer *timer);

    std::vector<TEntry> FEntries;
};
