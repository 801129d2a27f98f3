// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Font files on this machine. fontconfig is asked through its shared library when it is there
// (neither building nor running the program needs it); the folders of the Liberation set are
// searched by file name where it is missing or does not know the family.
#include <string>
#include <vector>

namespace platform {
// The file of the family's face with the styles: fontconfig's when it has the family; else the
// family's file in the font folders (its regular face when the styled one is missing: the
// renderer adds the style); else fontconfig's nearest face; else any Liberation face in the
// folders. "" when there is no font at all. Answers are remembered until the folders are set.
std::string FindFontFile(const std::string &family, bool bold, bool italic);

// Begins that look-up now, on a thread of its own, and returns at once: fontconfig takes a few
// tens of milliseconds to load its configuration. The next FindFontFile (or SetFontFolders)
// waits for it, and the answer is remembered as any other.
void FindFontFileSoon(const std::string &family, bool bold, bool italic);

// Waits until a look-up begun ahead is through (at once when none is running).
void FinishFontLookupAhead();

// The folders searched by file name: Debian's places of the Liberation fonts.
std::vector<std::string> DefaultFontFolders();
// Tests point the search at folders of their own (fontconfig follows FONTCONFIG_FILE, read
// afresh at every look-up). Forgets every answer given so far.
void SetFontFolders(const std::vector<std::string> &folders);
} // namespace platform
