// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The system's standard error box: a title, a text and an OK button.
#include <string>

namespace platform {
// Returns once the player has closed the box, or at once where no box can show (no desktop).
void ShowErrorBox(const std::string &title, const std::string &text);
} // namespace platform
