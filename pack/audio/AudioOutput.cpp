// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/audio/AudioOutput.h"

#include "framework/Exception.h"
#include "pack/audio/AudioTexts.h"

#include <cstdio>

namespace audio_output {

namespace audio = platform::audio;

TAudioOutput &TAudioOutput::Instance() {
    static TAudioOutput output;
    return output;
}

void TAudioOutput::AddUser() {
    ++FUsers;
}

void TAudioOutput::RemoveUser() {
    if (FUsers > 0 && --FUsers == 0)
        Close();
}

void TAudioOutput::OpenSoon() {
    if (!FOpen)
        audio::OpenOutputSoon();
}

void TAudioOutput::EnsureOpen() {
    if (!FOpen)
        Open();
}

void TAudioOutput::OpenAfresh() {
    Close();
    Open();
}

void TAudioOutput::StartAfresh() {
    if (!FOpen || audio::OutputLost() || !audio::OutputReady()) {
        OpenAfresh();
        return;
    }
    // Closing and opening the device costs tens of milliseconds (the audio thread is joined
    // and started again) and breaks the music; for the sounds all it did was to silence every
    // channel and to start a new generation, and that is done here. Once the channels are
    // dropped, no channel reads an earlier buffer's samples.
    audio::DropAllChannels();
    FChannelInUse.clear();
    ++FGeneration;
}

void TAudioOutput::RecoverIfLost() {
    if (audio::OutputLost())
        OpenAfresh();
}

bool TAudioOutput::Lost() const {
    return audio::OutputLost();
}

void TAudioOutput::Open() {
    const audio::TOpening opening = audio::OpenOutput();
    if (opening.FellBack) {
        FFellBackUntold = true;
        FFellBackWhy = opening.Why;
    }
    if (!opening.Open) {
        // Not even the silent output: the game plays on without one. Said once, by the first
        // opening that fails; the callers of the ones after it go on as if it had opened.
        const bool told = FUnavailable;
        FUnavailable = true;
        if (!told)
            throw Exception(audio_text::NoDevice);
        return;
    }
    FUnavailable = false;
    // No sound card: the game still runs, silently. Said once.
    if (FFellBackUntold)
        std::fprintf(stderr, "Vorlan: no sound device (%s); sound and music stay silent.\n",
                     FFellBackWhy.c_str());
    FFellBackUntold = false;
    FOpen = true;
    ++FOpenings;
    ++FGeneration;
    FChannelInUse.clear();
    if (FMusicHook)
        audio::SetMusicSource(FMusicHook, FMusicArg);
}

void TAudioOutput::Close() {
    if (!FOpen)
        return;
    audio::CloseOutput();
    FOpen = false;
    FChannelInUse.clear();
}

int TAudioOutput::AcquireChannel() {
    for (size_t i = 0; i < FChannelInUse.size(); ++i)
        if (!FChannelInUse[i]) {
            FChannelInUse[i] = true;
            return static_cast<int>(i);
        }
    FChannelInUse.push_back(true);
    audio::SetChannelCount(static_cast<int>(FChannelInUse.size()));
    return static_cast<int>(FChannelInUse.size() - 1);
}

void TAudioOutput::ReleaseChannel(int channel, uint64_t generation) {
    if (!FOpen || generation != FGeneration || channel < 0 ||
        static_cast<size_t>(channel) >= FChannelInUse.size())
        return;
    audio::HaltChannel(channel);
    FChannelInUse[static_cast<size_t>(channel)] = false;
}

void TAudioOutput::SetMusicHook(MusicHook hook, void *arg) {
    FMusicHook = hook;
    FMusicArg = arg;
    if (FOpen)
        audio::SetMusicSource(FMusicHook, FMusicArg);
}

void TAudioOutput::ClearMusicHook(void *arg) {
    if (FMusicArg != arg)
        return;
    FMusicHook = nullptr;
    FMusicArg = nullptr;
    // Once this returns, the hook runs no more.
    if (FOpen)
        audio::SetMusicSource(nullptr, nullptr);
}

} // namespace audio_output
