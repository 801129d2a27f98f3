// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one audio output of the process (platform/Audio.h: 44,100 Hz, 16-bit stereo), as the
// sound effects (TGameAudio) and the music (TGameMidi) share it: who uses it, the generation
// every buffer is made under, the channels handed out, and the music hook that follows every
// opening. Everything here runs on the GUI thread.
#include "platform/Audio.h"

#include <cstdint>
#include <string>
#include <vector>

namespace audio_output {
using MusicHook = platform::audio::TMusicSource;

class TAudioOutput {
  public:
    static TAudioOutput &Instance();

    // A component that needs the output counts itself in; the output closes when the last
    // one leaves.
    void AddUser();
    void RemoveUser();

    // Begins opening the output on a thread of its own (unless it is open), so that the
    // opening that follows finds it ready: finding the device, or giving up on it, can take a
    // tenth of a second. Nothing else here may be asked of the output until that opening.
    void OpenSoon();
    // Opens the output unless it is open already. Raises "Failed to Create DirectSound" when
    // not even the silent output can be had (no thread for it, say), and then only once: the
    // openings after it fail in silence, the output stays closed and Unavailable, until one
    // of them works. The openings below (OpenAfresh, StartAfresh, RecoverIfLost) are the same.
    void EnsureOpen();
    // Closes the output (when open) and opens a new one: every channel playing on the old one
    // falls silent, and buffers made before it count as lost.
    void OpenAfresh();
    // What OpenAfresh means to the sounds, without its cost: every channel falls silent and
    // buffers made before count as lost, but an output that is open in our format and still
    // there stays open (the music plays on unbroken). Else it opens afresh.
    void StartAfresh();
    // After the device went away: opens a new output, else does nothing.
    void RecoverIfLost();

    bool IsOpen() const { return FOpen; }
    // The last opening failed (and said so, or one before it did): the game plays on without
    // an output, its sound buffers silent.
    bool Unavailable() const { return FUnavailable; }
    // The device was removed or reset.
    bool Lost() const;
    // Grows with every opening: a buffer made under another generation is lost.
    uint64_t Generation() const { return FGeneration; }
    // The number of times the device was opened (an opening costs tens of milliseconds and
    // breaks whatever plays; the game's start opens it once).
    uint64_t Openings() const { return FOpenings; }

    // One mixer channel per sound buffer, so that stopping one never cuts another.
    int AcquireChannel();
    void ReleaseChannel(int channel, uint64_t generation);

    // The music renders into the mix through this hook; it is set again on every opening.
    void SetMusicHook(MusicHook hook, void *arg);
    void ClearMusicHook(void *arg);

  private:
    TAudioOutput() = default;
    void Open();
    void Close();

    int FUsers = 0;
    bool FOpen = false;
    bool FUnavailable = false;
    // A fall-back to the silent output that did not open: told once one opens.
    bool FFellBackUntold = false;
    std::string FFellBackWhy;
    uint64_t FGeneration = 0;
    uint64_t FOpenings = 0;
    std::vector<bool> FChannelInUse;
    MusicHook FMusicHook = nullptr;
    void *FMusicArg = nullptr;
};
} // namespace audio_output
