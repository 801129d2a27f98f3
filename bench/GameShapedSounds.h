// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A sound library of the game's shape for the audio benchmarks: nine mono 8-bit sounds at
// 11,025 Hz, 410,016 sample bytes in all.
#include "assets/GameSounds.h"

#include <cstdint>
#include <memory>

inline void FillGameShapedLibrary(TGameSounds &sounds) {
    const int32_t sizes[] = {231160, 8810, 9480, 11356, 9920, 6544, 9420, 9936, 113390};
    sounds.Clear();
    sounds.SetSignature("SL10");
    for (int32_t size : sizes) {
        TGameSoundHeader h{};
        h.Format = {1, 1, 11025, 11025, 1, 8, 0, 0};
        h.Size = size;
        auto data = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
        for (int32_t i = 0; i < size; ++i)
            data[static_cast<size_t>(i)] = static_cast<uint8_t>(128 + 60 * ((i / 12) % 2 ? 1 : -1));
        sounds.AddSound(h, std::move(data));
    }
}
