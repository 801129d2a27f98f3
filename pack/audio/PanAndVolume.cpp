// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/audio/PanAndVolume.h"

#include "framework/Exception.h"
#include "pack/audio/AudioTexts.h"

#include <cmath>
#include <cstddef>

namespace {
// Attenuation in hundredths of a decibel (0 .. -10000) as a factor; -10000 is silence.
double AttenuationGain(int32_t hundredthsDb) {
    // The formula alone would give 0.00001 at -10000, so real silence needs its own case.
    if (hundredthsDb <= -10000)
        return 0.0;
    // Dividing by 2000 turns hundredths of a decibel into a factor of amplitude: -602 gives 10 to
    // the power -0.301, about 0.5.
    return std::pow(10.0, hundredthsDb / 2000.0);
}
} // namespace

void ApplyPanAndVolume(std::vector<int16_t> &samples, int32_t pan, int32_t volume) {
    if (pan < -10000 || pan > 10000)
        throw Exception(audio_text::SetPanFailed);
    if (volume < -10000 || volume > 0)
        throw Exception(audio_text::SetVolumeFailed);
    const double gain = AttenuationGain(volume);
    const double left = gain * (pan > 0 ? AttenuationGain(-pan) : 1.0);
    const double right = gain * (pan < 0 ? AttenuationGain(pan) : 1.0);
    if (left == 1.0 && right == 1.0)
        return;
    // Both factors are at most 1, so a scaled sample still fits 16 bits. An odd sample at the end
    // has no partner and stays as it is.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        samples[i] = static_cast<int16_t>(std::lround(samples[i] * left));
        samples[i + 1] = static_cast<int16_t>(std::lround(samples[i + 1] * right));
    }
}
