// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/TimerQueue.h"

#include "platform/Clock.h"

#include <algorithm>
#include <utility>

// Keeps an entry for each timer added and moves it between counting down and having a tick
// waiting. PostDueTicks posts the message and sets TickWaiting, which holds back further ticks
// until Deliver or Restart clears it. MsUntilNextTick skips the same entries, so it reports only
// waits that can end in a post. A pointer from Find is good only until Add or Remove changes the
// vector.
TTimerQueue::TEntry *TTimerQueue::Find(TTimer *timer) {
    const auto it = std::find_if(FEntries.begin(), FEntries.end(),
                                 [timer](const TEntry &entry) { return entry.Timer == timer; });
    return it == FEntries.end() ? nullptr : &*it;
}

void TTimerQueue::Add(TTimer *timer, std::function<void()> tick) {
    TEntry entry;
    entry.Timer = timer;
    entry.Tick = std::move(tick);
    FEntries.push_back(std::move(entry));
}

void TTimerQueue::Remove(TTimer *timer) {
    if (DropTick)
        DropTick(timer);
    FEntries.erase(std::remove_if(FEntries.begin(), FEntries.end(),
                                  [timer](const TEntry &entry) { return entry.Timer == timer; }),
                   FEntries.end());
}

void TTimerQueue::Restart(TTimer *timer, uint32_t intervalMs, bool running) {
    TEntry *entry = Find(timer);
    if (!entry)
        return;
    // A waiting tick belongs to the old period.
    if (entry->TickWaiting && DropTick)
        DropTick(timer);
    entry->TickWaiting = false;
    entry->IntervalMs = intervalMs;
    entry->Running = running;
    // Set for a stopped timer too; Running is what keeps that one from posting.
    entry->DueMs = platform::Clock().NowMs() + intervalMs;
}

void TTimerQueue::PostDueTicks(uint64_t nowMs, const std::function<void(const TMessage &)> &post) {
    for (TEntry &entry : FEntries) {
        if (!entry.Running || entry.TickWaiting || nowMs < entry.DueMs)
            continue;
        TMessage tick;
        tick.Kind = TMessageKind::Timer;
        tick.Timer = entry.Timer;
        post(tick);
        entry.TickWaiting = true;
        // Counts from nowMs, not from the old DueMs: due at 500, seen at 730 with an interval of
        // 100, the next is 830.
        entry.DueMs = nowMs + entry.IntervalMs;
    }
}

int TTimerQueue::MsUntilNextTick(uint64_t nowMs) const {
    int timeout = -1;
    for (const TEntry &entry : FEntries) {
        if (!entry.Running || entry.TickWaiting)
            continue;
        const uint64_t wait = entry.DueMs > nowMs ? entry.DueMs - nowMs : 0;
        // The cap of 2^30 ms makes the 64-bit wait fit an int. An overdue timer gives 0, which
        // keeps -1 free for "none".
        const int capped = static_cast<int>(std::min<uint64_t>(wait, 1u << 30));
        timeout = timeout < 0 ? capped : std::min(timeout, capped);
    }
    return timeout;
}

int64_t TTimerQueue::MsUntilDue(const TTimer *timer, uint64_t nowMs) const {
    for (const TEntry &entry : FEntries)
        if (entry.Timer == timer)
            return !entry.Running ? -1 : entry.DueMs > nowMs ? int64_t(entry.DueMs - nowMs) : 0;
    return -1;
}

void TTimerQueue::Deliver(TTimer *timer) {
    TEntry *entry = Find(timer);
    if (!entry)
        return;
    // Cleared even when the timer has stopped: its tick is then used up without a call.
    entry->TickWaiting = false;
    if (entry->Running) {
        // The handler may change the timers, and so this list: it runs on a copy.
        const std::function<void()> tick = entry->Tick;
        tick();
    }
}
