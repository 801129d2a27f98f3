// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Drawing that the round's sequences share with the frame.
class TGameScreen;

// The first picture of a round into the back buffer: the landscape at its start and its trees,
// without figure or crosshair.
void DrawFirstPicture(TGameScreen &screen);
