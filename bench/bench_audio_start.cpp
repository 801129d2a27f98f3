// SPDX-License-Identifier: GPL-2.0-or-later
// What the game's start of music and sound costs, step by step, on whatever output the
// environment gives (leave SDL_AUDIODRIVER unset to measure what the game meets on a machine
// without a sound card: SDL's dummy driver). Start-up begins making the music engine on a
// thread of its own when the form is read, then runs Audio.Initialize, then Audio.Initialize
// again when the display starts; a round's start waits for the engine (InitializeMusic).
#include "assets/GameSoundLib.h"
#include "bench/GameShapedSounds.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The music engine's start while no output is open yet: synthesizer, soundfont and device.
void BM_MusicStart(benchmark::State &state) {
    for (auto _ : state) {
        TGameMidi midi(nullptr);
        const auto start = Clock::now();
        midi.InitializeMusic();
        state.SetIterationTime(Seconds(start));
    }
}
BENCHMARK(BM_MusicStart)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// Audio.Initialize on the output the music opened, first (arg 0) or second (arg 1) call of a
// new component, as at start-up.
void BM_SoundStart(benchmark::State &state) {
    TGameMidi midi(nullptr);
    midi.InitializeMusic();
    for (auto _ : state) {
        TComponent form(nullptr);
        auto *lib = new TGameSoundLib(&form);
        auto *audio = new TGameAudio(&form);
        FillGameShapedLibrary(lib->Sounds());
        audio->SetSoundLibrary(lib);
        audio->OnInitialize = [audio](TComponent *) { audio->SoundBuffer(0).PlayLooping(); };
        auto start = Clock::now();
        audio->Initialize();
        if (state.range(0) == 1) {
            start = Clock::now();
            audio->Initialize();
        }
        state.SetIterationTime(Seconds(start));
    }
}
BENCHMARK(BM_SoundStart)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// What the title waits for of the audio: the music engine made in line first (arg 0) or on a
// thread of its own meanwhile (arg 1, as the game does), then the sound effects started twice,
// the title tune looping. The engine is waited for after the timing, as a round's start does.
void BM_StartUntilTheTitle(benchmark::State &state) {
    for (auto _ : state) {
        TComponent form(nullptr);
        auto *lib = new TGameSoundLib(&form);
        auto *audio = new TGameAudio(&form);
        auto *midi = new TGameMidi(&form);
        FillGameShapedLibrary(lib->Sounds());
        audio->SetSoundLibrary(lib);
        audio->OnInitialize = [audio](TComponent *) { audio->SoundBuffer(0).PlayLooping(); };
        const auto start = Clock::now();
        if (state.range(0) == 0)
            midi->InitializeMusic();
        else
            midi->StartMusicEngine();
        audio->Initialize();
        audio->Initialize();
        state.SetIterationTime(Seconds(start));
        midi->InitializeMusic();
    }
}
BENCHMARK(BM_StartUntilTheTitle)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
