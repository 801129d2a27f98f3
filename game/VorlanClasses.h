// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The classes the game form's stored description names, with their settings.

// Registers them once; the form calls it before it reads its description.
void RegisterVorlanClasses();
