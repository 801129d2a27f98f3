// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Finds a font file for a family name. The faces the game names are served by their metric
// twins from the Liberation set: "Times New Roman" by Liberation Serif, and so on. Where the
// twin is not installed, fontconfig's nearest face stands in (for a serif bold: another serif
// bold), so the text still shows (platform/FontLookup.h).
#include <string>

// The file, or "" when there is no font at all: fontconfig has none, and the font folders hold
// no Liberation face.
std::string LocateFont(const std::string &family, bool bold, bool italic);
// Begins that look-up on a thread of its own; the next LocateFont finds it made.
void LocateFontSoon(const std::string &family, bool bold, bool italic);

namespace font_text {
// The display's set-up says this when there is no font at all (the text of every frame would
// fail otherwise).
inline constexpr const char *NoFont = "No font found for the text (install fonts-liberation2)";
} // namespace font_text
