// SPDX-License-Identifier: GPL-2.0-or-later
// A machine without any sound device still runs the game, silently.
#include "AudioTestSupport.h"

#include "pack/audio/AudioBeep.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"

#include <cstdio>

using namespace audio_test;

namespace {

// Runs in a fresh process (SDL picks its audio driver once per process): an audio driver that
// does not exist stands for a machine without a sound card.
[[noreturn]] void StartWithoutADevice() {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    TComponent form(nullptr);
    auto *lib = new TGameSoundLib(&form);
    auto *audio = new TGameAudio(&form);
    auto *midi = new TGameMidi(&form);
    FillSounds(lib->Sounds(), {TTone{}});
    audio->SetSoundLibrary(lib);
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

} // namespace

TEST(NoDevice, FallsBackToASilentOutputAndSaysSoOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The message once, though the output was opened three times.
    EXPECT_EXIT(StartWithoutADevice(), testing::ExitedWithCode(0),
                "^[^\n]*no sound device[^\n]*silent\\.\n$");
}
