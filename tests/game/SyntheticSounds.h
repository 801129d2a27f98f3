// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A small sound library with the game's nine sounds as short tones, and a tiny MIDI tune, for
// tests that run whole rounds without the game's own recordings.
#include "assets/GameSounds.h"
#include "framework/Stream.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace synthetic {
// The round's start and end sounds last ten seconds, so they are still playing when a test
// looks, however slow the machine; the others are short.
inline int32_t SoundBytes(int index) {
    return index == 1 || index == 7 || index == 8 ? 110250 : 1103;
}

inline std::vector<uint8_t> SoundStream() {
    TGameSounds sounds;
    sounds.SetSignature("SL10");
    for (int i = 0; i < 9; ++i) {
        TGameSoundHeader header{};
        header.Format = {1, 1, 11025, 11025, 1, 8, 0, 0};
        header.Name[0] = 1;
        header.Name[1] = static_cast<uint8_t>('0' + i);
        header.Size = SoundBytes(i);
        auto data = std::make_unique<uint8_t[]>(static_cast<size_t>(header.Size));
        for (int32_t n = 0; n < header.Size; ++n)
            data[static_cast<size_t>(n)] =
                static_cast<uint8_t>(128 + 90 * std::sin(n * (0.05 + 0.01 * i)));
        sounds.AddSound(header, std::move(data));
    }
    TMemoryStream stream;
    sounds.WriteData(stream);
    return stream.TakeBytes();
}

// One middle C held for ten seconds.
inline void WriteTune(const std::string &path) {
    const uint8_t bytes[] = {'M',  'T',  'h',  'd', 0, 0, 0, 6,  0,    0,    0,  1,   0, 96,
                             'M',  'T',  'r',  'k', 0, 0, 0, 13, 0x00, 0x90, 60, 100, // note on
                             0x8F, 0x00, 0x80, 60,  0, // 1920 ticks later: note off
                             0x00, 0xFF, 0x2F, 0x00};  // end of track
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes), sizeof bytes);
}
} // namespace synthetic
