#pragma once
// A form with a display and an image library on SDL's dummy video driver, set up at once, with
// a clock whose waits pass at once.
#include "assets/GameImageLib.h"
#include "framework/Application.h"
#include "framework/Clock.h"
#include "framework/Form.h"
#include "game/SyntheticLibrary.h"
#include "pack/display/GameScreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

class DisplayFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SetClock(&clock);
        app = std::make_unique<TApplication>();
        app->Initialize();
        app->ErrorBox = [](const std::string &, const std::string &) {};
        form = new TForm(app.get());
        library = new TGameImageLib(form);
        synthetic::Fill(library->Images());
        screen = new TGameScreen(form);
        screen->ImageLibrary = library;
        screen->ShowMouse = false;
        screen->Initialize();
    }
    void TearDown() override {
        app.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
        SetClock(nullptr);
    }
    uint8_t *Back() { return screen->BackBuffer()->Bits(); }

    TManualClock clock;
    std::unique_ptr<TApplication> app;
    TForm *form = nullptr;
    TGameImageLib *library = nullptr;
    TGameScreen *screen = nullptr;
};
