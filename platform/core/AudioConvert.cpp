// SPDX-License-Identifier: GPL-2.0-or-later
// Sample conversion to the output's rate and format in the build without SDL: each sample read
// little-endian as the file holds it, the channels brought to the output's, and the rate changed
// by linear interpolation.
#include "platform/Audio.h"

#include <cstdint>
#include <new>
#include <vector>

namespace platform::audio {
namespace {
int16_t SampleAt(const TPcmFormat &from, const uint8_t *data, size_t index) {
    if (from.Bits == 8)
        return static_cast<int16_t>((int{data[index]} - 128) * 256);
    return static_cast<int16_t>(static_cast<uint16_t>(data[2 * index] | data[2 * index + 1] << 8));
}
} // namespace

TConversion ConvertPcm(const TPcmFormat &from, const uint8_t *data, size_t bytes, int outChannels,
                       std::vector<int16_t> &out) {
    if ((from.Bits != 8 && from.Bits != 16) || from.Channels < 1 || from.Channels > 2 ||
        from.Rate <= 0 || outChannels < 1 || outChannels > 2)
        return TConversion::Refused;
    const size_t frameBytes = static_cast<size_t>(from.Channels) * (from.Bits / 8);
    const size_t frames = bytes / frameBytes;
    // Each frame of the source in the output's channels.
    std::vector<int32_t> mixed;
    try {
        mixed.resize(frames * static_cast<size_t>(outChannels));
    } catch (const std::bad_alloc &) {
        return TConversion::NoMemory;
    }
    for (size_t frame = 0; frame < frames; ++frame) {
        const size_t first = frame * static_cast<size_t>(from.Channels);
        const int32_t left = SampleAt(from, data, first);
        const int32_t right = from.Channels == 2 ? SampleAt(from, data, first + 1) : left;
        if (outChannels == 2) {
            mixed[2 * frame] = left;
            mixed[2 * frame + 1] = right;
        } else {
            mixed[frame] = (left + right) / 2;
        }
    }
    const uint64_t outFrames = uint64_t{frames} * Frequency / static_cast<uint64_t>(from.Rate);
    try {
        out.assign(static_cast<size_t>(outFrames) * static_cast<size_t>(outChannels), 0);
    } catch (const std::bad_alloc &) {
        return TConversion::NoMemory;
    }
    for (uint64_t frame = 0; frame < outFrames; ++frame) {
        // Where the output's frame falls in the source, in 1/Frequency of a source frame.
        const uint64_t at = frame * static_cast<uint64_t>(from.Rate);
        const size_t before = static_cast<size_t>(at / Frequency);
        const size_t after = before + 1 < frames ? before + 1 : before;
        const int64_t part = static_cast<int64_t>(at % Frequency);
        for (int channel = 0; channel < outChannels; ++channel) {
            const int64_t a = mixed[before * static_cast<size_t>(outChannels) + channel];
            const int64_t b = mixed[after * static_cast<size_t>(outChannels) + channel];
            out[static_cast<size_t>(frame) * static_cast<size_t>(outChannels) + channel] =
                static_cast<int16_t>(a + (b - a) * part / Frequency);
        }
    }
    return TConversion::Done;
}
} // namespace platform::audio
