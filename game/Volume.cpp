// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/Volume.h"

#include "platform/Audio.h"

#include <algorithm>

// Works out new volumes from a key press on its own copy; nothing is heard until ApplyVolumes gets
// the result.
std::optional<TVolumes> VolumesAfterKey(char key, TVolumes now) {
    const auto step = [](int32_t &volume, int32_t by) {
        // A partial step still lands on the limit: 5 less 10 gives 0.
        volume = std::clamp(volume + by, int32_t{0}, platform::audio::FullVolume);
    };
    switch (key) {
    case '9':
        step(now.Music, -VolumeStep);
        return now;
    case '0':
        step(now.Music, VolumeStep);
        return now;
    case '-':
        step(now.Sound, -VolumeStep);
        return now;
    case '+':
    case '=':
        step(now.Sound, VolumeStep);
        return now;
    default:
        // Distinct from a press at a limit, which returns the volumes unchanged.
        return std::nullopt;
    }
}

void ApplyVolumes(const TVolumes &volumes) {
    platform::audio::SetMusicVolume(volumes.Music);
    platform::audio::SetSoundVolume(volumes.Sound);
}
