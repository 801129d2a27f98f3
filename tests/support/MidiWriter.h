// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Small Standard MIDI Files for tests: notes on one channel, one track.
#include "support/CraftedMidi.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_support {

struct TMidiNote {
    uint32_t Tick, Length;
    uint8_t Key, Velocity = 100;
};

using crafted_midi::PutVarLen;

// A format 0 file on channel 0 with the given tempo (microseconds a quarter), program, notes
// and end of track at endTick.
inline std::vector<uint8_t> MidiFile(const std::vector<TMidiNote> &notes, uint32_t endTick,
                                     uint16_t division = 480, uint32_t tempo = 500000,
                                     uint8_t program = 0) {
    struct TEv {
        uint32_t Tick;
        std::vector<uint8_t> Bytes;
    };
    std::vector<TEv> events;
    events.push_back(
        {0, {0xFF, 0x51, 3, uint8_t(tempo >> 16), uint8_t(tempo >> 8), uint8_t(tempo)}});
    events.push_back({0, {0xC0, program}});
    for (const TMidiNote &n : notes) {
        events.push_back({n.Tick, {0x90, n.Key, n.Velocity}});
        events.push_back({n.Tick + n.Length, {0x80, n.Key, 0}});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const TEv &a, const TEv &b) { return a.Tick < b.Tick; });
    std::vector<uint8_t> track;
    uint32_t now = 0;
    for (const TEv &e : events) {
        PutVarLen(track, e.Tick - now);
        now = e.Tick;
        track.insert(track.end(), e.Bytes.begin(), e.Bytes.end());
    }
    PutVarLen(track, endTick - now);
    track.insert(track.end(), {0xFF, 0x2F, 0});
    // The headers in one list and the track through push_back: GCC 12 at -O3 warns falsely of
    // copies out of bounds when a vector of known size grows by an insert at its end.
    const auto len = static_cast<uint32_t>(track.size());
    const uint8_t d1 = uint8_t(division >> 8), d0 = uint8_t(division);
    const uint8_t l3 = uint8_t(len >> 24), l2 = uint8_t(len >> 16), l1 = uint8_t(len >> 8),
                  l0 = uint8_t(len);
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0,   0,   0,   6,  0,  0,  0,
                                 1,   d1,  d0,  'M', 'T', 'r', 'k', l3, l2, l1, l0};
    std::copy(track.begin(), track.end(), std::back_inserter(file));
    return file;
}

inline void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace test_support
