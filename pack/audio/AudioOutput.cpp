#include "pack/audio/AudioOutput.h"

#include "framework/Exception.h"
#include "pack/audio/GameAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>

namespace audio_output {
namespace {

std::atomic<bool> gActive{true};

// Runs on the audio thread after everything is mixed: while the game's window is not active
// the output stays silent, but sounds and music go on, so they are where they should be on
// return.
void SDLCALL MuteWhenInactive(void *, Uint8 *stream, int len) {
    if (!gActive.load(std::memory_order_relaxed))
        std::memset(stream, 0, static_cast<size_t>(len));
}

// SDL tells of a removed playback device through its event queue, from whichever thread
// noticed it; only opened devices are reported, and ours is the only one.
int SDLCALL WatchDeviceRemoval(void *, SDL_Event *event) {
    if (event->type == SDL_AUDIODEVICEREMOVED && !event->adevice.iscapture)
        TAudioOutput::Instance().MarkLost();
    return 0;
}

} // namespace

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

void TAudioOutput::EnsureOpen() {
    if (!FOpen)
        Open();
}

void TAudioOutput::OpenAfresh() {
    Close();
    Open();
}

void TAudioOutput::StartAfresh() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!FOpen || FLost.load() || Mix_QuerySpec(&frequency, &format, &channels) == 0 ||
        frequency != Frequency || format != AUDIO_S16SYS || channels != Channels) {
        OpenAfresh();
        return;
    }
    // Closing and opening the device costs tens of milliseconds (the audio thread is joined
    // and started again) and breaks the music; for the sounds all it did was to silence every
    // channel and to start a new generation, and that is done here. Both calls take the audio
    // lock: once they return, no channel reads an earlier buffer's samples.
    Mix_HaltChannel(-1);
    Mix_AllocateChannels(0);
    FChannelInUse.clear();
    ++FGeneration;
}

void TAudioOutput::RecoverIfLost() {
    if (FLost.load())
        OpenAfresh();
}

void TAudioOutput::OpenMixer() {
    if (Mix_OpenAudioDevice(Frequency, AUDIO_S16SYS, Channels, DeviceFrames, nullptr, 0) != 0)
        throw Exception(audio_text::NoDevice);
}

void TAudioOutput::UseDummyDriver() {
    // From now on SDL's audio starts with the dummy driver, whatever the environment says;
    // SDL_mixer starts the audio subsystem on its own when it is down.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (FAudioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        FAudioSubsystem = false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw Exception(audio_text::NoDevice);
    FAudioSubsystem = true;
    // Someone else may hold the audio subsystem with another driver still running.
    const char *current = SDL_GetCurrentAudioDriver();
    if ((!current || std::strcmp(current, "dummy") != 0) && SDL_AudioInit("dummy") != 0)
        throw Exception(audio_text::NoDevice);
}

void TAudioOutput::Open() {
    if (!FWatching) {
        SDL_AddEventWatch(WatchDeviceRemoval, nullptr);
        FWatching = true;
    }
    bool opened = false;
    if (!FSilent) {
        // The system's own device first; SDL_AUDIODRIVER chooses another (tests use "disk").
        if (!FAudioSubsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            FAudioSubsystem = true;
        if (FAudioSubsystem)
            opened = Mix_OpenAudioDevice(Frequency, AUDIO_S16SYS, Channels, DeviceFrames, nullptr,
                                         0) == 0;
        if (!opened) {
            // No sound card: the game still runs, silently, on SDL's dummy driver. Said once.
            std::fprintf(stderr, "Vorlan: no sound device (%s); sound and music stay silent.\n",
                         SDL_GetError());
            FSilent = true;
            UseDummyDriver();
        }
    }
    if (!opened)
        OpenMixer();
    FOpen = true;
    FLost.store(false);
    ++FGeneration;
    FChannelInUse.clear();
    Mix_AllocateChannels(0);
    Mix_SetPostMix(MuteWhenInactive, nullptr);
    if (FMusicHook)
        Mix_HookMusic(FMusicHook, FMusicArg);
}

void TAudioOutput::Close() {
    if (!FOpen)
        return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    // SDL_mixer counts its openings; ours is the only one, but close until it is really shut.
    while (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0)
        Mix_CloseAudio();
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
    Mix_AllocateChannels(static_cast<int>(FChannelInUse.size()));
    return static_cast<int>(FChannelInUse.size() - 1);
}

void TAudioOutput::ReleaseChannel(int channel, uint64_t generation) {
    if (!FOpen || generation != FGeneration || channel < 0 ||
        static_cast<size_t>(channel) >= FChannelInUse.size())
        return;
    Mix_HaltChannel(channel);
    FChannelInUse[static_cast<size_t>(channel)] = false;
}

void TAudioOutput::SetMusicHook(MusicHook hook, void *arg) {
    FMusicHook = hook;
    FMusicArg = arg;
    if (FOpen)
        Mix_HookMusic(FMusicHook, FMusicArg);
}

void TAudioOutput::ClearMusicHook(void *arg) {
    if (FMusicArg != arg)
        return;
    FMusicHook = nullptr;
    FMusicArg = nullptr;
    // Mix_HookMusic takes the audio lock: once it returns, the hook runs no more.
    if (FOpen)
        Mix_HookMusic(nullptr, nullptr);
}

void TAudioOutput::SetApplicationActive(bool active) {
    gActive.store(active);
}
bool TAudioOutput::ApplicationActive() {
    return gActive.load();
}

} // namespace audio_output
