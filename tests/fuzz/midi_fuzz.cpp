// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes given to the MIDI file reader either give a song whose messages stand in time order
// with well-formed bytes, which the player then plays without stepping back in time, or fail
// with the reader's error: a damaged music file must never take the game down.
#include "fuzz_check.h"

#include "pack/audio/MidiSequence.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {
// Takes every message and renders silence, checking that the player never asks for nothing.
class TSilentSink : public midi::TMidiSink {
  public:
    void Send(uint8_t status, uint8_t data1, uint8_t data2) override {
        Require(status >= 0x80 && status < 0xF0 && data1 < 0x80 && data2 < 0x80,
                "the player sent a malformed message");
    }
    void AllNotesOff() override {}
    void Render(int16_t *out, int frames) override {
        Require(frames >= 1, "the player asked for no frames");
        for (int i = 0; i < 2 * frames; ++i)
            out[i] = 0;
        Rendered += frames;
    }
    int64_t Rendered = 0;
};

void RequireWellFormed(const midi::TMidiSong &song) {
    Require(song.TicksPerQuarter >= 1, "a song without ticks to the quarter");
    Require(!song.TempoMap.empty() && song.TempoMap.size() == song.TempoAt.size(),
            "the tempo map and its tempos differ in length");
    Require(song.TempoMap.front().first == 0 && song.TempoMap.front().second == 0,
            "the tempo map does not start at the song's start");
    for (size_t i = 0; i < song.TempoMap.size(); ++i) {
        Require(song.TempoAt[i] >= 1, "a tempo of zero");
        if (i > 0)
            Require(song.TempoMap[i].first > song.TempoMap[i - 1].first &&
                        song.TempoMap[i].second >= song.TempoMap[i - 1].second,
                    "the tempo map steps back in time");
    }
    for (size_t i = 0; i < song.Events.size(); ++i) {
        const midi::TMidiEvent &e = song.Events[i];
        Require(e.Status >= 0x80 && e.Status < 0xF0 && e.Data1 < 0x80 && e.Data2 < 0x80,
                "a malformed message was read");
        Require(e.Tick <= song.EndTick, "a message after the song's end");
        Require(e.Sample == song.TickToSample(e.Tick), "a message at the wrong sample");
        if (i > 0)
            Require(e.Tick >= song.Events[i - 1].Tick && e.Sample >= song.Events[i - 1].Sample,
                    "the messages are out of time order");
    }
}

// Plays the song as the game does, from startTick to its end with one repeat, for a few blocks.
void Play(const midi::TMidiSong &song, uint32_t startTick) {
    midi::TMidiPlayer player;
    player.Load(song, startTick, 0, 1);
    TSilentSink sink;
    player.Play(sink);
    constexpr int Frames = 1024;
    std::vector<int16_t> block(2 * Frames);
    for (int i = 0; i < 16; ++i)
        player.Render(sink, block.data(), Frames);
    Require(sink.Rendered == 16 * Frames, "the player rendered another number of frames");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    midi::TMidiSong song;
    try {
        song = midi::ParseMidi(bytes);
    } catch (const std::runtime_error &e) {
        Require(e.what()[0] != '\0', "a damaged file raised no cause");
        return 0;
    }
    RequireWellFormed(song);
    Play(song, 0);
    Play(song, song.EndTick / 2);
    return 0;
}
