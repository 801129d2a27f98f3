// SPDX-License-Identifier: GPL-2.0-or-later
// How many presents it takes the crosshair to follow the mouse: the game's form runs as the
// program runs it (real X window under $DISPLAY, real clock, real event queue) in a round, while
// a second X connection warps the pointer to new places. A warp is done once XSync returns (the
// server has queued the motion for the game); from then on the presents are counted until one
// shows the crosshair at the new place. 1 means the frame being drawn already showed it, 2 the
// one after it (the move came while that frame was drawn or waiting for the retrace); more would
// be frames of delay. Also counts the presents that came more than one and a half refresh
// periods after the one before (a retrace missed). Prints one line:
//   vorlan-latency: moves=N shown-at-present median=M max=X late-presents=L of P
#include "framework/Application.h"
#include "framework/FormDescription.h"
#include "framework/Stream.h"
#include "game/VorlanForm.h"
#include "pack/display/GameScreen.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

struct Sample {
    Clock::time_point At;
    int32_t X;
    int32_t Y;
};
} // namespace

int main() {
    TApplication app;
    app.Initialize();
    std::vector<uint8_t> description;
    try {
        TMemoryStream stream;
        stream.LoadFromFile(VORLAN_BINARY_DIR "/data/Vorlan.form");
        description = stream.TakeBytes();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "vorlan-latency: %s\n", error.what());
        return 1;
    }
    RegisterFormResource("TVorlanform", description.data(), description.size());
    TVorlanform *form = nullptr;
    app.CreateForm(form);
    app.ShowMainForm();
    if (!form->Screen->Initialized()) {
        std::fprintf(stderr, "vorlan-latency: the display did not start\n");
        return 1;
    }
    form->Game.State = gsPlaying;

    std::mutex lock;
    std::vector<Sample> presents, moves;
    form->Screen->OnPresented = [&](const std::array<uint32_t, 256> &) {
        const std::lock_guard<std::mutex> hold(lock);
        presents.push_back({Clock::now(), form->Game.MouseX, form->Game.MouseY});
    };

    std::atomic<bool> finished{false};
    std::thread mover([&] {
        Display *display = XOpenDisplay(nullptr);
        if (!display) {
            finished = true;
            return;
        }
        const Window root = DefaultRootWindow(display);
        // Places well inside the screen (no edge scrolling), and uneven waits between moves so
        // they land anywhere in a frame.
        const int places[][2] = {{160, 120}, {480, 360}, {320, 240}, {200, 330}, {440, 150}};
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        for (int n = 0; n < 40; ++n) {
            const int *place = places[n % 5];
            XWarpPointer(display, None, root, 0, 0, 0, 0, place[0], place[1]);
            XSync(display, False);
            {
                const std::lock_guard<std::mutex> hold(lock);
                moves.push_back({Clock::now(), place[0], place[1]});
            }
            std::this_thread::sleep_for(std::chrono::microseconds(90'000 + (n * 7919) % 61'000));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        XCloseDisplay(display);
        finished = true;
    });
    while (!finished && !app.Terminated())
        app.Step();
    mover.join();

    std::vector<int> counts;
    for (const Sample &move : moves) {
        int count = 0;
        for (const Sample &present : presents) {
            if (present.At <= move.At)
                continue;
            ++count;
            if (present.X == move.X && present.Y == move.Y) {
                counts.push_back(count);
                break;
            }
        }
    }
    if (counts.empty()) {
        std::fprintf(stderr, "vorlan-latency: no move was seen\n");
        return 1;
    }
    std::sort(counts.begin(), counts.end());
    const auto period = std::chrono::microseconds(form->Screen->RefreshPeriodUs());
    size_t late = 0;
    for (size_t i = 1; i < presents.size(); ++i)
        late += presents[i].At - presents[i - 1].At > period * 3 / 2;
    std::printf("vorlan-latency: moves=%zu shown-at-present median=%d max=%d late-presents=%zu of "
                "%zu\n",
                counts.size(), counts[counts.size() / 2], counts.back(), late, presents.size());
    return counts.size() == moves.size() ? 0 : 1;
}
