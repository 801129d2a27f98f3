// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A sound converted for the output, with what it was made from, so that a later start can share
// its samples instead of converting the same bytes again.
#include "assets/GameSounds.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// The samples of a buffer with the record they were made from: a later start (the game starts
// its sounds twice) that finds the same bytes with the same format, pan and volume shares the
// samples instead of converting them again, and what is heard stays exactly the same.
struct TConvertedSound {
    TWaveFormat Format{};
    int32_t Pan = 0;
    int32_t Volume = 0;
    std::vector<uint8_t> Source;
    std::vector<int16_t> Samples;

    bool MadeFrom(const TGameSoundRecord &sound) const {
        const TWaveFormat &f = sound.Format;
        return f.wFormatTag == Format.wFormatTag && f.nChannels == Format.nChannels &&
               f.nSamplesPerSec == Format.nSamplesPerSec && f.nBlockAlign == Format.nBlockAlign &&
               f.wBitsPerSample == Format.wBitsPerSample && sound.Pan == Pan &&
               sound.Volume == Volume && sound.Data && sound.Size > 0 &&
               static_cast<size_t>(sound.Size) == Source.size() &&
               std::memcmp(sound.Data, Source.data(), Source.size()) == 0;
    }
};

// The sound converted for the output (PcmConversion.h) with its pan and volume applied
// (PanAndVolume.h); raises the making texts on failure.
std::shared_ptr<TConvertedSound> Convert(const TGameSoundRecord &sound);

// The samples one of the earlier conversions made from the same bytes, format, pan and volume,
// or else a new conversion.
std::shared_ptr<TConvertedSound>
ShareOrConvert(const TGameSoundRecord &sound,
               const std::vector<std::shared_ptr<TConvertedSound>> &earlier);
