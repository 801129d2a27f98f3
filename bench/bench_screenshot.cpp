// SPDX-License-Identifier: GPL-2.0-or-later
// What a screenshot costs the frame that takes it, in a 1920x1080 window: a whole frame (the
// title composed and presented on the dummy driver) with F12 pressed before it, next to the same
// frame without; and the PNG's making, which the writing thread does away from the frames. The
// game is made as bench/BenchGame.h makes it.
#include "BenchGame.h"
#include "game/Screenshot.h"
#include "game/VorlanForm.h"
#include "pack/display/GameScreen.h"
#include "pack/display/IndexedPng.h"
#include "platform/Process.h"
#include "platform/TestHooks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
// The dummy driver's desktop is 1024x768: for a real 1920x1080 window, run it under an X server
// of that size with SDL_VIDEODRIVER=x11 (bench/README.md).
struct Game : bench::TBenchGame {
    Game() : TBenchGame({1920, 1080}) {}
};

// The window's size, shown beside the figures.
void CountWindow(benchmark::State &state) {
    int width = 0, height = 0;
    platform::test_hooks::WindowSize(width, height);
    state.counters["window_w"] = width;
    state.counters["window_h"] = height;
}

void FrameAt1920x1080(benchmark::State &state) {
    Game game;
    for (auto _ : state)
        game.Frame();
    CountWindow(state);
}

// F12 before every frame: the key goes through the event translation, the present hands the page
// to the screenshots, which copy it and queue it. The writing of the last one is waited for
// outside the timing, so no queue builds up.
void FrameWithScreenshotAt1920x1080(benchmark::State &state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("vorlan-bench-shots-" + std::to_string(platform::ProcessId()));
    int written = 0;
    {
        Game game;
        const auto count = [&written](const std::string &) { ++written; };
        TScreenshots shots("", "", count, folder.string());
        game.form->Screen->OnScreenshot = [&shots](TIndexedPicture &&shown) {
            shots.Take(std::move(shown));
        };
        for (auto _ : state) {
            state.PauseTiming();
            shots.Wait();
            platform::test_hooks::PushScreenshotKey();
            state.ResumeTiming();
            game.app->ProcessMessage();
            game.Frame();
        }
        shots.Wait();
        CountWindow(state);
    }
    state.counters["files"] = written;
    std::filesystem::remove_all(folder);
}

// The thread's work for one screenshot of the title: the PNG's bytes.
void EncodeTitle(benchmark::State &state) {
    Game game;
    game.Frame();
    TIndexedPicture page;
    page.Width = 640;
    page.Height = 480;
    page.Pixels.assign(game.form->Screen->Primary()->Bits(),
                       game.form->Screen->Primary()->Bits() + 640 * 480);
    page.Colours = game.form->Screen->ShownColors();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string error;
        bytes = EncodeIndexedPng(page, error).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
} // namespace

BENCHMARK(FrameAt1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameWithScreenshotAt1920x1080)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeTitle)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
