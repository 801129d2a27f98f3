// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// vorlan.conf as text: plain "key = value" lines, "#" starting a comment. Reading gives the
// values it could read and the lines it could not; writing sets values in the player's own text,
// keeping their comments, their order and any line this version does not know.
#include "platform/Audio.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the file holds; an empty value was not there (or could not be read).
struct TStoredSettings {
    std::optional<bool> Fullscreen;     // fullscreen = yes | no
    std::optional<int32_t> WindowWidth; // window-size = 1280x960
    std::optional<int32_t> WindowHeight;
    std::optional<bool> IntegerScale;   // integer-scale = yes | no
    std::optional<bool> Sound;          // sound = yes | no
    std::optional<bool> Music;          // music = yes | no
    std::optional<int32_t> MusicVolume; // music-volume = 0 .. 100
    std::optional<int32_t> SoundVolume; // sound-volume = 0 .. 100

    bool operator==(const TStoredSettings &) const = default;
};

// Every value that changes holds, put over into.
void MergeSettings(TStoredSettings &into, const TStoredSettings &changes);

// A line that could not be read: its number (from 1) and why.
struct TConfigFault {
    int32_t Line = 0;
    std::string Reason;
};

struct TConfigRead {
    TStoredSettings Values;
    std::vector<TConfigFault> Faults;
};

// The largest window side the file may name.
inline constexpr int32_t MaxWindowSide = 16384;

// A volume as the file or the command line gives it: a whole number from 0 to the output's
// full volume (platform::audio::FullVolume), the sounds as they were made.
std::optional<int32_t> ReadVolume(std::string_view text);

// Reads the text: a later line of the same key wins; a line with an unknown key, a bad value
// or no "=" is a fault and changes nothing.
TConfigRead ReadConfig(std::string_view text);

// The text with every value that values holds set: on the line of its key where there is one
// (the first line that names it, the rest of the line's comment kept), else added at the end.
// An empty text becomes a new file with a header that explains the keys.
std::string WriteConfig(std::string_view text, const TStoredSettings &values);
