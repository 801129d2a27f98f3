// SPDX-License-Identifier: GPL-2.0-or-later
// Frame cost: ScreenFlip for each of the three compositions, alone and with the present (the
// 8-bit to 32-bit conversion and SDL's present on the dummy driver), the conversion alone, and
// one fade step, next to plain copies of the screen (640x480 bytes, and the same as 32-bit
// pixels) to judge them by, the game made as bench/BenchGame.h makes it.
#include "BenchGame.h"
#include "framework/Cursor.h"
#include "game/VorlanForm.h"
#include "pack/display/GameScreen.h"
#include "platform/IndexedExpand.h"
#include "platform/IndexedExpandWide.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
using Game = bench::TBenchGame;

void Compose(benchmark::State &state) {
    Game game;
    game.form->Game.State = static_cast<int32_t>(state.range(0));
    game.form->Game.ShotX = 300;
    game.form->Game.ShotY = 200;
    for (auto _ : state) {
        game.form->ScreenFlip(game.form->Screen);
        benchmark::DoNotOptimize(game.form->Screen->BackBuffer()->Bits());
    }
}

void ComposeAndPresent(benchmark::State &state) {
    Game game;
    game.form->Game.State = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        game.form->ScreenFlip(game.form->Screen);
        game.form->Screen->Flip();
    }
}

// The playing frame's 8-bit page into 32-bit pixels through the shown colours, as the present
// does it, into a buffer of the texture's shape. Argument: 0 the way the present chooses, 1 the
// plain loop, 2 the wide one (skipped where the processor lacks it).
void Expand(benchmark::State &state) {
    const int64_t way = state.range(0);
    if (way == 2 && !platform::wide::Available()) {
        state.SkipWithError("this processor has no AVX-512 VBMI");
        return;
    }
    Game game;
    game.form->Game.State = 1;
    game.form->ScreenFlip(game.form->Screen);
    TGameSurface *page = game.form->Screen->BackBuffer();
    const int64_t pitch = int64_t{TGameScreen::ScreenWidth} * 4;
    std::vector<uint8_t> texture(static_cast<size_t>(pitch) * TGameScreen::ScreenHeight);
    const uint32_t *colours = game.form->Screen->ShownColors().data();
    uint32_t opaque[256];
    for (int i = 0; i < 256; ++i)
        opaque[i] = 0xFF000000u | colours[i];
    for (auto _ : state) {
        if (way == 0)
            platform::ExpandIndexed(page->Bits(), page->Width(), page->Height(), page->Width(),
                                    colours, texture.data(), pitch);
        else if (way == 1)
            platform::ExpandIndexedPlain(page->Bits(), page->Width(), page->Height(), page->Width(),
                                         opaque, texture.data(), pitch);
        else
            platform::wide::ExpandIndexedWide(page->Bits(), page->Width(), page->Height(),
                                              page->Width(), opaque, texture.data(), pitch);
        benchmark::DoNotOptimize(texture.data());
        benchmark::ClobberMemory();
    }
}

// The yardstick: one plain copy of the screen; argument 1 for 8-bit pixels, 4 for 32-bit ones.
void Memcpy(benchmark::State &state) {
    const auto bytes = static_cast<size_t>(TGameScreen::ScreenWidth) * TGameScreen::ScreenHeight *
                       static_cast<size_t>(state.range(0));
    std::vector<uint8_t> from(bytes, 7), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

void FadeStep(benchmark::State &state) {
    Game game;
    for (auto _ : state)
        game.form->Screen->FadeOut(0);
}
} // namespace

// Argument: the State drawn (0 title, 1 playing, 2 end screen).
BENCHMARK(Compose)->Arg(0)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ComposeAndPresent)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Expand)->Arg(0)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Arg(1)->Arg(4)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FadeStep)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
