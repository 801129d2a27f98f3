// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A form with a display and an image library on SDL's dummy video driver, set up at once, with
// a clock whose waits pass at once.
#include "assets/GameImageLib.h"
#include "framework/Application.h"
#include "framework/Form.h"
#include "game/SyntheticLibrary.h"
#include "pack/display/GameScreen.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/TestHooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

class DisplayFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        platform::SetClock(&clock);
        app = std::make_unique<TApplication>();
        app->Initialize();
        app->ErrorBox = [](const std::string &, const std::string &) {};
        form = new TForm(app.get());
        library = new TGameImageLib(form);
        synthetic::Fill(library->Images());
        screen = new TGameScreen(form);
        screen->ImageLibrary = library;
        screen->ShowMouse = false;
        screen->IntegerScale = integerScale;
        screen->Initialize();
        // What the window system says about the new window (SDL's dummy driver from 2.28 on:
        // the focus, given and taken as the renderer's probing shows and hides it) is handled
        // before the test's own steps.
        while (app->ProcessMessage()) {
        }
    }
    void TearDown() override {
        app.reset();
        platform::StopEvents();
        platform::SetClock(nullptr);
    }
    uint8_t *Back() { return screen->BackBuffer()->Bits(); }

    // Set before SetUp by a fixture that wants the picture in whole multiples only.
    bool integerScale = false;

    platform::TManualClock clock;
    std::unique_ptr<TApplication> app;
    TForm *form = nullptr;
    TGameImageLib *library = nullptr;
    TGameScreen *screen = nullptr;
};
