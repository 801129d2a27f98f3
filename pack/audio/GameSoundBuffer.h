// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A sound buffer of the audio component: one sound of its library, converted once, on a mixer
// channel of its own.
#include "assets/GameSounds.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::audio {
class TClip;
}

// A sound as the mixer plays it, with what it was made from (pack/audio/ConvertedSound.h).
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

    // A buffer made while no output could be had (TAudioOutput::Unavailable) plays nothing:
    // it is never playing, and stays so until the next start makes the buffers anew.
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
