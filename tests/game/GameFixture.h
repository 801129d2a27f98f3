// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The real game form, made as the program makes it (MakeGame) from a stored description with the
// synthetic library, on SDL's dummy video driver, with a clock whose waits pass at once and a
// cursor the test sets.
#include "framework/Application.h"
#include "framework/Cursor.h"
#include "framework/FormDescription.h"
#include "game/GameAssembly.h"
#include "game/SyntheticLibrary.h"
#include "game/VorlanDescription.h"
#include "game/VorlanForm.h"
#include "pack/display/GameScreen.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Pointer.h"
#include "platform/TestHooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameFixture : public ::testing::Test {
  protected:
    // Registers the description and makes the form; Start shows it.
    void Create(std::vector<uint8_t> images = synthetic::Stream(),
                std::vector<uint8_t> sounds = {}) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform::SetClock(&clock);
        description = VorlanformDescriptionBytes(images, sounds);
        RegisterFormResource("TVorlanform", description.data(), description.size());
        app = std::make_unique<TApplication>();
        TGameMaking making;
        making.Settings = settings;
        making.Hooks.ErrorBox = [this](const std::string &title, const std::string &text) {
            boxes.push_back(title + ": " + text);
        };
        // The error hook's beep and trace are ours from the start: the set-up may already use
        // them.
        making.Hooks.Beep = [this] { ++beeps; };
        making.Hooks.Trace = [this](const std::string &text) { traces.push_back(text); };
        if (Making)
            Making(making);
        form = MakeGame(*app, making);
    }
    void Start() {
        app->ShowMainForm();
        platform::SetPointer(&pointer);
        HandleWaitingMessages();
    }
    // Handles every message that waits, in the application's queue and the window system's,
    // drawing no frame. What the window system says about a new window is its own affair: SDL's
    // dummy driver says nothing up to 2.26, and from 2.28 on gives the window the focus each
    // time it is shown (and takes it when the renderer's probing hides it), so a test's steps
    // begin once that is handled.
    void HandleWaitingMessages() {
        while (!app->Terminated() && app->ProcessMessage()) {
        }
    }
    void SetUp() override {}
    void TearDown() override {
        app.reset();
        Vorlanform = nullptr;
        platform::SetPointer(nullptr);
        platform::StopEvents();
        platform::SetClock(nullptr);
    }
    // Steps of the loop, with errors going where Run sends them.
    void Step(int n = 1) { app->Step(n); }
    // A press and release of a mouse button, queued as the system delivers them.
    void PostClick(int button = mbLeft, int clicks = 1) {
        TMessage down;
        down.Kind = TMessageKind::MouseDown;
        down.Button = button;
        down.Clicks = clicks;
        app->PostMessage(down);
        TMessage up = down;
        up.Kind = TMessageKind::MouseUp;
        app->PostMessage(up);
    }
    uint8_t Back(int x, int y) { return form->Screen->BackBuffer()->Bits()[y * 640 + x]; }
    uint8_t Front(int x, int y) { return form->Screen->Primary()->Bits()[y * 640 + x]; }
    // Draws one frame of the current state into the back buffer, as the loop does before Flip.
    void DrawFrame() { form->ScreenFlip(form->Screen); }
    int CountBack(uint8_t index) {
        const uint8_t *bits = form->Screen->BackBuffer()->Bits();
        int n = 0;
        for (int i = 0; i < 640 * 480; ++i)
            n += bits[i] == index;
        return n;
    }

    platform::TManualClock clock;
    // The settings the form is made with; a test changes them before Create.
    TGameSettings settings;
    // A test's own part of the making (a player's hooks), put in before the game is made.
    std::function<void(TGameMaking &making)> Making;
    std::unique_ptr<TApplication> app;
    TVorlanform *form = nullptr;
    std::vector<uint8_t> description;
    std::vector<std::string> boxes;
    std::vector<std::string> traces;
    int beeps = 0;
    TPoint mouse;

  private:
    // The system's pointer, as the test places it in mouse.
    struct TTestPointer : platform::TPointer {
        explicit TTestPointer(const TPoint &at) : At(at) {}
        platform::TPointerPosition Position() override { return {At.X, At.Y}; }
        const TPoint &At;
    };
    TTestPointer pointer{mouse};
};
