// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/display/FontLocator.h"

#include "platform/FontLookup.h"

#include <algorithm>
#include <cctype>

namespace {
std::string Lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char may hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The Liberation family standing in for a Windows face name.
std::string Twin(const std::string &family) {
    const std::string name = Lower(family);
    if (name == "times new roman" || name == "times" || name == "serif")
        return "Liberation Serif";
    if (name == "courier new" || name == "courier" || name == "monospace")
        return "Liberation Mono";
    if (name == "arial" || name == "ms sans serif" || name == "helvetica" || name == "sans")
        return "Liberation Sans";
    // An unlisted name goes on in its own spelling, not in lower case.
    return family;
}
} // namespace

std::string LocateFont(const std::string &family, bool bold, bool italic) {
    return platform::FindFontFile(Twin(family), bold, italic);
}

void LocateFontSoon(const std::string &family, bool bold, bool italic) {
    platform::FindFontFileSoon(Twin(family), bold, italic);
}
