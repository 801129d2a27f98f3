// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The volume keys: 9 and 0 turn the music down and up, - and + the sound effects, a tenth of
// the way each press. On a keyboard of the United States the four keys stand in a row.
#include "game/ConfigText.h"
#include "platform/Audio.h"

#include <cstdint>
#include <optional>

struct TVolumes {
    int32_t Music = platform::audio::FullVolume;
    int32_t Sound = platform::audio::FullVolume;
    bool operator==(const TVolumes &) const = default;
};

inline constexpr int32_t VolumeStep = 10;

// The volumes after the key (0 to platform::audio::FullVolume, a press past either end changes
// nothing), or nothing when the key is no volume key. "=" counts as "+": it is the same key
// unshifted.
std::optional<TVolumes> VolumesAfterKey(char key, TVolumes now);

// Both volumes on the sound output, from now on.
void ApplyVolumes(const TVolumes &volumes);
