// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A sound library of the game's shape for the audio benchmarks: nine mono 8-bit sounds at
// 11,025 Hz, 410,016 sample bytes in all.
#include "support/SoundLibrary.h"

#include <cstdint>
#include <vector>

// Square waves of 24 samples a period, 60 steps either side of the middle.
inline void FillGameShapedLibrary(TGameSounds &sounds) {
    const int32_t sizes[] = {231160, 8810, 9480, 11356, 9920, 6544, 9420, 9936, 113390};
    std::vector<test_support::TTone> tones;
    for (int32_t size : sizes) {
        test_support::TTone tone;
        tone.Frames = size;
        tone.Bits = 8;
        tone.SampleRate = 11025;
        tone.Frequency = 11025 / 24.0;
        tone.Level = 60.0 / 127;
        tone.Square = true;
        tones.push_back(tone);
    }
    test_support::FillSounds(sounds, tones);
}
