// SPDX-License-Identifier: GPL-2.0-or-later
// A sound buffer: its samples on a mixer channel of its own, played, looped, stopped, and made
// anew by its component when the output it was made for is gone.
#include "pack/audio/GameSoundBuffer.h"

#include "framework/Exception.h"
#include "pack/audio/AudioOutput.h"
#include "pack/audio/AudioTexts.h"
#include "pack/audio/ConvertedSound.h"
#include "platform/Audio.h"

using audio_output::TAudioOutput;
namespace audio = platform::audio;

TGameSoundBuffer::TGameSoundBuffer(const TGameSoundRecord &sound,
                                   const std::vector<std::shared_ptr<TConvertedSound>> &earlier)
    : FConverted(ShareOrConvert(sound, earlier)) {
    std::vector<int16_t> &samples = FConverted->Samples;
    TAudioOutput &output = TAudioOutput::Instance();
    // No output could be had: the buffer holds its sound and plays nothing.
    if (output.Unavailable())
        return;
    // The clip is only a header over the shared samples: freeing it leaves them alone.
    FClip = std::make_unique<audio::TClip>(samples.data(), samples.size());
    if (!FClip->Made())
        throw Exception(audio_text::CreateBufferFailed);
    FChannel = output.AcquireChannel();
    FGeneration = output.Generation();
}

TGameSoundBuffer::~TGameSoundBuffer() {
    // The channel is halted before the samples go, so the mixer never reads freed memory.
    TAudioOutput::Instance().ReleaseChannel(FChannel, FGeneration);
    FClip.reset();
}

const std::vector<int16_t> &TGameSoundBuffer::Samples() const {
    return FConverted->Samples;
}

bool TGameSoundBuffer::Lost() const {
    const TAudioOutput &output = TAudioOutput::Instance();
    return !output.IsOpen() || output.Lost() || output.Generation() != FGeneration;
}

bool TGameSoundBuffer::Playing() const {
    return !Lost() && audio::ChannelPlaying(FChannel);
}

void TGameSoundBuffer::Play() {
    if (!FClip)
        return;
    if (Lost()) {
        Restore(); // this object may be gone now
        return;
    }
    // A sound still playing goes on where it is; it is not started again.
    if (audio::ChannelPlaying(FChannel))
        return;
    if (!FClip->Play(FChannel, false))
        throw Exception(audio_text::PlayFailed);
}

void TGameSoundBuffer::PlayLooping() {
    if (!FClip)
        return;
    if (Lost()) {
        Restore();
        return;
    }
    Stop();
    // The loop has no gap at the seam.
    if (!FClip->Play(FChannel, true))
        throw Exception(audio_text::PlayFailed);
}

void TGameSoundBuffer::Stop() {
    // A lost buffer is silent already.
    if (!Lost())
        audio::HaltChannel(FChannel);
}

void TGameSoundBuffer::Restore() {
    try {
        TAudioOutput::Instance().RecoverIfLost();
    } catch (const Exception &) {
        // No notice is taken: the reload below finds out on its own.
    }
    // The handler frees every buffer, this one included: call a copy of it.
    auto handler = OnRestore;
    if (handler)
        handler(*this);
}
