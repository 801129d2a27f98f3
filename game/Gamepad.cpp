// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/Gamepad.h"

#include "game/Playfield.h"
#include "platform/Events.h"

namespace {
// A stick pushed all the way crosses the screen's width in half a second; a small push moves a
// pixel or two a frame, so that the sword can rest on a head.
constexpr double SweepsPerSecond = 2;
} // namespace

platform::TPadMeanings GamePadMeanings() {
    using platform::TPadInput;
    using platform::TPadMeaning;
    platform::TPadMeanings meanings;
    meanings[TPadInput::A] = TPadMeaning::MouseButtonOf(1);
    meanings[TPadInput::RightTrigger] = TPadMeaning::MouseButtonOf(1);
    meanings[TPadInput::Start] = TPadMeaning::KeyOf(platform::TKey::Enter);
    meanings[TPadInput::B] = TPadMeaning::KeyOf(platform::TKey::Escape);
    meanings[TPadInput::Back] = TPadMeaning::KeyOf(platform::TKey::Escape);
    meanings.StickFullSpeed = SweepsPerSecond * ScreenWidth;
    return meanings;
}
