// SPDX-License-Identifier: GPL-2.0-or-later
// A pad's inputs come out of the event door as whatever the table handed over says they stand
// for, and nothing else: through SDL's virtual joystick, with no window (a mouse button a pad
// stands for is pressed where the pointer is, (0, 0) without one).
#include "platform/Gamepad.h"
#include "platform/Events.h"
#include "platform/TestHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using platform::TPadInput;
using platform::TPadMeaning;
using platform::test_hooks::TPadButton;

std::string Describe(const platform::TEvent &event) {
    switch (event.Kind) {
    case platform::TEventKind::MouseDown:
        return "down " + std::to_string(event.Button);
    case platform::TEventKind::MouseUp:
        return "up " + std::to_string(event.Button);
    case platform::TEventKind::Key:
        return event.Key == platform::TKey::Enter    ? "Enter"
               : event.Key == platform::TKey::Escape ? "Esc"
                                                     : "another key";
    default:
        return "another event";
    }
}

class PadMeanings : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::StartEvents(error)) << error;
    }
    void TearDown() override {
        platform::test_hooks::UnplugVirtualPad();
        platform::SetPadMeanings({});
        platform::StopEvents();
    }
    // Every event that waits, until a look finds none: each look takes in what the pads did.
    std::string Events() {
        std::string seen;
        platform::TEvent event;
        while (platform::PollEvent(event))
            seen += (seen.empty() ? "" : ", ") + Describe(event);
        return seen;
    }
};

// One thing done to the pad: a button down or up, or the pad pulled out.
struct TTouch {
    TPadButton Button;
    bool Down;
    bool Unplug = false;
};

TEST_F(PadMeanings, EachInputGivesWhatTheTableSaysAndNothingElse) {
    platform::TPadMeanings table;
    table[TPadInput::A] = TPadMeaning::MouseButtonOf(1);
    table[TPadInput::B] = TPadMeaning::MouseButtonOf(3);
    table[TPadInput::Start] = TPadMeaning::KeyOf(platform::TKey::Enter);
    const struct {
        const char *Name;
        platform::TPadMeanings Meanings;
        std::vector<TTouch> Touches;
        const char *Want;
    } cases[] = {
        {"a mouse button, pressed and let go",
         table,
         {{TPadButton::A, true}, {TPadButton::A, false}},
         "down 1, up 1"},
        {"another input, another button",
         table,
         {{TPadButton::B, true}, {TPadButton::B, false}},
         "down 3, up 3"},
        {"a key is pressed, never let go",
         table,
         {{TPadButton::Start, true}, {TPadButton::Start, false}},
         "Enter"},
        {"an input the table leaves out",
         table,
         {{TPadButton::Back, true}, {TPadButton::Back, false}},
         ""},
        // The pad pulled out lets go of both buttons it held (SDL may release them first, or
        // only tell of the removal): neither is left down for good.
        {"two buttons held as the pad goes",
         table,
         {{TPadButton::A, true}, {TPadButton::B, true}, {TPadButton::A, false, true}},
         "down 1, down 3, up 1, up 3"},
        {"no table handed over", {}, {{TPadButton::A, true}, {TPadButton::Start, true}}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        platform::SetPadMeanings(c.Meanings);
        ASSERT_TRUE(platform::test_hooks::PlugVirtualPad());
        Events();
        std::string seen;
        for (const TTouch &touch : c.Touches) {
            if (touch.Unplug)
                platform::test_hooks::UnplugVirtualPad();
            else
                platform::test_hooks::SetVirtualPadButton(touch.Button, touch.Down);
            const std::string now = Events();
            if (!now.empty())
                seen += (seen.empty() ? "" : ", ") + now;
        }
        EXPECT_EQ(seen, c.Want);
        platform::test_hooks::UnplugVirtualPad();
        Events();
    }
}
} // namespace
