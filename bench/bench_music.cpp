// SPDX-License-Identifier: GPL-2.0-or-later
// What the music costs the audio thread: FluidSynth renders the game's tune with the game's
// settings, one second of sound (44,100 frames, in the output's 512-frame blocks) an iteration,
// as it is, and with its reverb and/or chorus switched off. CPU time per second of music; the
// share of one core is that divided by 1 s.
#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <cstdint>
#include <vector>

namespace {
// Argument: 0 as the game plays it, 1 without reverb, 2 without chorus, 3 without both.
void RenderTune(benchmark::State &state) {
    fluid_settings_t *settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100);
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_settings_setint(settings, "synth.reverb.active", (state.range(0) & 1) ? 0 : 1);
    fluid_settings_setint(settings, "synth.chorus.active", (state.range(0) & 2) ? 0 : 1);
    fluid_synth_t *synth = new_fluid_synth(settings);
    fluid_player_t *player = new_fluid_player(synth);
    if (fluid_synth_sfload(synth, "/usr/share/sounds/sf2/TimGM6mb.sf2", 1) == FLUID_FAILED ||
        fluid_player_add(player, VORLAN_BINARY_DIR "/hintergrund.mid") != FLUID_OK) {
        state.SkipWithError("no soundfont or no hintergrund.mid");
    } else {
        fluid_player_set_loop(player, -1);
        fluid_player_play(player);
        std::vector<int16_t> block(512 * 2);
        for (auto _ : state) {
            for (int n = 0; n < 44100 / 512; ++n)
                fluid_synth_write_s16(synth, 512, block.data(), 0, 2, block.data(), 1, 2);
            benchmark::DoNotOptimize(block.data());
        }
    }
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}
} // namespace

BENCHMARK(RenderTune)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
