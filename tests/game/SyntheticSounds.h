// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A small sound library with the game's nine sounds as short tones, and a tiny MIDI tune, for
// tests that run whole rounds without the game's own recordings.
#include "support/MidiWriter.h"
#include "support/SoundLibrary.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace synthetic {
// The round's start and end sounds last ten seconds, so they are still playing when a test
// looks, however slow the machine; the others are short.
inline int32_t SoundBytes(int index) {
    return index == 1 || index == 7 || index == 8 ? 110250 : 1103;
}

// Mono 8-bit tones at 11,025 Hz, each of its own pitch.
inline std::vector<uint8_t> SoundStream() {
    std::vector<test_support::TTone> tones;
    for (int i = 0; i < 9; ++i) {
        test_support::TTone tone;
        tone.Bits = 8;
        tone.SampleRate = 11025;
        tone.Frames = SoundBytes(i);
        tone.Frequency = (0.05 + 0.01 * i) * tone.SampleRate / (2 * M_PI);
        tone.Level = 90.0 / 127;
        tones.push_back(tone);
    }
    return test_support::SoundLibraryBytes(tones);
}

// One middle C held for ten seconds.
inline void WriteTune(const std::string &path) {
    test_support::WriteFile(path, test_support::MidiFile({{0, 1920, 60}}, 1920, 96));
}
} // namespace synthetic
