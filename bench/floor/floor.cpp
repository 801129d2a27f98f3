// SPDX-License-Identifier: GPL-2.0-or-later
// The floor the game is measured against: a program with the game's kind of window and renderer
// (the platform's own window) that shows one fixed 640x480 picture of palette indexes,
// converted through a 256-colour table every frame, at the retrace, and does nothing else. It
// pumps the events (a window must) and leaves on Esc, "q", the window's close, or after
// VORLAN_FLOOR_SECONDS seconds when that is set. The picture is placed and scaled as the game's
// is (the platform's own presents): the screen's height filled through the two scaling steps,
// or with --integer-scale whole multiples only, as the game's option of that name.
//
// With VORLAN_STATS=1 it prints the game's measurement lines on stderr (see
// framework/RunStats.h): the same figures, counted by the same code.
#include "framework/RunStats.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Video.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int Width = 640;
constexpr int Height = 480;

bool Leaves(const platform::TEvent &event) {
    return event.Kind == platform::TEventKind::Quit ||
           (event.Kind == platform::TEventKind::Key && event.Key == platform::TKey::Escape) ||
           (event.Kind == platform::TEventKind::Text && event.Text == "q");
}
} // namespace

int main(int argc, char **argv) {
    bool integerScale = false;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--integer-scale") != 0) {
            std::fprintf(stderr, "usage: vorlan-floor [--integer-scale]\n");
            return 2;
        }
        integerScale = true;
    }
    std::string error;
    if (!platform::StartEvents(error)) {
        std::fprintf(stderr, "vorlan-floor: events: %s\n", error.c_str());
        return 1;
    }
    try {
        platform::StartVideo();
        platform::TVideoSettings settings;
        settings.Title = "Vorlan floor";
        settings.Width = Width;
        settings.Height = Height;
        settings.IntegerScale = integerScale;
        platform::TVideo video(settings);

        // One fixed picture and palette: bands of all 256 indexes over a grey ramp.
        std::vector<uint8_t> page(static_cast<size_t>(Width) * Height);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                page[static_cast<size_t>(y) * Width + x] =
                    static_cast<uint8_t>((x / 8 + y / 4) & 0xFF);
        std::array<uint32_t, 256> table{};
        for (uint32_t i = 0; i < 256; ++i)
            table[i] = (i << 16) | ((255 - i) << 8) | (i / 2);

        if (run_stats::Enabled())
            std::fprintf(stderr, "vorlan-stats: renderer %s\n", video.RendererName().c_str());
        const char *limit = std::getenv("VORLAN_FLOOR_SECONDS");
        const uint64_t endUs =
            limit ? platform::Clock().NowUs() + std::strtoull(limit, nullptr, 10) * 1'000'000u : 0;
        uint64_t presents = 0;
        bool running = true;
        while (running) {
            platform::TEvent event;
            while (platform::PollEvent(event))
                running = running && !Leaves(event);
            // Every frame converted and presented whole, paced as the game's presents are.
            video.Invalidate();
            if (video.Present(page.data(), Width, table.data()) ==
                platform::TVideo::TPresented::Lost) {
                std::fprintf(stderr, "vorlan-floor: the texture is lost\n");
                return 1;
            }
            // The game's measurement lines, counted by the game's own code.
            run_stats::Presented(++presents);
            if (endUs && platform::Clock().NowUs() >= endUs)
                running = false;
        }
    } catch (const platform::TVideoError &failure) {
        std::fprintf(stderr, "vorlan-floor: video: %s\n", failure.what());
        return 1;
    }
    platform::Shutdown();
    return 0;
}
