// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Gamepads as they are: the inputs a pad has, and what the game makes of them, handed over once
// at its start. A pad is another mouse and keyboard: its inputs come out of platform::PollEvent
// as the events the game says they stand for, and its left stick moves platform::Pointer(), so
// that a demo keeps a pad's play as a mouse's and needs no pad to play back. Until the game says
// what they mean, a pad's inputs and sticks give nothing.
#include "platform/Events.h"

namespace platform {
// A pad's buttons, in the names of the usual pad's layout, and its two triggers (pulled past half
// way, let go below a quarter).
enum class TPadInput {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    Up,
    Down,
    Left,
    Right,
    LeftTrigger,
    RightTrigger,
    Count
};
inline constexpr int PadInputs = static_cast<int>(TPadInput::Count);

// What one input stands for: nothing, a mouse button pressed where the pointer is (MouseDown as
// it goes down, MouseUp as it lets go), or a key (Key as it goes down; keys are not released).
struct TPadMeaning {
    enum class TKind { Nothing, MouseButton, Key };
    TKind Kind = TKind::Nothing;
    int Button = 0; // MouseButton: 1 left, 2 middle, 3 right
    TKey Key = TKey::Other;

    static TPadMeaning MouseButtonOf(int button) {
        return {TKind::MouseButton, button, TKey::Other};
    }
    static TPadMeaning KeyOf(TKey key) { return {TKind::Key, 0, key}; }
    bool operator==(const TPadMeaning &) const = default;
};

struct TPadMeanings {
    // By input. Inputs of the same meaning, on one pad or several, make one press together: it
    // goes down with the first of them and, for a mouse button, up with the last to let go.
    TPadMeaning Of[PadInputs];
    TPadMeaning &operator[](TPadInput input) { return Of[static_cast<int>(input)]; }
    const TPadMeaning &operator[](TPadInput input) const { return Of[static_cast<int>(input)]; }
    // How fast a left stick pushed all the way moves the pointer, in picture pixels a second (0:
    // the sticks move nothing). Past the stick's dead zone the speed grows from 0 with the square
    // of the push, so that a small push moves a pixel at a time.
    double StickFullSpeed = 0;
};

// The game's meanings, in force from now on (pads already plugged in included).
void SetPadMeanings(const TPadMeanings &meanings);
} // namespace platform
