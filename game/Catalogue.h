#pragma once
// Which entry of the form's sound library is which.
#include <cstdint>

inline constexpr int32_t SoundTitle = 0;
inline constexpr int32_t SoundRoundStart = 1;
// A hit calls out one of five sounds, 2..6, chosen at random.
inline constexpr int32_t FirstHitSound = 2;
inline constexpr int32_t HitSoundCount = 5;
inline constexpr int32_t SoundRoundAborted = 7;
inline constexpr int32_t SoundRoundEnd = 8;
