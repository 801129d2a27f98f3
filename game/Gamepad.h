// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What a gamepad means to this game: its left stick aims the sword, A or the right trigger
// strike (a left click where the sword is), Start is Enter, B and Back are Esc. The form hands
// these to the platform as it loads, and the platform gives a pad's play out as a mouse's and a
// keyboard's, so that a demo keeps it as such.
#include "platform/Gamepad.h"

platform::TPadMeanings GamePadMeanings();
