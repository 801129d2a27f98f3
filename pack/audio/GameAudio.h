// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The audio component: one sound buffer per sound of its sound library, mixed into one output.
// (Public interface agreed between the display and the audio work; the audio work may add to it.)
#include "assets/GameSoundLib.h"
#include "framework/Component.h"
#include "framework/Events.h"
#include "framework/Exception.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::audio {
class TClip;
}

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

// A sound as the mixer plays it, with what it was made from (defined in GameAudio.cpp).
struct TConvertedSound;

class TGameSoundBuffer {
  public:
    // Converts the record's samples once into the output's format (44,100 Hz, 16-bit
    // stereo) with its pan and volume applied; raises the making texts on failure. When one
    // of the earlier conversions was made from the same bytes, format, pan and volume, its
    // samples are shared instead.
    explicit TGameSoundBuffer(const TGameSoundRecord &sound,
                              const std::vector<std::shared_ptr<TConvertedSound>> &earlier = {});
    ~TGameSoundBuffer();
    TGameSoundBuffer(const TGameSoundBuffer &) = delete;
    TGameSoundBuffer &operator=(const TGameSoundBuffer &) = delete;

    void Play();
    void PlayLooping(); // stop, then loop without end
    void Stop();
    void Restore(); // asks for the buffer's memory back, then raises OnRestore
    std::function<void(TGameSoundBuffer &)> OnRestore;

    // What the buffer holds, as mixed: 16-bit stereo frames at 44,100 Hz.
    const std::vector<int16_t> &Samples() const;
    // What a later start of the same sounds can use again.
    const std::shared_ptr<TConvertedSound> &Converted() const { return FConverted; }
    bool Playing() const;
    // Lost: the output it was made for is gone (removed, reset or replaced).
    bool Lost() const;

  private:
    // Shared with the buffers of another start made from the same sound; never changed once
    // made, so the mixer may read it while another buffer holds it.
    std::shared_ptr<TConvertedSound> FConverted;
    // Declared after the samples: it goes first.
    std::unique_ptr<platform::audio::TClip> FClip;
    int FChannel = -1;
    uint64_t FGeneration = 0;
};

class TGameAudio : public TComponent {
  public:
    explicit TGameAudio(TComponent *owner);
    ~TGameAudio() override;

    TGameSoundLib *SoundLibrary() const { return FSoundLibrary; }
    void SetSoundLibrary(TGameSoundLib *library);
    TNotifyEvent OnInitialize;

    void Initialize();
    TGameSoundBuffer &SoundBuffer(int32_t index);
    // Number of entries in the buffer list (0 while there is none).
    int32_t BufferCount() const { return static_cast<int32_t>(FBuffers.size()); }

    // Starts itself unless a component beside it starts the audio (the display does, when it
    // takes the screen).
    void Loaded() override;
    void Notification(TComponent *component, TOperation operation) override;
    std::string ClassName() const override { return "TGameAudio"; }

  private:
    void MakeBuffers(const std::vector<std::shared_ptr<TConvertedSound>> &earlier = {});
    void FreeBuffers();
    std::vector<std::shared_ptr<TConvertedSound>> ConvertedSounds() const;
    void ReloadBuffers();

    TGameSoundLib *FSoundLibrary = nullptr;
    bool FStarted = false;
    std::vector<std::unique_ptr<TGameSoundBuffer>> FBuffers;
};

// A short tone through the audio output, for the error hook. Returns false (and does
// nothing) when no output is open.
bool AudioBeep();
