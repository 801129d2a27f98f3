// SPDX-License-Identifier: GPL-2.0-or-later
// The audio component's costs: how long a Play() takes to reach the mix, what starting the
// sound effects and the music costs, and the memory they add. Runs on SDL's disk driver
// (written to /dev/null), which paces the mixer like a sound card with a 512-frame buffer.
#include "assets/GameSoundLib.h"
#include "bench/GameShapedSounds.h"
#include "pack/audio/GameAudio.h"
#include "pack/audio/GameMidi.h"
#include "platform/Audio.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void UseDiskDriver() {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
}

long RssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Set by the mixer thread when the final mix first holds a sample that is not zero.
std::atomic<bool> gHeard{false};
void WatchMix(const int16_t *samples, int count) {
    for (int i = 0; i < count; ++i)
        if (samples[i] != 0) {
            gHeard.store(true);
            return;
        }
}

// The memory the whole audio start adds: output, the nine buffers, synthesizer and soundfont,
// the music loaded from the game's file when it is there.
void BM_ResidentMemory(benchmark::State &state) {
    UseDiskDriver();
    for (auto _ : state) {
        const long before = RssKiB();
        TComponent form(nullptr);
        auto *lib = new TGameSoundLib(&form);
        auto *audio = new TGameAudio(&form);
        auto *midi = new TGameMidi(&form);
        FillGameShapedLibrary(lib->Sounds());
        audio->SetSoundLibrary(lib);
        audio->Initialize();
        const long effects = RssKiB();
        midi->InitializeMusic();
        const long music = RssKiB();
        midi->FileName = (std::filesystem::path(__FILE__).parent_path().parent_path() /
                          "data/music/hintergrund.mid")
                             .string();
        if (std::ifstream(midi->FileName).good()) {
            midi->LoadMusic();
            midi->PlayMusic();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        state.counters["effects_KiB"] = double(effects - before);
        state.counters["music_KiB"] = double(music - effects);
        state.counters["total_KiB"] = double(RssKiB() - before);
    }
}
// First, while nothing of the audio is loaded yet.
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// From Play() to the mixing pass that first carries the sound. The device buffer of 512
// frames (11.6 ms) and whatever the system's sound server adds come on top of this.
void BM_PlayToFirstMixedSample(benchmark::State &state) {
    UseDiskDriver();
    TComponent form(nullptr);
    auto *lib = new TGameSoundLib(&form);
    auto *audio = new TGameAudio(&form);
    FillGameShapedLibrary(lib->Sounds());
    audio->SetSoundLibrary(lib);
    audio->Initialize();
    platform::audio::WatchFinishedMix(WatchMix);
    for (auto _ : state) {
        audio->SoundBuffer(2).Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // let the mix fall silent
        gHeard.store(false);
        const auto start = Clock::now();
        audio->SoundBuffer(2).Play();
        while (!gHeard.load())
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    platform::audio::WatchFinishedMix(nullptr);
}
BENCHMARK(BM_PlayToFirstMixedSample)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// One Initialize with the game's library: a new output and nine buffers converted from
// 11,025 Hz 8-bit mono to 44,100 Hz 16-bit stereo. Start-up runs it twice.
void BM_InitializeWithGameLibrary(benchmark::State &state) {
    UseDiskDriver();
    TComponent form(nullptr);
    auto *lib = new TGameSoundLib(&form);
    auto *audio = new TGameAudio(&form);
    FillGameShapedLibrary(lib->Sounds());
    audio->SetSoundLibrary(lib);
    for (auto _ : state)
        audio->Initialize();
}
BENCHMARK(BM_InitializeWithGameLibrary)->Iterations(20)->Unit(benchmark::kMillisecond);

// Making the nine buffers alone (setting the library on a started component): the conversion.
void BM_MakeBuffersFromGameLibrary(benchmark::State &state) {
    UseDiskDriver();
    TComponent form(nullptr);
    auto *lib = new TGameSoundLib(&form);
    auto *audio = new TGameAudio(&form);
    FillGameShapedLibrary(lib->Sounds());
    audio->Initialize();
    for (auto _ : state)
        audio->SetSoundLibrary(lib);
}
BENCHMARK(BM_MakeBuffersFromGameLibrary)->Iterations(20)->Unit(benchmark::kMillisecond);

// InitializeMusic on an output that is already open: the synthesizer and the soundfont load.
void BM_InitializeMusic(benchmark::State &state) {
    UseDiskDriver();
    TComponent form(nullptr);
    auto *audio = new TGameAudio(&form);
    audio->Initialize();
    std::string font;
    for (auto _ : state) {
        TGameMidi midi(nullptr);
        midi.InitializeMusic();
        font = midi.SoundFont();
    }
    state.SetLabel(font);
}
BENCHMARK(BM_InitializeMusic)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
