// SPDX-License-Identifier: GPL-2.0-or-later
// The filled picture made on the processor, for a fully changed frame: every output row of the
// picture's rectangle made from the 32-bit picture, as the surface present does it after a
// palette change (a fade step) or a new screen. Arguments: the screen's width and height, and
// 1 for whole multiples only (--integer-scale), and 1 for the portable rows (the loops that
// arm64, ppc64el, riscv64 and s390x take), made here with this processor's SSE2 left aside. The
// conversion before it is bench_frame's Expand.
//
// FrameFloor is what no drawing of a full frame can beat: every byte of the screen written
// once, row by row, as the memory lets it.
#include "platform/FilledPicture.h"
#include "platform/PictureFit.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
void FilledFrame(benchmark::State &state) {
    const auto screenW = static_cast<int32_t>(state.range(0));
    const auto screenH = static_cast<int32_t>(state.range(1));
    const platform::TPictureFit fit =
        platform::FitPicture(640, 480, screenW, screenH, state.range(2) != 0);
    platform::TFilledPicture filled;
    filled.Choose(fit);
    const bool portable = state.range(3) != 0;
    filled.UsePortableRows(portable);
    std::vector<uint32_t> picture(640 * 480);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    const int64_t pitch = int64_t{screenW} * 4;
    std::vector<uint8_t> screen(static_cast<size_t>(pitch) * static_cast<size_t>(screenH));
    uint8_t *at = screen.data() + int64_t{fit.Y} * pitch + int64_t{fit.X} * 4;
    for (auto _ : state) {
        filled.Draw(picture.data(), 0, fit.H - 1, at, pitch);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(fit.W) + "x" + std::to_string(fit.H) +
                   (fit.Filtered ? " filtered" : " whole") + (portable ? " portable" : ""));
}

void FrameFloor(benchmark::State &state) {
    const auto screenW = static_cast<size_t>(state.range(0));
    const auto screenH = static_cast<size_t>(state.range(1));
    std::vector<uint8_t> screen(screenW * 4 * screenH);
    int value = 0;
    for (auto _ : state) {
        for (size_t y = 0; y < screenH; ++y)
            std::memset(screen.data() + y * screenW * 4, value, screenW * 4);
        value = (value + 1) & 0xFF;
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(screen.size()));
    state.SetLabel(std::to_string(screenW) + "x" + std::to_string(screenH) + " written");
}
} // namespace

BENCHMARK(FilledFrame)
    ->ArgsProduct({{1920}, {1080}, {0, 1}, {0, 1}})
    ->Args({1366, 768, 0, 0})
    ->Args({1366, 768, 1, 0})
    ->Args({1366, 768, 0, 1})
    ->Args({1366, 768, 1, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameFloor)->Args({1920, 1080})->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
