// What the form makes of the window system's input: typed characters, clicks, the quit request.
#include "framework/Application.h"
#include "framework/Clock.h"
#include "framework/Form.h"
#include "framework/FormDescription.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
struct TInputForm : TForm {
    using TForm::TForm;
    std::string ClassName() const override { return "TInputForm"; }
};
const uint8_t Description[] = {'V', 'F', 'D', '1', 10,  'T', 'I', 'n', 'p', 'u',
                               't', 'F', 'o', 'r', 'm', 1,   'F', 0,   0};

class AppInput : public ::testing::Test {
  protected:
    void SetUp() override {
        SetClock(&clock);
        app = std::make_unique<TApplication>();
        app->Initialize();
        RegisterFormResource("TInputForm", Description, sizeof Description);
        app->CreateForm(form);
        ASSERT_NE(form, nullptr);
        form->OnKeyPress = [this](TComponent *, char &key) {
            keys.push_back(static_cast<uint8_t>(key));
        };
        form->OnClick = [this](TComponent *) { ++clicks; };
    }
    void TearDown() override {
        app.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
        SetClock(nullptr);
    }
    void Drain() {
        while (app->ProcessMessage()) {
        }
    }
    void PushKey(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
    void PushText(const char *utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    void PushButton(Uint32 type, Uint8 button, Uint8 count) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.clicks = count;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }

    TManualClock clock;
    std::unique_ptr<TApplication> app;
    TInputForm *form = nullptr;
    std::vector<uint8_t> keys;
    int clicks = 0;
};

TEST_F(AppInput, KeysArriveAsTheCharactersTyped) {
    PushKey(SDLK_RETURN);
    PushKey(SDLK_KP_ENTER);
    PushKey(SDLK_ESCAPE);
    PushText("q");
    PushText("Q");
    PushText("\xC3\xA4"); // a-umlaut: 228 in the game's character set
    PushKey(SDLK_q);      // the key itself types nothing: its text input does
    PushKey(SDLK_LSHIFT);
    Drain();
    EXPECT_EQ(keys, (std::vector<uint8_t>{13, 13, 27, 113, 81, 228}));
}

TEST_F(AppInput, ClickIsALeftReleaseAfterAPressButNotTheSecondPressOfADoubleClick) {
    struct Case {
        const char *what;
        std::vector<std::pair<Uint32, std::pair<Uint8, Uint8>>> events;
        int clicks;
    };
    const Uint32 down = SDL_MOUSEBUTTONDOWN, up = SDL_MOUSEBUTTONUP;
    const Case cases[] = {
        {"press and release", {{down, {SDL_BUTTON_LEFT, 1}}, {up, {SDL_BUTTON_LEFT, 1}}}, 1},
        {"double click",
         {{down, {SDL_BUTTON_LEFT, 1}},
          {up, {SDL_BUTTON_LEFT, 1}},
          {down, {SDL_BUTTON_LEFT, 2}},
          {up, {SDL_BUTTON_LEFT, 2}}},
         1},
        {"triple click",
         {{down, {SDL_BUTTON_LEFT, 1}},
          {up, {SDL_BUTTON_LEFT, 1}},
          {down, {SDL_BUTTON_LEFT, 2}},
          {up, {SDL_BUTTON_LEFT, 2}},
          {down, {SDL_BUTTON_LEFT, 3}},
          {up, {SDL_BUTTON_LEFT, 3}}},
         2},
        {"release without a press", {{up, {SDL_BUTTON_LEFT, 1}}}, 0},
        {"right button", {{down, {SDL_BUTTON_RIGHT, 1}}, {up, {SDL_BUTTON_RIGHT, 1}}}, 0},
    };
    for (const Case &c : cases) {
        clicks = 0;
        for (const auto &[type, button] : c.events)
            PushButton(type, button.first, button.second);
        Drain();
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(AppInput, AQuitRequestClosesTheMainFormThroughOnCloseAndEndsTheLoop) {
    int closes = 0;
    form->OnClose = [&](TComponent *, TCloseAction &) {
        ++closes;
        app->Minimize();
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    app->Run(); // returns once the close has terminated the application
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(app->Minimized());
    EXPECT_TRUE(app->Terminated());
}

TEST_F(AppInput, OnCloseCanRefuseTheClose) {
    form->OnClose = [](TComponent *, TCloseAction &action) { action = TCloseAction::caNone; };
    form->Close();
    EXPECT_FALSE(app->Terminated());
}
} // namespace
