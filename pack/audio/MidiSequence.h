// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A standard MIDI file read into one time-ordered list of channel messages, and the player
// that sends them on time, sample for sample, while the synthesizer renders between them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace midi {

// Music time counts 768 units to the quarter note.
inline constexpr int64_t MusicTimePerQuarter = 768;

struct TMidiEvent {
    uint32_t Tick;
    int64_t Sample; // from the song's start at 44,100 Hz, tempo changes included
    uint8_t Status, Data1, Data2;
};

struct TMidiSong {
    uint32_t TicksPerQuarter = 0;
    uint32_t EndTick = 0; // the end of the longest track
    std::vector<TMidiEvent> Events;
    std::vector<std::pair<uint32_t, int64_t>> TempoMap; // tick -> sample, for TickToSample
    std::vector<uint32_t> TempoAt;                      // microseconds a quarter from there

    int64_t TickToSample(uint32_t tick) const;
    // Thousands of music-time units as ticks of this file.
    uint32_t MusicTimeToTicks(int64_t thousands) const;
};

// Reads a format 0 or 1 file; raises std::runtime_error with the cause when it is not one.
TMidiSong ParseMidi(const std::vector<uint8_t> &bytes);

class TMidiSink {
  public:
    virtual ~TMidiSink() = default;
    virtual void Send(uint8_t status, uint8_t data1, uint8_t data2) = 0;
    virtual void AllNotesOff() = 0;
    // Renders frames of 16-bit stereo into out.
    virtual void Render(int16_t *out, int frames) = 0;
    // Whether any voice still sounds; a sink that cannot tell says yes.
    virtual bool Sounding() { return true; }
};

class TMidiPlayer {
  public:
    // Cuts the song at endTick (0: its whole length), starts its first pass at startTick and
    // plays repeats more passes after it (UINT32_MAX: without end).
    void Load(TMidiSong song, uint32_t startTick, uint32_t endTick, uint32_t repeats);
    void Unload();
    bool Loaded() const { return FLoaded; }
    void Play(TMidiSink &sink);
    // Stopped, the music is silent from the next sample on: the player hears it end at once,
    // not a ring of its reverb (a song that ends by itself rings out as it was written).
    void Stop() {
        FPlaying = false;
        FCut = true;
    }
    bool Playing() const { return FPlaying; }
    // Renders frames, sending every message at its own sample.
    void Render(TMidiSink &sink, int16_t *out, int frames);

  private:
    void RenderStopped(TMidiSink &sink, int16_t *out, int frames);

    TMidiSong FSong;
    bool FLoaded = false;
    bool FPlaying = false;
    bool FQuiet = false; // stopped, and the sink has gone silent: nothing to render
    bool FCut = false;   // stopped by Stop or Unload: what still rings is not heard
    uint32_t FStartTick = 0, FEndTick = 0, FRepeats = 0;
    uint32_t FRepeatsLeft = 0;
    size_t FNext = 0;
    int64_t FPosition = 0, FPassEnd = 0;
};

} // namespace midi
