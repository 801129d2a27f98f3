// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Timer.h"

#include "framework/Application.h"
#include "framework/TimerQueue.h"

#include <utility>

// Joins the application's timer queue and passes each change of interval, switch or handler on
// through Restart, so the queue alone keeps the time. A timer made while there is no Application
// has no queue and never ticks.
TTimer::TTimer(TComponent *owner) : TComponent(owner) {
    if (Application) {
        FQueue = &Application->Timers();
        FQueue->Add(this, [this] { FOnTimer(this); });
    }
    Restart();
}

TTimer::~TTimer() {
    // The queue went with its application, should that have gone first.
    if (FQueue && Application && &Application->Timers() == FQueue)
        FQueue->Remove(this);
}

void TTimer::Restart() {
    if (FQueue)
        FQueue->Restart(this, FInterval, Running());
}

void TTimer::SetInterval(uint32_t interval) {
    if (interval == FInterval)
        return;
    FInterval = interval;
    Restart();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    Restart();
}

// No check for an equal handler here, so the period starts afresh on each call.
void TTimer::SetOnTimer(TNotifyEvent handler) {
    FOnTimer = std::move(handler);
    Restart();
}
