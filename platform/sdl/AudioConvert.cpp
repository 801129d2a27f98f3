// SPDX-License-Identifier: GPL-2.0-or-later
// Sample conversion to the output's rate and format, by SDL's converter.
#include "platform/Audio.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace platform::audio {

TConversion ConvertPcm(const TPcmFormat &from, const uint8_t *data, size_t bytes, int outChannels,
                       std::vector<int16_t> &out) {
    // One conversion of the whole sound (SDL's stream resampler drops the tail on a flush).
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, from.Bits == 8 ? AUDIO_U8 : AUDIO_S16LSB,
                                        static_cast<Uint8>(from.Channels), from.Rate, AUDIO_S16SYS,
                                        static_cast<Uint8>(outChannels), Frequency);
    if (built < 0)
        return TConversion::Refused;
    std::vector<uint8_t> work;
    try {
        work.resize(bytes * static_cast<size_t>(cvt.len_mult));
    } catch (const std::bad_alloc &) {
        return TConversion::NoMemory;
    }
    std::memcpy(work.data(), data, bytes);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(bytes);
    cvt.len_cvt = static_cast<int>(bytes);
    if (built > 0 && SDL_ConvertAudio(&cvt) != 0)
        return TConversion::Refused;
    // Whole frames only.
    const size_t frameBytes = static_cast<size_t>(outChannels) * sizeof(int16_t);
    out.resize(static_cast<size_t>(cvt.len_cvt) / frameBytes * static_cast<size_t>(outChannels));
    if (!out.empty())
        std::memcpy(out.data(), work.data(), out.size() * sizeof(int16_t));
    return TConversion::Done;
}

} // namespace platform::audio
