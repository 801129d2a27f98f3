// What the game's start of music and sound costs, step by step, on whatever output the
// environment gives (leave SDL_AUDIODRIVER unset to measure what the game meets on a machine
// without a sound card: SDL's dummy driver). Start-up runs InitializeMusic, then
// Audio.Initialize, then Audio.Initialize again when the display starts.
#include "assets/GameSoundLib.h"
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

// The shape of the game's sound library: nine mono 8-bit sounds at 11,025 Hz, 410,016 sample
// bytes in all.
void FillGameShapedLibrary(TGameSounds &sounds) {
    const int32_t sizes[] = {231160, 8810, 9480, 11356, 9920, 6544, 9420, 9936, 113390};
    sounds.Clear();
    sounds.SetSignature("SL10");
    for (int32_t size : sizes) {
        TGameSoundHeader h{};
        h.Format = {1, 1, 11025, 11025, 1, 8, 0, 0};
        h.Size = size;
        auto data = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
        for (int32_t i = 0; i < size; ++i)
            data[static_cast<size_t>(i)] = static_cast<uint8_t>(128 + 60 * ((i / 12) % 2 ? 1 : -1));
        sounds.AddSound(h, std::move(data));
    }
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

} // namespace

BENCHMARK_MAIN();
