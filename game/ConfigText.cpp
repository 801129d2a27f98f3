// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/ConfigText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <system_error>
#include <utility>

namespace {
// What a new file starts with, for a player who opens it: these lines, and a line for each key
// between them (Header).
constexpr std::string_view HeaderStart =
    "# Vorlan's settings, kept between runs. One \"key = value\" a line; \"#\" starts a comment.\n"
    "# An option on the command line wins for its run; --window and --fullscreen are also\n"
    "# written here, as is Alt+Enter's last choice.\n";
constexpr std::string_view HeaderEnd =
    "# The keys 9 and 0 turn the music down and up, - and + the sounds; each is kept here.\n"
    "# Nothing here for the rest: F12 keeps a screenshot in the pictures folder's Vorlan/, and a\n"
    "# gamepad plays as it is plugged in (its left stick aims, A strikes).\n";

// The result is a view into s, not a copy, so it lasts only as long as the text behind it. The
// cast to unsigned char is needed because isspace is undefined for negative char values.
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

// Case does not matter. Any other word, the empty one too, gives nullopt, so that the caller can
// tell a bad value from a plain "no".
std::optional<bool> ReadBoolean(std::string_view value) {
    const std::string v = Lower(value);
    if (v == "yes" || v == "true" || v == "on" || v == "1")
        return true;
    if (v == "no" || v == "false" || v == "off" || v == "0")
        return false;
    return std::nullopt;
}

// The whole of digits must be the number: "80%" stops at "%" and gives nothing. from_chars takes
// no leading space or "+" and reports overflow as an error; "-5" does parse, and is then held
// against lowest.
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
    // Tells "sound =", a key with an empty value, from "sound" alone, which is no setting at all.
    bool HasEquals = false;
};
TSplitLine Split(std::string_view line) {
    TSplitLine split;
    // The comment is cut before "=" is looked for, so "# sound = yes" comes out with no key and no
    // equals sign.
    line = line.substr(0, line.find('#'));
    const size_t equals = line.find('=');
    split.HasEquals = equals != std::string_view::npos;
    // Without "=" the position is npos and substr gives the whole line, so Key then holds all its
    // text. Only the first "=" splits: "a=b=c" gives "a" and "b=c".
    split.Key = Trim(line.substr(0, equals));
    if (split.HasEquals)
        split.Value = Trim(line.substr(equals + 1));
    return split;
}

// What a key's value may be, as a new file's header shows it: "yes | no", "0 .. 100".
std::string Form(const TSettingKey &key) {
    switch (key.Type) {
    case TSettingType::YesNo:
        return "yes | no";
    case TSettingType::Number:
        return std::to_string(key.Lowest) + " .. " + std::to_string(key.Highest);
    case TSettingType::Size:
        break;
    }
    return "WIDTHxHEIGHT";
}

// The key of that name; nullptr for none.
const TSettingKey *KeyNamed(std::string_view name) {
    for (const TSettingKey &key : SettingKeys)
        if (key.Name == name)
            return &key;
    return nullptr;
}

// Reads one key's value into values; the reason it cannot, or "" when done.
std::string ReadValue(const std::string &name, std::string_view value, TStoredSettings &values) {
    const TSettingKey *key = KeyNamed(name);
    if (!key)
        return "unknown key " + Quote(name);
    switch (key->Type) {
    case TSettingType::YesNo: {
        const std::optional<bool> b = ReadBoolean(value);
        if (!b)
            return Quote(value) + " is not yes or no for " + name;
        values.*key->Flag = b;
        return "";
    }
    case TSettingType::Number: {
        const std::optional<int32_t> n = ReadNumber(Trim(value), key->Lowest, key->Highest);
        if (!n)
            return Quote(value) + " is not a whole number from " + std::to_string(key->Lowest) +
                   " to " + std::to_string(key->Highest) + " for " + name;
        values.*key->First = n;
        return "";
    }
    case TSettingType::Size:
        break;
    }
    const std::string v = Lower(value);
    const size_t x = v.find('x');
    const auto side = [&](std::string_view digits) {
        return x == std::string::npos ? std::nullopt
                                      : ReadNumber(Trim(digits), key->Lowest, key->Highest);
    };
    const std::optional<int32_t> w = side(std::string_view(v).substr(0, x));
    const std::optional<int32_t> h =
        side(x == std::string::npos ? std::string_view() : std::string_view(v).substr(x + 1));
    if (!w || !h)
        return Quote(value) + " is not a size like 1280x960 (each side " +
               std::to_string(key->Lowest) + " to " + std::to_string(key->Highest) + ") for " +
               name;
    values.*key->First = w;
    values.*key->Second = h;
    return "";
}

// Calls each(line, number) for every line of the text (without its line end).
template <typename Each> void ForEachLine(std::string_view text, Each each) {
    int32_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Dropping the "\r" gives a file with "\r\n" line ends the same lines as one with "\n".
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

// The key's value as the file writes it; "" when values hold none (a size: not both sides).
std::string ValueText(const TSettingKey &key, const TStoredSettings &values) {
    switch (key.Type) {
    case TSettingType::YesNo: {
        const std::optional<bool> &b = values.*key.Flag;
        return b ? YesNo(*b) : "";
    }
    case TSettingType::Number: {
        const std::optional<int32_t> &n = values.*key.First;
        return n ? std::to_string(*n) : "";
    }
    case TSettingType::Size:
        break;
    }
    const std::optional<int32_t> &w = values.*key.First;
    const std::optional<int32_t> &h = values.*key.Second;
    return w && h ? std::to_string(*w) + "x" + std::to_string(*h) : "";
}

// A new file's header: its first lines, one line for each key (its name, its form, its
// comment, in columns as wide as the widest), its last lines.
std::string Header() {
    size_t nameWidth = 0;
    size_t formWidth = 0;
    for (const TSettingKey &key : SettingKeys) {
        nameWidth = std::max(nameWidth, key.Name.size());
        formWidth = std::max(formWidth, Form(key).size());
    }
    std::string header(HeaderStart);
    for (const TSettingKey &key : SettingKeys) {
        std::string name(key.Name);
        std::string form = Form(key);
        name.resize(nameWidth, ' ');
        form.resize(formWidth, ' ');
        header += "#   " + name + " = " + form + " " + std::string(key.Comment) + "\n";
    }
    return header += HeaderEnd;
}

// Whether the two hold the same for the key (a size: both sides).
bool SameFor(const TSettingKey &key, const TStoredSettings &a, const TStoredSettings &b) {
    if (key.Type == TSettingType::YesNo)
        return a.*key.Flag == b.*key.Flag;
    return a.*key.First == b.*key.First && (!key.Second || a.*key.Second == b.*key.Second);
}

// Puts the key's value (a size: both sides) from from into to.
void CopyKey(const TSettingKey &key, TStoredSettings &to, const TStoredSettings &from) {
    if (key.Type == TSettingType::YesNo) {
        to.*key.Flag = from.*key.Flag;
        return;
    }
    to.*key.First = from.*key.First;
    if (key.Second)
        to.*key.Second = from.*key.Second;
}

// TStoredSettings takes as many std::nullopt as it has fields, and one more does not compile.
template <size_t... I> constexpr bool TakesThatManyFields(std::index_sequence<I...>) {
    // clang-format 14 and 19 lay a requires-expression out in two ways: as written here.
    // clang-format off
    return requires { TStoredSettings{((void)I, std::nullopt)...}; };
    // clang-format on
}
template <size_t Count = 0> constexpr size_t StoredFieldCount() {
    if constexpr (TakesThatManyFields(std::make_index_sequence<Count + 1>{}))
        return StoredFieldCount<Count + 1>();
    else
        return Count;
}
constexpr size_t FieldsOfTheTable() {
    size_t fields = 0;
    for (const TSettingKey &key : SettingKeys)
        fields += key.Type == TSettingType::Size ? 2 : 1;
    return fields;
}
// A field the table does not name would be read, written and merged by nothing.
static_assert(StoredFieldCount() == FieldsOfTheTable(), "a field of TStoredSettings has no key");
} // namespace

std::optional<int32_t> ReadVolume(std::string_view text) {
    return ReadNumber(Trim(text), 0, platform::audio::FullVolume);
}

TConfigRead ReadConfig(std::string_view text) {
    TConfigRead read;
    ForEachLine(text, [&](std::string_view line, int32_t number) {
        const TSplitLine split = Split(line);
        // Both tests are needed: a line with "=" but no key is not blank, and goes on to be
        // reported as an unknown key.
        if (split.Key.empty() && !split.HasEquals)
            return; // blank or a comment
        if (!split.HasEquals) {
            read.Faults.push_back({number, "not a \"key = value\" line: " + Quote(Trim(line))});
            return;
        }
        // A bad value leaves what an earlier line gave.
        TStoredSettings values = read.Values;
        // ReadValue works on the copy, and the copy replaces read.Values only when no reason came
        // back.
        const std::string reason = ReadValue(Lower(split.Key), split.Value, values);
        if (reason.empty())
            read.Values = values;
        else
            read.Faults.push_back({number, reason});
    });
    return read;
}

std::string WriteConfig(std::string_view text, const TStoredSettings &values) {
    std::vector<std::pair<std::string_view, std::string>> keys;
    for (const TSettingKey &key : SettingKeys)
        keys.emplace_back(key.Name, ValueText(key, values));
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
            added += std::string(key) + " = " + value + newEnd;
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
        return Header() + added;
    std::string result;
    for (const std::string &line : out)
        result += line;
    return result + added;
}

void MergeSettings(TStoredSettings &into, const TStoredSettings &changes) {
    for (const TSettingKey &key : SettingKeys) {
        if (key.Type == TSettingType::YesNo) {
            if (changes.*key.Flag)
                into.*key.Flag = changes.*key.Flag;
            continue;
        }
        if (changes.*key.First)
            into.*key.First = changes.*key.First;
        if (key.Second && changes.*key.Second)
            into.*key.Second = changes.*key.Second;
    }
}

TStoredSettings ChangedSettings(const TStoredSettings &wanted, const TStoredSettings &now) {
    TStoredSettings changed;
    for (const TSettingKey &key : SettingKeys)
        if (!SameFor(key, wanted, now))
            CopyKey(key, changed, wanted);
    return changed;
}

TStoredSettings WithDefaults(TStoredSettings values) {
    for (const TSettingKey &key : SettingKeys) {
        if (key.Type == TSettingType::YesNo && !(values.*key.Flag))
            values.*key.Flag = key.FlagDefault;
        else if (key.Type == TSettingType::Number && !(values.*key.First))
            values.*key.First = key.NumberDefault;
    }
    return values;
}
