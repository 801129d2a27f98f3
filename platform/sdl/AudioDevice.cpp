// SPDX-License-Identifier: GPL-2.0-or-later
// The output over SDL_mixer: opening with the dummy-driver fallback, the focus mute, the music
// hook, and the watch for a removed device.
#include "platform/Audio.h"
#include "platform/Focus.h"
#include "platform/sdl/AudioOpening.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace platform::audio {
namespace {

bool gSilent = false;         // no device was found once: the dummy driver from then on
bool gWatching = false;       // the device-removal watch is installed
bool gAudioSubsystem = false; // we hold one start of SDL's audio subsystem
std::atomic<bool> gLost{false};
std::atomic<TMixWatcher> gWatcher{nullptr};
std::atomic<bool> gNoThread{false}; // a test's: as if SDL could make no thread for the output

// Runs on the audio thread after everything is mixed: while the game's window has not the
// focus the output stays silent, but sounds and music go on.
void SDLCALL MuteWhenUnfocused(void *, Uint8 *stream, int len) {
    if (!AppFocused())
        std::memset(stream, 0, static_cast<size_t>(len));
}

// SDL tells of a removed playback device through its event queue, from whichever thread
// noticed it; only opened devices are reported, and ours is the only one.
int SDLCALL WatchDeviceRemoval(void *, SDL_Event *event) {
    if (event->type == SDL_AUDIODEVICEREMOVED && !event->adevice.iscapture)
        gLost.store(true);
    return 0;
}

void SDLCALL PassToWatcher(int, void *stream, int len, void *) {
    if (const TMixWatcher watcher = gWatcher.load())
        watcher(static_cast<const int16_t *>(stream), len / static_cast<int>(sizeof(int16_t)));
}

bool OpenMixer() {
    if (gNoThread.load()) {
        // SDL's own words when the thread cannot be made.
        SDL_SetError("Couldn't create audio thread");
        return false;
    }
    return Mix_OpenAudioDevice(Frequency, AUDIO_S16SYS, Channels, DeviceFrames, nullptr, 0) == 0;
}

bool UseDummyDriver() {
    // From now on SDL's audio starts with the dummy driver, whatever the environment says;
    // SDL_mixer starts the audio subsystem on its own when it is down.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (gAudioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gAudioSubsystem = false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    gAudioSubsystem = true;
    // Someone else may hold the audio subsystem with another driver still running.
    const char *current = SDL_GetCurrentAudioDriver();
    return (current && std::strcmp(current, "dummy") == 0) || SDL_AudioInit("dummy") == 0;
}

// One opening. Made ahead, on a thread of its own, it sets no hint: SDL guards its hints with no
// lock, and the display sets its own meanwhile. Its fall-back to the silent output then switches
// the audio subsystem's driver in place, and the hint that keeps later openings silent is set
// when the GUI thread takes the opening. False: it must be made on the GUI thread after all (no
// driver at all could start, and only the hint brings the silent one up).
bool Open(TOpening &opening, bool ahead) {
    if (!gWatching) {
        SDL_AddEventWatch(WatchDeviceRemoval, nullptr);
        gWatching = true;
    }
    bool opened = false;
    if (!gSilent) {
        // The system's own device first; SDL_AUDIODRIVER chooses another.
        if (!gAudioSubsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            gAudioSubsystem = true;
        if (gAudioSubsystem)
            opened = OpenMixer();
        if (!opened) {
            if (ahead && !gAudioSubsystem)
                return false;
            opening.FellBack = true;
            opening.Why = SDL_GetError();
            gSilent = true;
            if (!(ahead ? SDL_AudioInit("dummy") == 0 : UseDummyDriver()))
                return true;
        }
    }
    if (!opened && !OpenMixer())
        return true;
    gLost.store(false);
    Mix_AllocateChannels(0);
    Mix_SetPostMix(MuteWhenUnfocused, nullptr);
    opening.Open = true;
    return true;
}

// The opening OpenOutputSoon began: its thread, and what it found once joined. The thread is
// SDL's own: SDL frees what it keeps for a thread (its error text) only for its own threads.
struct TOpeningAhead {
    SDL_Thread *Thread = nullptr;
    bool Waiting = false; // begun and not yet taken
    bool Made = false;    // the thread made it (else the GUI thread must)
    TOpening Opening;

    void Join() {
        if (Thread)
            SDL_WaitThread(Thread, nullptr);
        Thread = nullptr;
    }
    ~TOpeningAhead() { Join(); }
};
TOpeningAhead gAhead;

int SDLCALL OpenAhead(void *) {
    gAhead.Made = Open(gAhead.Opening, true);
    return 0;
}

// Waits for an opening begun ahead; true, with it, when there was one the thread made.
bool TakeOpeningAhead(TOpening &opening) {
    gAhead.Join();
    if (!gAhead.Waiting)
        return false;
    gAhead.Waiting = false;
    if (!gAhead.Made)
        return false;
    opening = gAhead.Opening;
    // What the thread could not do: later openings go straight to the silent output.
    if (opening.FellBack)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    return true;
}

} // namespace

void ChooseSilentOutput() {
    FinishOpeningAhead();
    if (gSilent)
        return;
    // Like a machine without a device, but asked for: nothing is said about it.
    gSilent = true;
    UseDummyDriver();
}

TOpening OpenOutput() {
    TOpening opening;
    if (TakeOpeningAhead(opening))
        return opening;
    Open(opening, false);
    return opening;
}

void OpenOutputSoon() {
    if (gAhead.Waiting || Mix_QuerySpec(nullptr, nullptr, nullptr) != 0)
        return;
    gAhead.Waiting = true;
    gAhead.Made = false;
    gAhead.Opening = TOpening{};
    gAhead.Thread = SDL_CreateThread(OpenAhead, "VorlanOpenAudio", nullptr);
    // No thread to be had: OpenOutput opens it as it always did.
    if (!gAhead.Thread)
        gAhead.Waiting = false;
}

void FinishOpeningAhead() {
    TOpening opening;
    if (TakeOpeningAhead(opening) && opening.Open)
        CloseOutput();
}

void CloseOutput() {
    FinishOpeningAhead();
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    // SDL_mixer counts its openings; ours is the only one, but close until it is really shut.
    while (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0)
        Mix_CloseAudio();
}

bool OutputReady() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0 && frequency == Frequency &&
           format == AUDIO_S16SYS && channels == Channels;
}

bool OutputLost() {
    return gLost.load();
}

void SimulateDeviceRemoval() {
    // Through SDL's event queue, as a real removal comes.
    SDL_Event event{};
    event.type = SDL_AUDIODEVICEREMOVED;
    event.adevice.which = 2;
    event.adevice.iscapture = 0;
    SDL_PushEvent(&event);
    SDL_FlushEvent(SDL_AUDIODEVICEREMOVED);
}

void SimulateNoOutputThread(bool noThread) {
    gNoThread.store(noThread);
}

void WatchFinishedMix(TMixWatcher watcher) {
    gWatcher.store(watcher);
    if (watcher)
        Mix_RegisterEffect(MIX_CHANNEL_POST, PassToWatcher, nullptr, nullptr);
    else
        Mix_UnregisterAllEffects(MIX_CHANNEL_POST);
}

} // namespace platform::audio
