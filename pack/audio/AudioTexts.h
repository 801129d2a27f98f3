// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The audio component's error texts, exactly as the game has always shown them.

namespace audio_text {
inline constexpr const char *NoDevice = "Failed to Create DirectSound";
inline constexpr const char *NoCooperativeLevel = "Failed to set directsound copoperative level";
inline constexpr const char *NoBufferList = "Failed to allocate memory for Sound Buffers";
inline constexpr const char *CreateBufferFailed = "CreateSoundBuffer Failed";
inline constexpr const char *LockFailed = "DirectSoundSurface Lock Failed";
inline constexpr const char *SetPanFailed = "SetPan Failed";
inline constexpr const char *SetVolumeFailed = "SetVolume Failed";
inline constexpr const char *NoLibrary = "A library must be assigned to SoundLibrary";
inline constexpr const char *PlayFailed = "Play Failed";
inline constexpr const char *StopFailed = "Stop Failed";
} // namespace audio_text
