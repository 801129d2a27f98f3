// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/audio/PcmConversion.h"

#include "framework/Exception.h"
#include "pack/audio/AudioTexts.h"
#include "platform/Audio.h"

#include <cstddef>

namespace audio = platform::audio;

std::vector<int16_t> ConvertToOutput(const TGameSoundRecord &sound) {
    const TWaveFormat &f = sound.Format;
    const bool pcm = f.wFormatTag == 1 && (f.nChannels == 1 || f.nChannels == 2) &&
                     (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= 100 &&
                     f.nSamplesPerSec <= 200000 &&
                     f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
    if (!pcm || sound.Size < f.nBlockAlign || !sound.Data)
        throw Exception(audio_text::CreateBufferFailed);
    // A trailing part of a frame is never played.
    const int frames = sound.Size / f.nBlockAlign;
    const int inBytes = frames * f.nBlockAlign;

    // The platform's converter copies a mono sound to both sides before resampling it;
    // resampling it as mono and copying afterwards gives the same samples for half the work
    // (the last few frames may round one step apart). A 16-bit mono sound at the output's rate
    // goes through the stereo conversion (which scales it a little).
    const bool monoFirst =
        f.nChannels == 1 &&
        (f.wBitsPerSample == 8 || f.nSamplesPerSec != static_cast<uint32_t>(audio::Frequency));
    const int outChannels = monoFirst ? 1 : audio::Channels;
    std::vector<int16_t> converted;
    const audio::TPcmFormat from{f.wBitsPerSample, f.nChannels, static_cast<int>(f.nSamplesPerSec)};
    switch (
        audio::ConvertPcm(from, sound.Data, static_cast<size_t>(inBytes), outChannels, converted)) {
    case audio::TConversion::Done:
        break;
    case audio::TConversion::Refused:
        throw Exception(audio_text::CreateBufferFailed);
    case audio::TConversion::NoMemory:
        throw Exception(audio_text::LockFailed);
    }
    const size_t outFrames = converted.size() / static_cast<size_t>(outChannels);
    if (outFrames == 0)
        throw Exception(audio_text::CreateBufferFailed);
    if (outChannels == 2)
        return converted;
    std::vector<int16_t> out(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i)
        out[2 * i] = out[2 * i + 1] = converted[i];
    return out;
}
