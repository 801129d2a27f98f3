// SPDX-License-Identifier: GPL-2.0-or-later
// The conversion of a sound file's samples to the output's: what holds for SDL's converter and
// for the one of the build without SDL alike. The samples are read little-endian whatever the
// machine (a big-endian one too), 8-bit ones about their middle, channels doubled, and the rate
// changed without moving a level. SDL converts through floating point and may come out a step
// or two below; its resampler ripples by a few steps.
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
using platform::audio::ConvertPcm;
using platform::audio::TConversion;
using platform::audio::TPcmFormat;

std::vector<int16_t> Converted(const TPcmFormat &from, const std::vector<uint8_t> &bytes,
                               int outChannels) {
    std::vector<int16_t> out;
    EXPECT_EQ(ConvertPcm(from, bytes.data(), bytes.size(), outChannels, out), TConversion::Done);
    return out;
}

void ExpectSamples(const std::vector<int16_t> &got, const std::vector<int16_t> &want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 2) << "sample " << i;
}

TEST(PcmConvert, SamplesAreReadLittleEndianAndEightBitOnesAboutTheirMiddle) {
    struct TCase {
        int Bits;
        std::vector<uint8_t> Bytes;
        std::vector<int16_t> Want; // the one frame, both sides
    } cases[] = {
        {16, {0x34, 0x12}, {0x1234, 0x1234}}, {16, {0x00, 0x80}, {-32768, -32768}},
        {16, {0xFF, 0x7F}, {32767, 32767}},   {8, {0x80}, {0, 0}},
        {8, {0xFF}, {32512, 32512}},          {8, {0x00}, {-32768, -32768}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Bits << " bits, first byte " << int{c.Bytes[0]});
        ExpectSamples(Converted({c.Bits, 1, platform::audio::Frequency}, c.Bytes, 2), c.Want);
    }
}

TEST(PcmConvert, StereoAtTheOutputsRateIsTakenAsItIsAndMonoGoesToBothSides) {
    const std::vector<uint8_t> stereo = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x40, 0x00, 0xC0};
    ExpectSamples(Converted({16, 2, platform::audio::Frequency}, stereo, 2),
                  {1, -1, 0x4000, -0x4000});
    const std::vector<uint8_t> mono = {0x10, 0x00, 0x20, 0x00};
    ExpectSamples(Converted({16, 1, platform::audio::Frequency}, mono, 2), {16, 16, 32, 32});
}

// A level held through the sound stays that level at the output's rate, and the sound lasts as
// long (its first and last few frames aside: resamplers look past both ends).
TEST(PcmConvert, ARateChangeKeepsTheLevelAndTheLength) {
    for (const int rate : {11025, 22050, 32000, 48000}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        const int frames = rate / 10;
        std::vector<uint8_t> bytes;
        for (int i = 0; i < frames; ++i)
            bytes.insert(bytes.end(), {0x00, 0x10}); // 4096
        const std::vector<int16_t> out = Converted({16, 1, rate}, bytes, 2);
        const long want = long{frames} * platform::audio::Frequency / rate;
        EXPECT_LE(std::labs(long(out.size() / 2) - want), 64);
        // A tenth of the sound at either end left aside.
        const size_t margin = out.size() / 10;
        for (size_t i = margin; i < out.size() - margin; ++i)
            ASSERT_NEAR(out[i], 4096, 16) << "sample " << i;
    }
}
} // namespace
