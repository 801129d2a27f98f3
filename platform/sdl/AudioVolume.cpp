// SPDX-License-Identifier: GPL-2.0-or-later
// The two volumes at work: the channels' is the mixer's own, the music's is applied to what the
// music source renders, as the mixer leaves a hooked source alone.
#include "platform/Audio.h"

#include <SDL_mixer.h>

#include <cstdint>

namespace platform::audio {
static_assert(MixScale == MIX_MAX_VOLUME);

namespace {
// The source the hook below renders from; changed only while no hook is installed.
TMusicSource gSource = nullptr;
void *gSourceArg = nullptr;

void SDLCALL RenderMusic(void *, Uint8 *stream, int bytes) {
    gSource(gSourceArg, stream, bytes);
    const int factor = MixFactor(MusicVolume());
    if (factor == MIX_MAX_VOLUME)
        return;
    auto *samples = reinterpret_cast<int16_t *>(stream);
    const int count = bytes / static_cast<int>(sizeof(int16_t));
    for (int i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(samples[i] * factor / MIX_MAX_VOLUME);
}
} // namespace

void ApplySoundVolume() {
    // Every channel there is; SetChannelCount gives new ones the same.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0)
        Mix_Volume(-1, MixFactor(SoundVolume()));
}

void SetMusicSource(TMusicSource source, void *arg) {
    // Mix_HookMusic takes the audio lock: once it returns, an earlier hook runs no more, so the
    // source may change between the two calls.
    Mix_HookMusic(nullptr, nullptr);
    gSource = source;
    gSourceArg = arg;
    if (source)
        Mix_HookMusic(RenderMusic, nullptr);
}
} // namespace platform::audio
