// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Which entry of the form's image and sound libraries is which.
#include <cstdint>

inline constexpr int32_t ImageTitle = 0;
inline constexpr int32_t ImageLandscape = 1;
inline constexpr int32_t ImageTree = 2;
// The target's two walking frames, shown in turn.
inline constexpr int32_t ImageTargetStep1 = 3;
inline constexpr int32_t ImageTargetStep2 = 4;
inline constexpr int32_t ImageCrosshair = 5;
inline constexpr int32_t ImageCrosshairFiring = 6;
inline constexpr int32_t ImageHitMark = 7;
inline constexpr int32_t ImageEnd = 8;

inline constexpr int32_t SoundTitle = 0;
inline constexpr int32_t SoundRoundStart = 1;
// A hit calls out one of five sounds, 2..6, chosen at random.
inline constexpr int32_t FirstHitSound = 2;
inline constexpr int32_t HitSoundCount = 5;
inline constexpr int32_t SoundRoundAborted = 7;
inline constexpr int32_t SoundRoundEnd = 8;
