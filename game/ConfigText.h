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

// What the file holds; an empty value was not there (or could not be read). Each field has its
// row in SettingKeys below, which is all the file knows of it.
struct TStoredSettings {
    std::optional<bool> Fullscreen;
    std::optional<int32_t> WindowWidth;
    std::optional<int32_t> WindowHeight;
    std::optional<bool> IntegerScale;
    std::optional<bool> Sound;
    std::optional<bool> Music;
    std::optional<int32_t> MusicVolume;
    std::optional<int32_t> SoundVolume;

    bool operator==(const TStoredSettings &) const = default;
};

// The largest window side the file may name.
inline constexpr int32_t MaxWindowSide = 16384;

// What a key's value is: yes or no, a whole number in a range, or a size (two whole numbers,
// "1280x960", each side in the range).
enum class TSettingType { YesNo, Number, Size };

// One key of the file: its name, the field (or, for a size, the two fields) it fills, what it
// may hold, its value when the file does not say, and its line in a new file's header.
struct TSettingKey {
    std::string_view Name;
    TSettingType Type = TSettingType::YesNo;
    std::optional<bool> TStoredSettings::*Flag = nullptr;      // YesNo
    std::optional<int32_t> TStoredSettings::*First = nullptr;  // Number; a size's width
    std::optional<int32_t> TStoredSettings::*Second = nullptr; // a size's height
    int32_t Lowest = 0;
    int32_t Highest = 0;
    bool FlagDefault = false;  // YesNo
    int32_t NumberDefault = 0; // Number; a size has none: the window is fitted to the desktop
    std::string_view Comment;
};

constexpr TSettingKey YesNoKey(std::string_view name, std::optional<bool> TStoredSettings::*field,
                               bool byDefault, std::string_view comment) {
    TSettingKey key;
    key.Name = name;
    key.Type = TSettingType::YesNo;
    key.Flag = field;
    key.FlagDefault = byDefault;
    key.Comment = comment;
    return key;
}

constexpr TSettingKey NumberKey(std::string_view name,
                                std::optional<int32_t> TStoredSettings::*field, int32_t lowest,
                                int32_t highest, int32_t byDefault, std::string_view comment) {
    TSettingKey key;
    key.Name = name;
    key.Type = TSettingType::Number;
    key.First = field;
    key.Lowest = lowest;
    key.Highest = highest;
    key.NumberDefault = byDefault;
    key.Comment = comment;
    return key;
}

constexpr TSettingKey SizeKey(std::string_view name, std::optional<int32_t> TStoredSettings::*width,
                              std::optional<int32_t> TStoredSettings::*height, int32_t lowest,
                              int32_t highest, std::string_view comment) {
    TSettingKey key;
    key.Name = name;
    key.Type = TSettingType::Size;
    key.First = width;
    key.Second = height;
    key.Lowest = lowest;
    key.Highest = highest;
    key.Comment = comment;
    return key;
}

// Every key, in the order a new file lists them. Reading, writing, merging and a new file's
// header are all made from this table: a new setting is a field above and its row here.
inline constexpr TSettingKey SettingKeys[] = {
    YesNoKey("fullscreen", &TStoredSettings::Fullscreen, true, "the whole screen, or a window"),
    SizeKey("window-size", &TStoredSettings::WindowWidth, &TStoredSettings::WindowHeight, 1,
            MaxWindowSide, "the window's size in pixels"),
    YesNoKey("integer-scale", &TStoredSettings::IntegerScale, false,
             "whole multiples of the picture only"),
    YesNoKey("sound", &TStoredSettings::Sound, true, "the sound effects"),
    YesNoKey("music", &TStoredSettings::Music, true, "the music"),
    NumberKey("music-volume", &TStoredSettings::MusicVolume, 0, platform::audio::FullVolume,
              platform::audio::FullVolume, "how loud the music is (100 as made, 0 silent)"),
    NumberKey("sound-volume", &TStoredSettings::SoundVolume, 0, platform::audio::FullVolume,
              platform::audio::FullVolume, "how loud the sound effects are"),
};

// Every value that changes holds, put over into.
void MergeSettings(TStoredSettings &into, const TStoredSettings &changes);

// The keys whose values differ between wanted and now, each whole (a size's two sides together)
// as wanted has them; the rest empty.
TStoredSettings ChangedSettings(const TStoredSettings &wanted, const TStoredSettings &now);

// What the file says, every key it does not fill with its default (a size stays empty).
TStoredSettings WithDefaults(TStoredSettings values);

// A line that could not be read: its number (from 1) and why.
struct TConfigFault {
    int32_t Line = 0;
    std::string Reason;
};

struct TConfigRead {
    TStoredSettings Values;
    std::vector<TConfigFault> Faults;
};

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
