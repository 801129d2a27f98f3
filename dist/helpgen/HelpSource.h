// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One program's help source: a few header lines for the manual page, then the text that
// "PROGRAM --help" prints, as it is printed. Both the program's help and its manual page are
// made from it, so the two always say the same.
//
//   name: vorlan
//   section: 6
//   manual: Games
//   summary: a small full-screen 2-D shooting game
//   see also: vorlan-lib(1), vorlan-score(1)
//   ---
//   Usage: vorlan [OPTION]...
//   ...
//
// The help text: "Usage:" lines first (further lines indented to line up with the first are
// more usages), then paragraphs of description, then sections, each a heading line ending in
// ":" at the left edge, with entries indented by two spaces ("  --music PATH  what it does")
// whose longer descriptions go on in lines indented further.
#include <string>
#include <vector>

namespace helpgen {

struct THelpSource {
    std::string Name;
    std::string Section;
    std::string Manual;
    std::string Summary;
    std::vector<std::string> SeeAlso;
    std::string Help; // the text --help prints, ending with a newline
};

// Raises std::runtime_error naming the line when a header line is missing or unknown.
THelpSource ParseHelpSource(const std::string &text);

// The manual page in man(7) form; version goes into its footer ("Vorlan 1.0.0"), date
// ("2026-12-15") beside it. The notice, one line for each line of the text, is its last section
// (COPYRIGHT).
std::string ManPage(const THelpSource &source, const std::string &version, const std::string &date,
                    const std::string &notice);

// A C++ header defining `inline constexpr const char *variable` in namespace help_text with
// the help text.
std::string HelpHeader(const THelpSource &source, const std::string &variable);

} // namespace helpgen
