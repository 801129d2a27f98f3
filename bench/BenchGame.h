// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The game made (MakeGame) and shown for a benchmark, on a test clock and a still pointer. Uses
// the game's built description when there is one, else the synthetic test library. The clock is a
// test clock, so the display's pacing sleeps cost nothing here.
#include "../tests/game/SyntheticLibrary.h"
#include "framework/Application.h"
#include "framework/FormDescription.h"
#include "framework/Stream.h"
#include "game/GameAssembly.h"
#include "game/VorlanDescription.h"
#include "game/VorlanForm.h"
#include "pack/display/GameScreen.h"
#include "platform/Clock.h"
#include "platform/Pointer.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// Where the window goes: the dummy driver always, or a window of a given size on whichever
// driver SDL_VIDEODRIVER names (dummy when it names none).
struct TBenchWindow {
    int Width = 0;
    int Height = 0;
};

struct TBenchGame {
    platform::TManualClock clock;
    platform::TFixedPointer pointer;
    std::unique_ptr<TApplication> app;
    std::vector<uint8_t> description;
    TVorlanform *form = nullptr;

    explicit TBenchGame(TBenchWindow window = {}) {
        const bool sized = window.Width > 0 && window.Height > 0;
        setenv("SDL_VIDEODRIVER", "dummy", sized ? 0 : 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform::SetClock(&clock);
        try {
            TMemoryStream stream;
            stream.LoadFromFile(VORLAN_BINARY_DIR "/data/Vorlan.form");
            description = stream.TakeBytes();
        } catch (const std::exception &) {
            description = VorlanformDescriptionBytes(synthetic::Stream(), {});
        }
        RegisterFormResource("TVorlanform", description.data(), description.size());
        app = std::make_unique<TApplication>();
        TGameMaking making;
        if (sized) {
            making.Settings.Fullscreen = false;
            making.Settings.WindowWidth = window.Width;
            making.Settings.WindowHeight = window.Height;
        }
        making.Hooks.ErrorBox = [](const std::string &, const std::string &) {};
        making.Hooks.Beep = [] {};
        form = MakeGame(*app, making);
        app->ShowMainForm();
        if (sized) {
            // The window's first events (its size, its exposure) before the frames are timed.
            while (app->ProcessMessage()) {
            }
        }
        pointer.At = {320, 240};
        platform::SetPointer(&pointer);
    }
    ~TBenchGame() {
        app.reset();
        platform::SetPointer(nullptr);
        platform::SetClock(nullptr);
    }
    TBenchGame(const TBenchGame &) = delete;
    TBenchGame &operator=(const TBenchGame &) = delete;

    // A whole frame: composed and presented.
    void Frame() {
        form->ScreenFlip(form->Screen);
        form->Screen->Flip();
    }
};

} // namespace bench
