// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Recording and playing a demo. A session stands in for the platform's clock, pointer and event
// source, so what the game takes from outside goes through it and nothing above the platform
// knows whether it is being recorded or replayed. The game tells it of every frame shown; once
// a second of the run's own time the session keeps (or compares) a digest of the page and of
// the round's state.
#include "framework/DemoFormat.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/File.h"
#include "platform/Pointer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace demo {

// A clock reading as a demo gives it, after the last one: the system's clock never goes back,
// and no recording's did, so a demo whose clock does (the format could say so) has it stand
// still instead. A reading before the first would otherwise be waited for, in real time, for
// ages.
inline uint64_t ClockNeverBack(uint64_t lastUs, uint64_t readUs) {
    return readUs < lastUs ? lastUs : readUs;
}

struct TDigests {
    uint64_t Page = 0;
    uint64_t State = 0;
};
using TDigestFn = std::function<TDigests()>;

class TSession : public platform::TClock, public platform::TPointer, public platform::TEventSource {
  public:
    ~TSession() override;
    TSession(const TSession &) = delete;
    TSession &operator=(const TSession &) = delete;

    // Puts the session in place of the clock, the pointer and the events; Release puts the
    // system's back.
    void Install();
    void Release();

    // A frame was shown. Once a second of the run's time the digests are taken.
    void FrameShown(const TDigestFn &digests);
    uint64_t Frames() const { return FFrames; }
    // The run's time: from the first clock reading to the last one the game took.
    uint64_t ElapsedUs() const { return FLastUs - FFirstUs; }
    uint64_t NowMsOfRun() const { return FLastUs / 1000; }

  protected:
    TSession() = default;
    virtual void Check(const TDigests &digests) = 0;
    void SawClock(uint64_t us);

    platform::TClock *FSystemClock = nullptr;
    platform::TPointer *FSystemPointer = nullptr;
    platform::TEventSource *FSystemEvents = nullptr;
    uint64_t FFirstUs = 0;
    uint64_t FLastUs = 0;
    bool FSawClock = false;
    uint64_t FFrames = 0;
    uint64_t FNextCheckUs = 1'000'000;
    bool FInstalled = false;
};

// Writes everything the game takes as it goes: a run that is killed leaves a demo that plays up
// to its last second.
class TRecorder : public TSession {
  public:
    // Makes the file; raises demo_format::TDemoError with the system's reason.
    TRecorder(const std::string &path, const demo_format::THeader &header);
    ~TRecorder() override;

    uint64_t NowUs() override;
    void SleepUs(uint64_t us) override { FSystemClock->SleepUs(us); }
    void WaitForEvent(int timeoutMs) override { FSystemClock->WaitForEvent(timeoutMs); }
    uint64_t MsSinceEpoch() override;
    uint64_t PacingNowUs() override { return FSystemClock->PacingNowUs(); }
    void PacingSleepUs(uint64_t us) override { FSystemClock->PacingSleepUs(us); }
    platform::TPointerPosition Position() override;
    bool Poll(platform::TEvent &event) override;

    // The last digests and the end mark; then the system's clock, pointer and events again.
    // Returns "" or the reason the file could not be written whole.
    std::string Finish(const TDigests &last);

  protected:
    void Check(const TDigests &digests) override;

  private:
    void Put(const demo_format::TRecord &record);
    void Flush();

    platform::TFile FFile;
    demo_format::TEncoder FEncoder;
    platform::TFileError FWriteError;
};

enum class TPace { RealTime, AsFastAsPossible };

// Plays a demo back: every reading the game takes is the recorded one, in order. A game that
// asks for something else, or whose page or state differs at a check, is out of step: the
// session says where and ends the run.
class TPlayer : public TSession {
  public:
    // Reads and checks the whole file; raises demo_format::TDemoError with a one-line reason.
    static std::unique_ptr<TPlayer> Load(const std::string &path, TPace pace);
    // The same, from bytes already read.
    TPlayer(std::vector<uint8_t> bytes, TPace pace);

    const demo_format::THeader &Header() const { return FHeader; }

    uint64_t NowUs() override;
    void SleepUs(uint64_t us) override;
    void WaitForEvent(int) override {}
    uint64_t MsSinceEpoch() override;
    uint64_t PacingNowUs() override { return platform::RealClock().PacingNowUs(); }
    void PacingSleepUs(uint64_t us) override;
    platform::TPointerPosition Position() override;
    bool Poll(platform::TEvent &event) override;

    // The last check and the end mark. The result: "" when the run ended in step, else the
    // one line that says why not (without the file's name).
    std::string Finish(const TDigests &last);
    // Esc, q or the window's close during playback.
    bool StoppedByPlayer() const { return FStopped; }
    // Called when the run must end (out of step, the player's stop): the application's end.
    std::function<void()> EndRun;

  protected:
    void Check(const TDigests &digests) override;

  private:
    // The next record, or false where the demo has ended or a failure was told.
    bool NextRecord(demo_format::TRecord &record);
    bool Expect(demo_format::TRecordKind kind, demo_format::TRecord &record);
    void Fail(const std::string &reason);
    std::string Where() const;
    // Played in real time: waits for a reading's moment.
    void WaitUntil(uint64_t dueUs);
    // The player's own keys and the window's close, between the demo's events.
    void HearPlayer();

    std::vector<uint8_t> FBytes;
    demo_format::TDecoder FDecoder;
    demo_format::THeader FHeader;
    TPace FPace;
    std::string FFailure;
    bool FStopped = false;
    // The demo has no more records for the run (its end, or where it was cut).
    bool FOffDemo = false;
    bool FHaveStart = false;
    uint64_t FRealStartUs = 0;
    platform::TPointerPosition FLastPointer;
    uint64_t FLastTimeOfDay = 0;
};

} // namespace demo
