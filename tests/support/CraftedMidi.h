// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Hostile MIDI files, made on the spot instead of kept as blobs: each one is a few lines of
// what a hand-made or damaged file could hold.
#include <cstdint>
#include <string>
#include <vector>

namespace crafted_midi {

using Bytes = std::vector<uint8_t>;

inline void PutBig(Bytes &out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void PutVarLen(Bytes &out, uint32_t value) {
    uint8_t tmp[5];
    int n = 0;
    do {
        tmp[n++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n--)
        out.push_back(static_cast<uint8_t>(tmp[n] | (n ? 0x80 : 0)));
}

inline Bytes Header(uint16_t format, uint16_t tracks, uint16_t division) {
    Bytes out = {'M', 'T', 'h', 'd'};
    PutBig(out, 6, 4);
    PutBig(out, format, 2);
    PutBig(out, tracks, 2);
    PutBig(out, division, 2);
    return out;
}

// A track chunk around its events (delta-time and message bytes), the end of track added.
inline void PutTrack(Bytes &out, const Bytes &events) {
    Bytes body = events;
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBig(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

inline Bytes Tempo(uint32_t microsPerQuarter) {
    Bytes out = {0x00, 0xFF, 0x51, 0x03};
    PutBig(out, microsPerQuarter, 3);
    return out;
}

// count notes, one every `every` ticks, each let go at once; then silence until endTick.
inline Bytes Notes(uint32_t count, uint32_t every, uint32_t endTick) {
    Bytes out;
    uint32_t now = 0;
    for (uint32_t i = 0; i < count; ++i) {
        PutVarLen(out, i * every - now);
        now = i * every;
        out.insert(out.end(), {0x90, static_cast<uint8_t>(36 + i % 48), 100});
        out.insert(out.end(), {0x00, 0x80, static_cast<uint8_t>(36 + i % 48), 0});
    }
    // The track ends at endTick (the end-of-track message PutTrack adds has delta 0).
    PutVarLen(out, endTick > now ? endTick - now : 0);
    out.insert(out.end(), {0xFF, 0x01, 0x00}); // an empty text event carries the delta
    return out;
}

// One pass of the song lasts one sample (a quarter is 1 microsecond, 32767 ticks to it), and
// 60,000 notes are in it: played as it stands, every sample sends every note again.
inline Bytes OneSamplePass() {
    Bytes file = Header(0, 1, 32767);
    Bytes events = Tempo(1);
    const Bytes notes = Notes(60000, 12, 32767u * 23u);
    events.insert(events.end(), notes.begin(), notes.end());
    PutTrack(file, events);
    return file;
}

// The header promises `promised` tracks; only `present` arrive, each whole.
inline Bytes CutAtTrackBoundary(uint16_t promised, uint16_t present) {
    Bytes file = Header(1, promised, 480);
    for (uint16_t t = 0; t < present; ++t)
        PutTrack(file, Notes(4, 480, 1920));
    return file;
}

// A header and tracks without a single note.
inline Bytes NoNotes() {
    Bytes file = Header(1, 2, 480);
    PutTrack(file, Tempo(500000));
    PutTrack(file, {});
    return file;
}

// A header that promises no track at all.
inline Bytes HeaderOnly() {
    return Header(0, 0, 480);
}

// Notes asking for an instrument the soundfont does not have (bank 121), over and over: a
// synthesizer warns about it on every note.
inline Bytes UnknownInstrumentNotes() {
    Bytes file = Header(0, 1, 96);
    Bytes events = Tempo(500000);
    events.insert(events.end(), {0x00, 0xB0, 0x00, 121, 0x00, 0xC0, 77});
    const Bytes notes = Notes(2000, 1, 2000);
    events.insert(events.end(), notes.begin(), notes.end());
    PutTrack(file, events);
    return file;
}

// The kinds by name, for the command-line maker; an empty result for an unknown name.
inline Bytes ByName(const std::string &name) {
    if (name == "one-sample-pass")
        return OneSamplePass();
    if (name == "cut-at-track-boundary")
        return CutAtTrackBoundary(6, 4);
    if (name == "no-notes")
        return NoNotes();
    if (name == "header-only")
        return HeaderOnly();
    if (name == "unknown-instrument-notes")
        return UnknownInstrumentNotes();
    return {};
}

} // namespace crafted_midi
