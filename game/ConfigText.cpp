// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/ConfigText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <system_error>
#include <utility>

namespace {
// What a new file starts with, for a player who opens it.
constexpr std::string_view Header =
    "# Vorlan's settings, kept between runs. One \"key = value\" a line; \"#\" starts a comment.\n"
    "# An option on the command line wins for its run; --window and --fullscreen are also\n"
    "# written here, as is Alt+Enter's last choice.\n"
    "#   fullscreen    = yes | no     the whole screen, or a window\n"
    "#   window-size   = WIDTHxHEIGHT the window's size in pixels\n"
    "#   integer-scale = yes | no     whole multiples of the picture only\n"
    "#   sound         = yes | no     the sound effects\n"
    "#   music         = yes | no     the music\n"
    "#   music-volume  = 0 .. 100     how loud the music is (100 as made, 0 silent)\n"
    "#   sound-volume  = 0 .. 100     how loud the sound effects are\n"
    "# The keys 9 and 0 turn the music down and up, - and + the sounds; each is kept here.\n"
    "# Nothing here for the rest: F12 keeps a screenshot in the pictures folder's Vorlan/, and a\n"
    "# gamepad plays as it is plugged in (its left stick aims, A strikes).\n";

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A word from the file as a message may show it: in quotes, on one line, printable, short.
std::string Quote(std::string_view word) {
    constexpr size_t longest = 40;
    std::string out = "\"";
    for (size_t i = 0; i < word.size() && i < longest; ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        out.push_back(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
    }
    if (word.size() > longest)
        out += "...";
    return out + "\"";
}

std::optional<bool> ReadBoolean(std::string_view value) {
    const std::string v = Lower(value);
    if (v == "yes" || v == "true" || v == "on" || v == "1")
        return true;
    if (v == "no" || v == "false" || v == "off" || v == "0")
        return false;
    return std::nullopt;
}

std::optional<int32_t> ReadNumber(std::string_view digits, int32_t lowest, int32_t highest) {
    int32_t n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
        n < lowest || n > highest)
        return std::nullopt;
    return n;
}

// One line split into its key and value, the comment cut off; false for a line with neither.
struct TSplitLine {
    std::string_view Key;
    std::string_view Value;
    bool HasEquals = false;
};
TSplitLine Split(std::string_view line) {
    TSplitLine split;
    line = line.substr(0, line.find('#'));
    const size_t equals = line.find('=');
    split.HasEquals = equals != std::string_view::npos;
    split.Key = Trim(line.substr(0, equals));
    if (split.HasEquals)
        split.Value = Trim(line.substr(equals + 1));
    return split;
}

// Reads one key's value into values; the reason it cannot, or "" when done.
std::string ReadValue(const std::string &key, std::string_view value, TStoredSettings &values) {
    const auto boolean = [&](std::optional<bool> &into) -> std::string {
        const std::optional<bool> b = ReadBoolean(value);
        if (!b)
            return Quote(value) + " is not yes or no for " + key;
        into = b;
        return "";
    };
    if (key == "fullscreen")
        return boolean(values.Fullscreen);
    if (key == "integer-scale")
        return boolean(values.IntegerScale);
    if (key == "sound")
        return boolean(values.Sound);
    if (key == "music")
        return boolean(values.Music);
    const auto volume = [&](std::optional<int32_t> &into) -> std::string {
        const std::optional<int32_t> v = ReadVolume(value);
        if (!v)
            return Quote(value) + " is not a whole number from 0 to " +
                   std::to_string(platform::audio::FullVolume) + " for " + key;
        into = v;
        return "";
    };
    if (key == "music-volume")
        return volume(values.MusicVolume);
    if (key == "sound-volume")
        return volume(values.SoundVolume);
    if (key == "window-size") {
        const std::string v = Lower(value);
        const size_t x = v.find('x');
        const std::optional<int32_t> w =
            x == std::string::npos
                ? std::nullopt
                : ReadNumber(Trim(std::string_view(v).substr(0, x)), 1, MaxWindowSide);
        const std::optional<int32_t> h =
            x == std::string::npos
                ? std::nullopt
                : ReadNumber(Trim(std::string_view(v).substr(x + 1)), 1, MaxWindowSide);
        if (!w || !h)
            return Quote(value) + " is not a size like 1280x960 (each side 1 to " +
                   std::to_string(MaxWindowSide) + ") for window-size";
        values.WindowWidth = w;
        values.WindowHeight = h;
        return "";
    }
    return "unknown key " + Quote(key);
}

// Calls each(line, number) for every line of the text (without its line end).
template <typename Each> void ForEachLine(std::string_view text, Each each) {
    int32_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        each(line, ++number);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

std::string YesNo(bool b) {
    return b ? "yes" : "no";
}

// The keys in the order a new file lists them, with their values as text ("" : not held).
std::vector<std::pair<std::string, std::string>> KeyTexts(const TStoredSettings &v) {
    std::vector<std::pair<std::string, std::string>> keys;
    const auto add = [&](const char *key, const std::optional<bool> &b) {
        keys.emplace_back(key, b ? YesNo(*b) : "");
    };
    add("fullscreen", v.Fullscreen);
    keys.emplace_back("window-size",
                      v.WindowWidth && v.WindowHeight
                          ? std::to_string(*v.WindowWidth) + "x" + std::to_string(*v.WindowHeight)
                          : "");
    add("integer-scale", v.IntegerScale);
    add("sound", v.Sound);
    add("music", v.Music);
    const auto number = [&](const char *key, const std::optional<int32_t> &n) {
        keys.emplace_back(key, n ? std::to_string(*n) : "");
    };
    number("music-volume", v.MusicVolume);
    number("sound-volume", v.SoundVolume);
    return keys;
}
} // namespace

std::optional<int32_t> ReadVolume(std::string_view text) {
    return ReadNumber(Trim(text), 0, platform::audio::FullVolume);
}

TConfigRead ReadConfig(std::string_view text) {
    TConfigRead read;
    ForEachLine(text, [&](std::string_view line, int32_t number) {
        const TSplitLine split = Split(line);
        if (split.Key.empty() && !split.HasEquals)
            return; // blank or a comment
        if (!split.HasEquals) {
            read.Faults.push_back({number, "not a \"key = value\" line: " + Quote(Trim(line))});
            return;
        }
        // A bad value leaves what an earlier line gave.
        TStoredSettings values = read.Values;
        const std::string reason = ReadValue(Lower(split.Key), split.Value, values);
        if (reason.empty())
            read.Values = values;
        else
            read.Faults.push_back({number, reason});
    });
    return read;
}

std::string WriteConfig(std::string_view text, const TStoredSettings &values) {
    const auto keys = KeyTexts(values);
    std::vector<std::string_view> lines;
    ForEachLine(text, [&](std::string_view line, int32_t) { lines.push_back(line); });
    // The value goes on the last line of its key: that is the one reading keeps.
    std::vector<int64_t> lineOf(keys.size(), -1);
    for (size_t i = 0; i < lines.size(); ++i) {
        const TSplitLine split = Split(lines[i]);
        for (size_t k = 0; k < keys.size(); ++k)
            if (split.HasEquals && Lower(split.Key) == keys[k].first)
                lineOf[k] = static_cast<int64_t>(i);
    }
    // Each line keeps its own end: a file written on another system keeps its CR LF.
    const auto lineEnd = [&](std::string_view line) {
        const size_t after = static_cast<size_t>(line.data() - text.data()) + line.size();
        return after < text.size() && text[after] == '\r' ? "\r\n" : "\n";
    };
    std::vector<std::string> out;
    for (const std::string_view line : lines)
        out.push_back(std::string(line) + lineEnd(line));
    const std::string newEnd = lines.empty() ? "\n" : lineEnd(lines.back());
    std::string added;
    for (size_t k = 0; k < keys.size(); ++k) {
        const auto &[key, value] = keys[k];
        if (value.empty())
            continue;
        if (lineOf[k] < 0) {
            added += key + " = " + value + newEnd;
            continue;
        }
        // The key as the player wrote it, the new value, and their comment after it.
        const std::string_view line = lines[static_cast<size_t>(lineOf[k])];
        std::string replaced = std::string(Split(line).Key) + " = " + value;
        const size_t comment = line.find('#');
        if (comment != std::string_view::npos)
            replaced.append("  ").append(line.substr(comment));
        out[static_cast<size_t>(lineOf[k])] = replaced + lineEnd(line);
    }
    if (Trim(text).empty())
        return std::string(Header) + added;
    std::string result;
    for (const std::string &line : out)
        result += line;
    return result + added;
}

void MergeSettings(TStoredSettings &into, const TStoredSettings &changes) {
    const auto take = [](auto &to, const auto &from) {
        if (from)
            to = from;
    };
    take(into.Fullscreen, changes.Fullscreen);
    take(into.WindowWidth, changes.WindowWidth);
    take(into.WindowHeight, changes.WindowHeight);
    take(into.IntegerScale, changes.IntegerScale);
    take(into.Sound, changes.Sound);
    take(into.Music, changes.Music);
    take(into.MusicVolume, changes.MusicVolume);
    take(into.SoundVolume, changes.SoundVolume);
}
