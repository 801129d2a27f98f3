// SPDX-License-Identifier: GPL-2.0-or-later
// The mixer's channels and the clips they play, over SDL_mixer.
#include "platform/Audio.h"

#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>

namespace platform::audio {

void SetChannelCount(int count) {
    Mix_AllocateChannels(count);
    // New channels start at the mixer's full volume.
    Mix_Volume(-1, MixFactor(SoundVolume()));
}

void DropAllChannels() {
    // Both calls take the audio lock.
    Mix_HaltChannel(-1);
    Mix_AllocateChannels(0);
}

bool ChannelPlaying(int channel) {
    return Mix_Playing(channel) != 0;
}

void HaltChannel(int channel) {
    Mix_HaltChannel(channel);
}

TClip::TClip(int16_t *samples, size_t count)
    : FChunk(Mix_QuickLoad_RAW(reinterpret_cast<Uint8 *>(samples),
                               static_cast<Uint32>(count * sizeof(int16_t)))) {}

TClip::~TClip() {
    // The chunk is only a header over the caller's samples: freeing it leaves them alone.
    Mix_FreeChunk(static_cast<Mix_Chunk *>(FChunk));
}

bool TClip::Play(int channel, bool loop) const {
    // SDL_mixer wraps a looping chunk inside one mixing pass: no gap at the seam.
    return Mix_PlayChannel(channel, static_cast<Mix_Chunk *>(FChunk), loop ? -1 : 0) >= 0;
}

} // namespace platform::audio
