// SPDX-License-Identifier: GPL-2.0-or-later
// What the form makes of the window system's input: typed characters, clicks, the quit request.
#include "framework/Application.h"
#include "framework/Form.h"
#include "framework/FormDescription.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/TestHooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
// Adds nothing to TForm but its class name, so the tests see the plain form's own handling of
// input. The name must match the one registered in SetUp.
struct TInputForm : TForm {
    using TForm::TForm;
    std::string ClassName() const override { return "TInputForm"; }
};
// The smallest description of a form: the signature, the class name and the component name F, each
// behind its length, then a zero for no settings and a zero for no components. A longer class name
// needs the 10 changed as well.
const uint8_t Description[] = {'V', 'F', 'D', '1', 10,  'T', 'I', 'n', 'p', 'u',
                               't', 'F', 'o', 'r', 'm', 1,   'F', 0,   0};

class AppInput : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SetClock(&clock);
        app = std::make_unique<TApplication>();
        app->Initialize();
        RegisterFormResource("TInputForm", Description, sizeof Description);
        app->CreateForm(form);
        // A fatal failure here keeps the test body from running, and the lines below would
        // otherwise use a null form.
        ASSERT_NE(form, nullptr);
        form->OnKeyPress = [this](TComponent *, char &key) {
            // Plain char may be signed; the cast makes a character above 127 compare as 228 and
            // not as a negative number.
            keys.push_back(static_cast<uint8_t>(key));
        };
        form->OnClick = [this](TComponent *) { ++clicks; };
    }
    void TearDown() override {
        app.reset();
        platform::StopEvents();
        platform::SetClock(nullptr);
    }
    // Handles messages until none is left, so the checks after it see the effect of everything
    // pushed.
    void Drain() {
        while (app->ProcessMessage()) {
        }
    }
    platform::TManualClock clock;
    std::unique_ptr<TApplication> app;
    TInputForm *form = nullptr;
    std::vector<uint8_t> keys;
    int clicks = 0;
};

TEST_F(AppInput, KeysArriveAsTheCharactersTyped) {
    using platform::TKey;
    using namespace platform::test_hooks;
    PushKey(TKey::Enter);
    PushKey(TKey::Enter);
    PushKey(TKey::Escape);
    PushText("q");
    PushText("Q");
    PushText("\xC3\xA4"); // a-umlaut: 228 in the game's character set
    PushKey(TKey::Other); // a key itself types nothing: its text input does
    Drain();
    // Seven pushes give six characters, because the last key adds none.
    EXPECT_EQ(keys, (std::vector<uint8_t>{13, 13, 27, 113, 81, 228}));
}

TEST_F(AppInput, ClickIsALeftReleaseAfterAPressButNotTheSecondPressOfADoubleClick) {
    struct Case {
        const char *what;
        std::vector<std::pair<bool, std::pair<int, int>>> events; // down?, (button, count)
        int clicks;
    };
    const bool down = true, up = false;
    // Presses with a count of 1 or 3 lead to a click on release and one with a count of 2 does
    // not, so a triple click makes two. The lone release comes after cases that pressed the
    // button, so it also shows that an earlier press is not remembered.
    const Case cases[] = {
        {"press and release", {{down, {mbLeft, 1}}, {up, {mbLeft, 1}}}, 1},
        {"double click",
         {{down, {mbLeft, 1}}, {up, {mbLeft, 1}}, {down, {mbLeft, 2}}, {up, {mbLeft, 2}}},
         1},
        {"triple click",
         {{down, {mbLeft, 1}},
          {up, {mbLeft, 1}},
          {down, {mbLeft, 2}},
          {up, {mbLeft, 2}},
          {down, {mbLeft, 3}},
          {up, {mbLeft, 3}}},
         2},
        {"release without a press", {{up, {mbLeft, 1}}}, 0},
        {"right button", {{down, {mbRight, 1}}, {up, {mbRight, 1}}}, 0},
    };
    for (const Case &c : cases) {
        clicks = 0;
        for (const auto &[isDown, button] : c.events)
            platform::test_hooks::PushMouseButton(isDown, button.first, button.second);
        Drain();
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(AppInput, AQuitRequestClosesTheMainFormThroughOnCloseAndEndsTheLoop) {
    int closes = 0;
    form->OnClose = [&](TComponent *, TCloseAction &) {
        ++closes;
        // Leaves the close action as it was, so the close goes through. The flag checked below
        // proves that the handler could still act on the application.
        app->Minimize();
    };
    // Queued before Run, which returns only once the application is terminated.
    platform::test_hooks::PushQuit();
    app->Run(); // returns once the close has terminated the application
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(app->Minimized());
    EXPECT_TRUE(app->Terminated());
}

TEST_F(AppInput, OnCloseCanRefuseTheClose) {
    // Setting caNone is what stops the close; in the test above, the action left alone ends the
    // application.
    form->OnClose = [](TComponent *, TCloseAction &action) { action = TCloseAction::caNone; };
    form->Close();
    EXPECT_FALSE(app->Terminated());
}
} // namespace
