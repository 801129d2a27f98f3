// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Pan and volume, in hundredths of a decibel as the sound list stores them, applied to samples.
#include <cstdint>
#include <vector>

// Pan and volume are fixed for a buffer's life, so they are applied to its 16-bit stereo
// samples once rather than by the mixer on every play. Volume (0 .. -10000) attenuates both
// sides; pan (-10000 .. 10000) attenuates the side opposite to it; -10000 is silence. Out of
// range raises "SetPan Failed" or "SetVolume Failed".
void ApplyPanAndVolume(std::vector<int16_t> &samples, int32_t pan, int32_t volume);
