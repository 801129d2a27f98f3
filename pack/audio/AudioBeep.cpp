// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/audio/AudioBeep.h"

#include "pack/audio/AudioOutput.h"
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace audio = platform::audio;
using audio_output::TAudioOutput;

namespace {
// Kept between calls. Clip plays straight from Samples, so Samples must not change or move while a
// clip exists; Channel is valid only under Generation.
struct TBeep {
    std::vector<int16_t> Samples;
    std::unique_ptr<audio::TClip> Clip;
    int Channel = -1;
    uint64_t Generation = 0;
};

std::vector<int16_t> MakeBeepTone() {
    // 880 Hz for 150 ms, with 5 ms ramps so that it starts and ends without a click.
    const int frames = audio::Frequency * 150 / 1000;
    const int ramp = audio::Frequency * 5 / 1000;
    // Two interleaved samples a frame: at 44,100 Hz, 6615 frames make 13230 samples.
    std::vector<int16_t> tone(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        // The smallest of the three wins: with a ramp of 220 frames, frame 110 gets 0.5, the
        // middle 1.0, and the first and last frames 0.
        double envelope = std::min({1.0, double(i) / ramp, double(frames - 1 - i) / ramp});
        double v = 9000.0 * envelope * std::sin(2.0 * M_PI * 880.0 * i / double(audio::Frequency));
        tone[size_t(i) * 2] = tone[size_t(i) * 2 + 1] = static_cast<int16_t>(std::lround(v));
    }
    return tone;
}
} // namespace

bool AudioBeep() {
    static TBeep beep;
    TAudioOutput &output = TAudioOutput::Instance();
    if (!output.IsOpen() || output.Lost())
        return false;
    if (beep.Samples.empty())
        beep.Samples = MakeBeepTone();
    // A new generation empties the list of channels in use, so the old number may by now belong to
    // another sound.
    if (!beep.Clip || beep.Generation != output.Generation()) {
        // The clip of an earlier output is only a header over our samples.
        beep.Clip = std::make_unique<audio::TClip>(beep.Samples.data(), beep.Samples.size());
        if (!beep.Clip->Made()) {
            beep.Clip.reset();
            return false;
        }
        // Taken only once the clip is made, so a failure above uses up no channel.
        beep.Channel = output.AcquireChannel();
        beep.Generation = output.Generation();
    }
    return beep.Clip->Play(beep.Channel, false);
}
