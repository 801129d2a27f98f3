// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A sound's samples as the output plays them: 16-bit stereo frames at its rate.
#include "assets/GameSounds.h"

#include <cstdint>
#include <vector>

// Any format the sound list may hold (PCM, 8 or 16 bits, mono or stereo, any rate a sound card
// takes) converts; anything else cannot become a buffer and raises "CreateSoundBuffer Failed"
// ("DirectSoundSurface Lock Failed" when memory runs out).
std::vector<int16_t> ConvertToOutput(const TGameSoundRecord &sound);
