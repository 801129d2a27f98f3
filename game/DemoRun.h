// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A run with a demo (--record, --playdemo, --timedemo): the demo file made or read before the
// program starts, the frames shown counted and checked, and the one line and exit status at the
// end. The game, the form and the display do not know of it: the session stands in for the
// platform's clock, pointer and events.
#include "framework/DemoSession.h"
#include "game/Settings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TVorlanform;

// The digest of the game data played: the form's stored description, both libraries in it.
uint64_t GameDataDigest(const uint8_t *data, size_t size);
// The page as composed (its palette indexes and the colours shown) and the round's state
// (phase, score, time left, the target's place, the scroll, the mouse). With textApart the
// page's texts count as asked for (words, place, font asked, colour), not as the letters the
// machine's fonts drew: the screen must keep them apart (TGameScreen::KeepTextApart).
demo::TDigests RoundDigests(TVorlanform &form, uint64_t nowMs, bool textApart);

class TDemoRun {
  public:
    // Makes or reads the demo and puts its session in place. False with the line to print
    // (the file's name first) when the file cannot be made, or is no demo this game can play.
    bool Open(TDemoMode mode, const std::string &file, const std::string &gameVersion,
              uint64_t dataDigest, std::string &line);
    // Counts and checks the frames the form's screen shows.
    void Attach(TVorlanform &form);
    // After the loop: the last check, the line to print and the exit status.
    int Finish(TVorlanform *form, int exitCode, std::string &line);
    bool Active() const { return FMode != TDemoMode::None; }

  private:
    demo::TSession *Session() const;
    std::string TimingLine(int32_t hits) const;
    // Whether the demo's checks see the page's texts as asked for (format 2 on), or as drawn.
    bool TextApart() const;

    TDemoMode FMode = TDemoMode::None;
    std::string FFile;
    std::unique_ptr<demo::TRecorder> FRecorder;
    std::unique_ptr<demo::TPlayer> FPlayer;
    // Timing a demo: the real time each frame took.
    std::vector<uint64_t> FFrameUs;
    uint64_t FFirstFrameUs = 0;
    uint64_t FLastFrameUs = 0;
};
