// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// RIFF WAVE files for the sounds of an unpacked sound library.
#include "assets/GameSounds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A WAV file of the sound: a "fmt " chunk from the record's format and a "data" chunk holding
// exactly its sample bytes.
std::vector<uint8_t> EncodeWav(const TGameSoundRecord &sound);

struct WavSamples {
    uint16_t FormatTag = 0;
    uint16_t Channels = 0;
    uint32_t SamplesPerSec = 0;
    uint16_t BitsPerSample = 0;
    int32_t Size = 0;
    std::unique_ptr<uint8_t[]> Data;
};

// Reads the format and the sample bytes of a WAV file. Every chunk size is checked against the
// file's real size before it is used; failures name the file by label.
WavSamples DecodeWav(const std::vector<uint8_t> &file, const std::string &label);
