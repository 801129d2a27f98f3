// SPDX-License-Identifier: GPL-2.0-or-later
// The two volumes as the player set them, and the one rounding both take to the mixer's scale.
#include "platform/Audio.h"

#include <algorithm>
#include <atomic>

namespace platform::audio {
namespace {
// Read by the audio thread's mix, written by the GUI thread.
std::atomic<int> gSoundVolume{FullVolume};
std::atomic<int> gMusicVolume{FullVolume};
} // namespace

int MixFactor(int percent) {
    return (std::clamp(percent, 0, FullVolume) * MixScale + FullVolume / 2) / FullVolume;
}

void SetSoundVolume(int percent) {
    gSoundVolume.store(std::clamp(percent, 0, FullVolume));
    ApplySoundVolume();
}

void SetMusicVolume(int percent) {
    gMusicVolume.store(std::clamp(percent, 0, FullVolume));
}

int SoundVolume() {
    return gSoundVolume.load(std::memory_order_relaxed);
}

int MusicVolume() {
    return gMusicVolume.load(std::memory_order_relaxed);
}
} // namespace platform::audio
