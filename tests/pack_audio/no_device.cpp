// SPDX-License-Identifier: GPL-2.0-or-later
// A machine without any sound device still runs the game, silently.
#include "AudioTestSupport.h"

#include "pack/audio/AudioBeep.h"
#include "pack/audio/AudioOutput.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"
#include "platform/Events.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace audio_test;

namespace {

// The sound components of a game form, with one sound.
struct TSoundForm : TAudioForm {
    TGameMidi *Midi = new TGameMidi(&Form);
    TSoundForm() {
        FillSounds(Lib->Sounds(), {TTone{}});
        Audio->SetSoundLibrary(Lib);
    }
};

// Runs in a fresh process (SDL picks its audio driver once per process): an audio driver that
// does not exist stands for a machine without a sound card.
[[noreturn]] void StartWithoutADevice() {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    TSoundForm f;
    TGameAudio *audio = f.Audio;
    TGameMidi *midi = f.Midi;
    int events = 0;
    audio->OnInitialize = [&](TComponent *) {
        ++events;
        audio->SoundBuffer(0).PlayLooping();
    };
    midi->InitializeMusic();
    audio->Initialize();
    audio->Initialize();
    audio->SoundBuffer(0).Play();
    midi->PlayMusic();
    std::fflush(stderr);
    std::_Exit(events == 2 && audio->BufferCount() == 1 && AudioBeep() ? 0 : 1);
}

// The same with the start got ready ahead, as the game does it: the output is looked for on a
// thread of its own. A driver that starts but finds no device (ALSA, told of a device that is
// not there: as on a machine without a sound card) falls back there; one that cannot start at
// all leaves the fall-back to the opening that takes it. Later openings stay silent and quiet.
[[noreturn]] void StartAheadWithoutADevice(const char *driver) {
    ::setenv("SDL_AUDIODRIVER", driver, 1);
    ::setenv("AUDIODEV", "vorlan-no-such-device", 1);
    // As in the game, whose application holds SDL's events: the watch for a removed device
    // lives there.
    std::string error;
    if (!platform::StartEvents(error))
        std::_Exit(2);
    TSoundForm f;
    TGameAudio *audio = f.Audio;
    TGameMidi *midi = f.Midi;
    audio->ConvertSoon();
    audio->OpenSoon();
    midi->InitializeMusic();
    audio->Initialize();
    audio_output::TAudioOutput &output = audio_output::TAudioOutput::Instance();
    const bool openedOnce = output.IsOpen() && output.Openings() == 1;
    platform::audio::SimulateDeviceRemoval();
    output.RecoverIfLost();
    // The play that meets the loss makes the buffers anew; the next one is heard.
    audio->SoundBuffer(0).Play();
    audio->SoundBuffer(0).Play();
    const bool reopened = output.IsOpen() && output.Openings() == 2;
    std::fflush(stderr);
    std::_Exit(openedOnce && reopened && audio->SoundBuffer(0).Playing() ? 0 : 1);
}

} // namespace

TEST(NoDevice, AStartReadiedAheadFallsBackToASilentOutputAndSaysSoOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // ALSA's library says what it could not find on lines of its own.
    for (const char *driver : {"alsa", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        EXPECT_EXIT(StartAheadWithoutADevice(driver), testing::ExitedWithCode(0),
                    "^(ALSA lib[^\n]*\n)*[^\n]*no sound device[^\n]*silent\\.\n(ALSA "
                    "lib[^\n]*\n)*$");
    }
}

TEST(NoDevice, FallsBackToASilentOutputAndSaysSoOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The message once, though the output was opened three times.
    EXPECT_EXIT(StartWithoutADevice(), testing::ExitedWithCode(0),
                "^[^\n]*no sound device[^\n]*silent\\.\n$");
}
