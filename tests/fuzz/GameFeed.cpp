// SPDX-License-Identifier: GPL-2.0-or-later
#include "GameFeed.h"

#include "framework/DemoSession.h"
#include "platform/Focus.h"

#include <cstring>

using demo_format::TDecoder;
using demo_format::TRecord;
using demo_format::TRecordKind;

namespace {
// What passes with every reading once the feed is dry: a wait for a moment then always ends.
constexpr uint64_t DryStepUs = 1000;

// Where the records start: after a demo's header when the bytes begin with one.
size_t RecordsStart(const uint8_t *data, size_t size) {
    if (size < sizeof demo_format::Signature ||
        std::memcmp(data, demo_format::Signature, sizeof demo_format::Signature) != 0)
        return 0;
    TDecoder header(data, size);
    try {
        header.Header();
    } catch (const demo_format::TDemoError &) {
        return 0;
    }
    return header.Offset();
}
} // namespace

TGameFeed::TGameFeed(const uint8_t *data, size_t size)
    : FDecoder(data + RecordsStart(data, size), size - RecordsStart(data, size)),
      FSystemClock(&platform::Clock()), FSystemPointer(&platform::Pointer()),
      FSystemEvents(&platform::EventSource()) {
    platform::SetClock(this);
    platform::SetPointer(this);
    platform::SetEventSource(this);
}

TGameFeed::~TGameFeed() {
    platform::SetClock(FSystemClock == this ? nullptr : FSystemClock);
    platform::SetPointer(FSystemPointer == this ? nullptr : FSystemPointer);
    platform::SetEventSource(FSystemEvents == this ? nullptr : FSystemEvents);
}

void TGameFeed::Stop() {
    if (FDry)
        return;
    FDry = true;
    if (OnDry)
        OnDry();
}

bool TGameFeed::Next(TRecord &record) {
    while (!FDry) {
        TDecoder::TNext next = TDecoder::TNext::CutShort;
        try {
            next = FDecoder.Next(record);
        } catch (const demo_format::TDemoError &) {
            // A damaged record ends the feed as its end does.
        }
        if (next != TDecoder::TNext::Record) {
            Stop();
            return false;
        }
        if (record.Kind != TRecordKind::Check)
            return true;
    }
    return false;
}

uint64_t TGameFeed::NowUs() {
    TRecord record;
    if (Next(record)) {
        // As the demo player does, whatever the bytes say.
        if (record.Kind == TRecordKind::Clock)
            FNowUs = demo::ClockNeverBack(FNowUs, record.Value);
    } else {
        FNowUs += DryStepUs;
    }
    return FNowUs;
}

void TGameFeed::SleepUs(uint64_t us) {
    // While the feed lasts, its readings carry the time slept, as a demo's do.
    if (FDry)
        FNowUs += us;
}

uint64_t TGameFeed::MsSinceEpoch() {
    TRecord record;
    if (Next(record) && record.Kind == TRecordKind::TimeOfDay)
        FTimeOfDay = record.Value;
    return FTimeOfDay;
}

platform::TPointerPosition TGameFeed::Position() {
    TRecord record;
    if (Next(record) && record.Kind == TRecordKind::Pointer)
        FPointer = {record.X, record.Y};
    return FPointer;
}

bool TGameFeed::Poll(platform::TEvent &event) {
    // What the dummy window system says of itself is not the game's input here.
    platform::TEvent own;
    while (FSystemEvents->Poll(own)) {
    }
    TRecord record;
    if (!Next(record) || record.Kind != TRecordKind::Event)
        return false;
    event = record.Event;
    if (event.Kind == platform::TEventKind::MouseDown)
        ++FPresses;
    // The audio mutes and speaks again with the focus, as it does when the window system says so.
    if (event.Kind == platform::TEventKind::FocusGained)
        platform::SetAppFocused(true);
    else if (event.Kind == platform::TEventKind::FocusLost)
        platform::SetAppFocused(false);
    return true;
}
