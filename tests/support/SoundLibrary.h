// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Sound libraries for tests and benchmarks, made of tones: PCM sounds of any format the library
// may hold, as a sound list, as the bytes of a library stream, or as a library file.
#include "assets/GameSounds.h"
#include "framework/Stream.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

inline constexpr int OutputRate = 44100;

// A tone's description: a PCM sound of the given format, its samples a sine (a square wave
// with Square, a constant level at frequency 0) of the given level in -1 .. 1, the same on
// every channel.
struct TTone {
    int Frames = 4410;
    int Channels = 1;
    int Bits = 16;
    int SampleRate = OutputRate;
    int32_t Pan = 0;
    int32_t Volume = 0;
    double Frequency = 441.0;
    double Level = 0.25;
    bool Square = false;
};

inline double ToneValue(const TTone &tone, int frame) {
    if (tone.Frequency == 0.0)
        return tone.Level;
    if (tone.Square) {
        const auto half = static_cast<int64_t>(frame * 2.0 * tone.Frequency / tone.SampleRate);
        return half % 2 ? tone.Level : -tone.Level;
    }
    return tone.Level * std::sin(2.0 * M_PI * tone.Frequency * frame / tone.SampleRate);
}

inline std::unique_ptr<uint8_t[]> ToneBytes(const TTone &tone, int32_t &size) {
    const int block = tone.Channels * tone.Bits / 8;
    size = tone.Frames * block;
    auto data = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
    for (int i = 0; i < tone.Frames; ++i) {
        const double v = ToneValue(tone, i);
        for (int c = 0; c < tone.Channels; ++c) {
            uint8_t *p = data.get() + i * block + c * tone.Bits / 8;
            if (tone.Bits == 8) {
                *p = static_cast<uint8_t>(std::lround(128 + 127 * v));
            } else {
                const auto s = static_cast<int16_t>(std::lround(32767 * v));
                p[0] = static_cast<uint8_t>(s & 0xFF);
                p[1] = static_cast<uint8_t>((s >> 8) & 0xFF);
            }
        }
    }
    return data;
}

inline TGameSoundHeader ToneHeader(const TTone &tone, int32_t size) {
    TGameSoundHeader h{};
    h.Format.wFormatTag = 1;
    h.Format.nChannels = static_cast<uint16_t>(tone.Channels);
    h.Format.nSamplesPerSec = static_cast<uint32_t>(tone.SampleRate);
    h.Format.nBlockAlign = static_cast<uint16_t>(tone.Channels * tone.Bits / 8);
    h.Format.nAvgBytesPerSec = h.Format.nSamplesPerSec * h.Format.nBlockAlign;
    h.Format.wBitsPerSample = static_cast<uint16_t>(tone.Bits);
    h.Name[0] = 4;
    std::memcpy(h.Name + 1, "tone", 4);
    h.Pan = tone.Pan;
    h.Volume = tone.Volume;
    h.Size = size;
    return h;
}

inline void FillSounds(TGameSounds &sounds, const std::vector<TTone> &tones) {
    sounds.Clear();
    sounds.SetSignature("SL10");
    for (const TTone &tone : tones) {
        int32_t size = 0;
        auto data = ToneBytes(tone, size);
        sounds.AddSound(ToneHeader(tone, size), std::move(data));
    }
}

// The bytes of a library stream ("SL10") of these tones.
inline std::vector<uint8_t> SoundLibraryBytes(const std::vector<TTone> &tones) {
    TGameSounds sounds;
    FillSounds(sounds, tones);
    TMemoryStream stream;
    sounds.WriteData(stream);
    return stream.TakeBytes();
}

inline void WriteLibraryFile(const std::string &path, const std::vector<TTone> &tones) {
    TMemoryStream stream(SoundLibraryBytes(tones));
    stream.SaveToFile(path);
}

} // namespace test_support
