// SPDX-License-Identifier: GPL-2.0-or-later
// Any text as the player's settings file: reading gives values the game can use and faults of
// one line each, with the number of a line the text has; and what the game then writes into
// that text reads back as what it set, every other value as it was, and every line that does not
// name a key it set stays byte for byte (a line it cannot read too). The first byte chooses what
// is set (as Alt+Enter, the window's size and the volume keys set it), the rest is the file.
#include "fuzz_check.h"

#include "game/ConfigText.h"
#include "platform/Audio.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {
bool OneLine(const std::string &reason) {
    return !reason.empty() && std::none_of(reason.begin(), reason.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

// The text's lines, each with its line end.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end == std::string_view::npos ? text.size() : end + 1));
        text.remove_prefix(lines.back().size());
    }
    return lines;
}

bool Names(std::string_view line, std::string_view key) {
    std::string lower(line);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(key) != std::string::npos;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);

    const TConfigRead read = ReadConfig(text);
    const int64_t lines =
        std::count(text.begin(), text.end(), '\n') + (text.empty() || text.back() == '\n' ? 0 : 1);
    for (const TConfigFault &fault : read.Faults) {
        Require(fault.Line >= 1 && fault.Line <= lines, "a fault names a line the text lacks");
        Require(OneLine(fault.Reason), "a fault's reason is not one printable line");
    }
    const TStoredSettings &v = read.Values;
    Require(v.WindowWidth.has_value() == v.WindowHeight.has_value(), "half a window size");
    Require(!v.WindowWidth || (*v.WindowWidth >= 1 && *v.WindowWidth <= MaxWindowSide &&
                               *v.WindowHeight >= 1 && *v.WindowHeight <= MaxWindowSide),
            "a window side out of range");
    for (const std::optional<int32_t> &volume : {v.MusicVolume, v.SoundVolume})
        Require(!volume || (*volume >= 0 && *volume <= platform::audio::FullVolume),
                "a volume out of range");

    TStoredSettings set;
    if (choice & 1)
        set.Fullscreen = (choice & 2) != 0;
    if (choice & 4) {
        set.WindowWidth = 640 + (choice >> 4);
        set.WindowHeight = 480 + (choice >> 5);
    }
    if (choice & 8)
        set.IntegerScale = (choice & 2) != 0;
    // As the volume keys set them.
    if (choice & 16)
        set.MusicVolume = choice % (platform::audio::FullVolume + 1);
    if (choice & 64)
        set.SoundVolume = (choice * 7) % (platform::audio::FullVolume + 1);
    const std::string written = WriteConfig(text, set);
    const TConfigRead again = ReadConfig(written);
    TStoredSettings expected = read.Values;
    MergeSettings(expected, set);
    Require(again.Values == expected,
            "the written file does not read back as what was set over what was there");
    Require(again.Faults.size() <= read.Faults.size(), "writing made a line unreadable");

    // A text of blanks only becomes a new file; any other keeps every line of the keys not set.
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return 0;
    std::vector<std::string_view> keys;
    if (set.Fullscreen)
        keys.push_back("fullscreen");
    if (set.WindowWidth)
        keys.push_back("window-size");
    if (set.IntegerScale)
        keys.push_back("integer-scale");
    if (set.MusicVolume)
        keys.push_back("music-volume");
    if (set.SoundVolume)
        keys.push_back("sound-volume");
    const std::vector<std::string_view> before = Lines(text), after = Lines(written);
    Require(after.size() >= before.size(), "writing lost a line");
    for (size_t i = 0; i < before.size(); ++i) {
        const bool ofAKeySet = std::any_of(
            keys.begin(), keys.end(), [&](std::string_view key) { return Names(before[i], key); });
        // The last line gains its end when a key is added after it.
        const bool lastWithoutEnd = i + 1 == before.size() && before[i].back() != '\n';
        if (!ofAKeySet && !lastWithoutEnd)
            Require(after[i] == before[i], "writing changed a line of a key it did not set");
    }
    return 0;
}
