// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Timer.h"

#include "framework/Application.h"
#include "framework/Clock.h"

TTimer::TTimer(TComponent *owner) : TComponent(owner) {
    if (Application)
        Application->AddTimer(this);
    Restart();
}

TTimer::~TTimer() {
    if (Application)
        Application->RemoveTimer(this);
}

void TTimer::Restart() {
    // A waiting tick belongs to the old period.
    if (FTickPending && Application)
        Application->RemoveTimerMessages(this);
    FTickPending = false;
    FDueMs = platform::Clock().NowMs() + FInterval;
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

void TTimer::SetOnTimer(TNotifyEvent handler) {
    FOnTimer = std::move(handler);
    Restart();
}

void TTimer::TickPosted(uint64_t nowMs) {
    FTickPending = true;
    // The next period counts from now: ticks missed while the loop was held up are not made up.
    FDueMs = nowMs + FInterval;
}

void TTimer::DeliverTick() {
    FTickPending = false;
    if (Running())
        FOnTimer(this);
}
