// SPDX-License-Identifier: GPL-2.0-or-later
// A machine without any sound device still runs the game, silently; so does one where not even
// the silent output can be had.
#include "AudioTestSupport.h"

#include "pack/audio/AudioBeep.h"
#include "pack/audio/AudioOutput.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"
#include "platform/Events.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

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

// No thread for the output (ulimit -u): the real device cannot be opened, nor the silent one.
// The game's start as it goes (the music takes the output first, the sounds start twice), then
// a round's calls: the failure is raised once, every buffer is there and silent, and the calls
// go on. Once threads can be had again, the next start opens the output and is heard (on the
// silent output the first opening fell back to, which it says then). What was raised is
// printed at the end. Readied ahead, the opening fails on its thread.
[[noreturn]] void StartWithNoOutputAtAll(bool ahead) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::audio::SimulateNoOutputThread(true);
    TSoundForm f;
    TGameAudio *audio = f.Audio;
    TGameMidi *midi = f.Midi;
    int events = 0;
    audio->OnInitialize = [&](TComponent *) {
        ++events;
        audio->SoundBuffer(0).PlayLooping();
    };
    std::vector<std::string> raised;
    const auto step = [&](const std::function<void()> &calls) {
        try {
            calls();
        } catch (const std::exception &error) {
            raised.push_back(error.what());
        }
    };
    bool silent = false;
    if (ahead)
        audio->OpenSoon();
    step([&] { midi->InitializeMusic(); });
    step([&] { audio->Initialize(); });
    step([&] { audio->Initialize(); });
    step([&] {
        audio->SoundBuffer(0).Stop();
        audio->SoundBuffer(0).Play();
        midi->PlayMusic();
        silent =
            !audio->SoundBuffer(0).Playing() && !audio_output::TAudioOutput::Instance().IsOpen();
        midi->StopMusic();
        audio->SoundBuffer(0).Play();
    });
    // The library given again: its buffers are made, silent too.
    step([&] { audio->SetSoundLibrary(f.Lib); });
    const bool buffersWithoutOutput = audio->BufferCount() == 1;
    platform::audio::SimulateNoOutputThread(false);
    bool heard = false;
    step([&] {
        audio->Initialize();
        audio->SoundBuffer(0).Play();
        heard = audio->SoundBuffer(0).Playing();
    });
    for (const std::string &text : raised)
        std::fprintf(stderr, "raised: %s\n", text.c_str());
    std::fflush(stderr);
    std::_Exit(events == 3 && silent && buffersWithoutOutput && heard ? 0 : 1);
}

} // namespace

TEST(NoDevice, WithoutAnyOutputTheSoundsAreSilentAndTheFailureIsRaisedOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "readied ahead" : "opened when asked");
        EXPECT_EXIT(StartWithNoOutputAtAll(ahead), testing::ExitedWithCode(0),
                    "^[^\n]*no sound device \\(Couldn't create audio thread\\); sound and music "
                    "stay silent\\.\nraised: Failed to Create DirectSound\n$");
    }
}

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
