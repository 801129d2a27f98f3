// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/DemoSession.h"

#include "platform/Focus.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace demo {
using demo_format::TDemoError;
using demo_format::TRecord;
using demo_format::TRecordKind;

TSession::~TSession() {
    Release();
}

void TSession::Install() {
    if (FInstalled)
        return;
    FSystemClock = &platform::Clock();
    FSystemPointer = &platform::Pointer();
    FSystemEvents = &platform::EventSource();
    platform::SetClock(this);
    platform::SetPointer(this);
    platform::SetEventSource(this);
    FInstalled = true;
}

void TSession::Release() {
    if (!FInstalled)
        return;
    platform::SetClock(FSystemClock == this ? nullptr : FSystemClock);
    platform::SetPointer(FSystemPointer == this ? nullptr : FSystemPointer);
    platform::SetEventSource(FSystemEvents == this ? nullptr : FSystemEvents);
    FInstalled = false;
}

void TSession::SawClock(uint64_t us) {
    if (!FSawClock) {
        FFirstUs = us;
        FSawClock = true;
    }
    FLastUs = us;
}

void TSession::FrameShown(const TDigestFn &digests) {
    ++FFrames;
    if (!FInstalled || ElapsedUs() < FNextCheckUs)
        return;
    // One check a second of the run's time, however long a frame took: the next one is the
    // first whole second after now, found in one step, since a demo's clock may leap by ages.
    const uint64_t second = 1'000'000;
    const uint64_t steps = (ElapsedUs() - FNextCheckUs) / second + 1;
    FNextCheckUs =
        steps > (UINT64_MAX - FNextCheckUs) / second ? UINT64_MAX : FNextCheckUs + steps * second;
    Check(digests());
}

// --- Recording -------------------------------------------------------------------------------

TRecorder::TRecorder(const std::string &path, const demo_format::THeader &header) {
    platform::TFileError error;
    FFile = platform::TFile::Open(path, platform::TFileAccess::Create, error);
    if (!FFile.IsOpen())
        throw TDemoError("cannot be written: " + error.Text());
    FEncoder.Header(header);
    Flush();
}

TRecorder::~TRecorder() {
    Flush();
}

void TRecorder::Put(const TRecord &record) {
    FEncoder.Record(record);
    // Written in pieces as the run goes; a run that is killed loses at most the last one.
    if (FEncoder.Bytes().size() >= 4096)
        Flush();
}

void TRecorder::Flush() {
    std::vector<uint8_t> &bytes = FEncoder.Bytes();
    if (bytes.empty() || !FFile.IsOpen())
        return;
    if (!FWriteError) {
        platform::TFileError error;
        const int64_t written = FFile.Write(bytes.data(), int64_t(bytes.size()), error);
        if (written != int64_t(bytes.size()))
            FWriteError = error ? error : platform::TFileError(5);
    }
    bytes.clear();
}

uint64_t TRecorder::NowUs() {
    const uint64_t now = FSystemClock->NowUs();
    SawClock(now);
    TRecord record;
    record.Kind = TRecordKind::Clock;
    record.Value = now;
    Put(record);
    return now;
}

uint64_t TRecorder::MsSinceEpoch() {
    TRecord record;
    record.Kind = TRecordKind::TimeOfDay;
    record.Value = FSystemClock->MsSinceEpoch();
    Put(record);
    return record.Value;
}

platform::TPointerPosition TRecorder::Position() {
    const platform::TPointerPosition at = FSystemPointer->Position();
    TRecord record;
    record.Kind = TRecordKind::Pointer;
    record.X = std::clamp(at.X, 0, demo_format::PictureWidth - 1);
    record.Y = std::clamp(at.Y, 0, demo_format::PictureHeight - 1);
    Put(record);
    return {record.X, record.Y};
}

bool TRecorder::Poll(platform::TEvent &event) {
    TRecord record;
    if (!FSystemEvents->Poll(event)) {
        record.Kind = TRecordKind::NoEvent;
        Put(record);
        return false;
    }
    // Kept as the game reads it: a click is a place on the picture, typed text as much as an
    // event carries.
    if (event.Kind == platform::TEventKind::MouseDown ||
        event.Kind == platform::TEventKind::MouseUp) {
        event.X = std::clamp(event.X, 0, demo_format::PictureWidth - 1);
        event.Y = std::clamp(event.Y, 0, demo_format::PictureHeight - 1);
        event.Clicks = std::clamp(event.Clicks, 0, 255);
    }
    if (event.Kind == platform::TEventKind::Text && event.Text.size() > demo_format::MaxTypedText)
        event.Text.resize(demo_format::MaxTypedText);
    record.Kind = TRecordKind::Event;
    record.Event = event;
    Put(record);
    return true;
}

void TRecorder::Check(const TDigests &digests) {
    TRecord record;
    record.Kind = TRecordKind::Check;
    record.Frame = FFrames;
    record.Value = ElapsedUs();
    record.PageDigest = digests.Page;
    record.StateDigest = digests.State;
    Put(record);
    Flush();
}

std::string TRecorder::Finish(const TDigests &last) {
    if (FInstalled) {
        Check(last);
        TRecord end;
        end.Kind = TRecordKind::End;
        Put(end);
        Flush();
        Release();
    }
    if (!FWriteError)
        FWriteError = FFile.Close();
    return FWriteError ? "cannot be written: " + FWriteError.Text() : std::string();
}

// --- Playing ---------------------------------------------------------------------------------

std::unique_ptr<TPlayer> TPlayer::Load(const std::string &path, TPace pace) {
    // A pipe or a device is never opened: reading one could wait for ever.
    platform::TFileError error;
    if (!platform::IsRegularFile(path, error))
        throw TDemoError(error ? error.Text() : "not a file (a folder, a pipe or a device)");
    platform::TFile file = platform::TFile::Open(path, platform::TFileAccess::Read, error);
    if (!file.IsOpen())
        throw TDemoError(error.Text());
    const int64_t size = file.Seek(0, platform::TSeekFrom::End);
    if (size < 0 || file.Seek(0, platform::TSeekFrom::Start) != 0)
        throw TDemoError("cannot be read");
    if (uint64_t(size) > demo_format::MaxFileSize)
        throw TDemoError("too large to be a demo (" + std::to_string(size) + " bytes)");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && file.Read(bytes.data(), size) != size)
        throw TDemoError("cannot be read");
    return std::make_unique<TPlayer>(std::move(bytes), pace);
}

TPlayer::TPlayer(std::vector<uint8_t> bytes, TPace pace)
    : FBytes(std::move(bytes)), FDecoder(FBytes.data(), FBytes.size()), FPace(pace) {
    // The whole file is read once first, so a damaged record is told before anything plays.
    demo_format::TDecoder check(FBytes.data(), FBytes.size());
    FHeader = check.Header();
    TRecord record;
    while (check.Next(record) == demo_format::TDecoder::TNext::Record) {
    }
    FDecoder.Header();
}

std::string TPlayer::Where() const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", double(ElapsedUs()) / 1e6);
    return "out of step at frame " + std::to_string(FFrames) + " (" + seconds + " s): ";
}

void TPlayer::Fail(const std::string &reason) {
    if (!FFailure.empty() || FStopped)
        return;
    FFailure = reason;
    if (EndRun)
        EndRun();
}

bool TPlayer::NextRecord(TRecord &record) {
    if (!FFailure.empty())
        return false;
    switch (FDecoder.Next(record)) {
    case demo_format::TDecoder::TNext::Record:
        return true;
    case demo_format::TDecoder::TNext::End:
        FOffDemo = true;
        if (!FStopped)
            Fail(Where() + "the run goes on past the demo's end");
        return false;
    case demo_format::TDecoder::TNext::CutShort:
        FOffDemo = true;
        if (!FStopped) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f", double(ElapsedUs()) / 1e6);
            Fail(std::string("the demo ends early at ") + seconds + " s");
        }
        return false;
    }
    return false;
}

bool TPlayer::Expect(TRecordKind kind, TRecord &record) {
    if (!NextRecord(record))
        return false;
    if (record.Kind != kind) {
        Fail(Where() + "the game took other input than the demo holds");
        return false;
    }
    return true;
}

uint64_t TPlayer::NowUs() {
    TRecord record;
    if (!Expect(TRecordKind::Clock, record))
        return FLastUs;
    if (FSawClock)
        record.Value = ClockNeverBack(FLastUs, record.Value);
    SawClock(record.Value);
    if (FPace == TPace::RealTime) {
        // Played at the pace it was recorded: each reading waits for its moment.
        platform::TClock &real = platform::RealClock();
        const uint64_t now = real.NowUs();
        if (!FHaveStart) {
            FRealStartUs = now;
            FHaveStart = true;
        }
        WaitUntil(FRealStartUs + (record.Value - FFirstUs));
    }
    return record.Value;
}

void TPlayer::WaitUntil(uint64_t dueUs) {
    // In short slices, with the player's Esc, q or the window's close heard between them: a
    // stranger's demo may ask for a wait of ages, which the player ends as any playback.
    constexpr uint64_t sliceUs = 50'000;
    platform::TClock &real = platform::RealClock();
    for (uint64_t now = real.NowUs(); now < dueUs && !FStopped; now = real.NowUs()) {
        real.SleepUs(std::min(dueUs - now, sliceUs));
        HearPlayer();
    }
}

void TPlayer::HearPlayer() {
    // The player's own input: the window system's answers (Alt+Enter, the focus) stay, the
    // mouse and keys are ignored, except Esc and q, which end the playback, as the window's
    // close does.
    platform::TEvent own;
    while (FSystemEvents && FSystemEvents->Poll(own)) {
        const bool stop =
            own.Kind == platform::TEventKind::Quit ||
            (own.Kind == platform::TEventKind::Key && own.Key == platform::TKey::Escape) ||
            (own.Kind == platform::TEventKind::Text && own.Text.find('q') != std::string::npos);
        if (stop && !FStopped && FFailure.empty()) {
            FStopped = true;
            if (EndRun)
                EndRun();
        }
    }
}

void TPlayer::SleepUs(uint64_t us) {
    // The readings that follow carry the time slept. Once the run has stopped following the
    // demo, the time still passes, so the run's fades and pauses end.
    if (!FFailure.empty() || FOffDemo)
        FLastUs += us;
}

uint64_t TPlayer::MsSinceEpoch() {
    TRecord record;
    if (Expect(TRecordKind::TimeOfDay, record))
        FLastTimeOfDay = record.Value;
    return FLastTimeOfDay;
}

void TPlayer::PacingSleepUs(uint64_t us) {
    if (FPace == TPace::RealTime)
        platform::RealClock().PacingSleepUs(us);
}

platform::TPointerPosition TPlayer::Position() {
    TRecord record;
    if (Expect(TRecordKind::Pointer, record))
        FLastPointer = {record.X, record.Y};
    return FLastPointer;
}

bool TPlayer::Poll(platform::TEvent &event) {
    HearPlayer();
    TRecord record;
    if (!NextRecord(record))
        return false;
    if (record.Kind == TRecordKind::NoEvent)
        return false;
    if (record.Kind != TRecordKind::Event) {
        Fail(Where() + "the game took other input than the demo holds");
        return false;
    }
    event = record.Event;
    // The audio mutes and speaks again as it did in the run.
    if (event.Kind == platform::TEventKind::FocusGained)
        platform::SetAppFocused(true);
    else if (event.Kind == platform::TEventKind::FocusLost)
        platform::SetAppFocused(false);
    return true;
}

void TPlayer::Check(const TDigests &digests) {
    TRecord record;
    if (!Expect(TRecordKind::Check, record))
        return;
    if (record.Frame != FFrames)
        Fail(Where() + "the frames differ");
    else if (record.PageDigest != digests.Page)
        Fail(Where() + "the page differs");
    else if (record.StateDigest != digests.State)
        Fail(Where() + "the round's state differs");
}

std::string TPlayer::Finish(const TDigests &last) {
    if (FInstalled && !FStopped && FFailure.empty()) {
        Check(last);
        TRecord record;
        if (FFailure.empty() && FDecoder.Next(record) != demo_format::TDecoder::TNext::End)
            Fail(Where() + "the run ended before the demo's end");
    }
    Release();
    return FFailure;
}

} // namespace demo
