// SPDX-License-Identifier: GPL-2.0-or-later
// The score and settings files carried from one machine to another: this program writes both
// into a folder, as the game writes them, or reads them back and checks that they say exactly
// what was given. scripts/cross-test runs it on both sides of a cross build (the foreign one
// under qemu), each reading what the other wrote, and compares the files byte for byte.
//
//   format_exchange write|read FOLDER COUNT WIDTHxHEIGHT MUSIC-VOLUME SOUND-VOLUME
//
// Every yes/no key is given the value other than its default, so a reader that fell back to the
// default is caught. One line on stdout says what was done; the status is 0 when it held, 1 when
// it did not, 2 for a wrong command line.
#include "game/ConfigText.h"
#include "game/ScoreFile.h"
#include "game/SettingsFile.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {
const char *const Usage =
    "usage: format_exchange write|read FOLDER COUNT WIDTHxHEIGHT MUSIC-VOLUME SOUND-VOLUME\n";

std::optional<int32_t> WholeNumber(std::string_view text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The values given, every key of the table filled; "" or the reason they are not whole.
std::string GivenSettings(std::string_view size, std::string_view music, std::string_view sound,
                          TStoredSettings &values) {
    const size_t x = size.find('x');
    if (x == std::string_view::npos)
        return "no WIDTHxHEIGHT: " + std::string(size);
    values.WindowWidth = WholeNumber(size.substr(0, x));
    values.WindowHeight = WholeNumber(size.substr(x + 1));
    values.MusicVolume = WholeNumber(music);
    values.SoundVolume = WholeNumber(sound);
    for (const TSettingKey &key : SettingKeys) {
        if (key.Type == TSettingType::YesNo)
            values.*key.Flag = !key.FlagDefault;
        const bool filled =
            key.Type == TSettingType::YesNo
                ? (values.*key.Flag).has_value()
                : (values.*key.First).has_value() &&
                      (key.Type != TSettingType::Size || (values.*key.Second).has_value());
        // A key added to the table must be given here too, or the files would not carry it.
        if (!filled)
            return "no value given for " + std::string(key.Name);
        const auto within = [&key](const std::optional<int32_t> &value) {
            return !value || (*value >= key.Lowest && *value <= key.Highest);
        };
        if (key.Type != TSettingType::YesNo &&
            !(within(values.*key.First) &&
              (key.Type != TSettingType::Size || within(values.*key.Second))))
            return std::string(key.Name) + " out of its range";
    }
    return "";
}

std::string Describe(const TStoredSettings &values) {
    std::string text;
    const auto number = [](const std::optional<int32_t> &value) {
        return value ? std::to_string(*value) : std::string("-");
    };
    for (const TSettingKey &key : SettingKeys) {
        text += text.empty() ? "" : " ";
        text += std::string(key.Name) + "=";
        if (key.Type == TSettingType::YesNo) {
            const std::optional<bool> &flag = values.*key.Flag;
            text += flag ? (*flag ? "yes" : "no") : "-";
        } else {
            text += number(values.*key.First);
            if (key.Type == TSettingType::Size)
                text += "x" + number(values.*key.Second);
        }
    }
    return text;
}

std::string ReadBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path.string() + ": cannot be opened");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Both files written into folder; "" or what went wrong.
std::string Write(const fs::path &folder, int32_t count, const TStoredSettings &values) {
    // New files, as a player's first round and first change make them.
    fs::remove(folder / ScoreFileName);
    fs::remove(folder / SettingsFileName);
    WriteScoreFile({(folder / ScoreFileName).string(), true}, count);
    std::string reported;
    TSettingsFile file((folder / SettingsFileName).string(), [&](const std::string &line) {
        reported += reported.empty() ? line : "; " + line;
    });
    file.Load();
    file.Remember(values);
    file.Save();
    return reported;
}

// Both files read back from folder; "" or how they differ from what was given.
std::string Read(const fs::path &folder, int32_t count, const TStoredSettings &values) {
    const int64_t read = DecodeScore(ReadBytes(folder / ScoreFileName));
    if (read != count)
        return "the score file holds " + std::to_string(read) + ", not " + std::to_string(count);
    const fs::path settingsPath = folder / SettingsFileName;
    if (!fs::exists(settingsPath))
        return settingsPath.string() + " is not there";
    std::string reported;
    TSettingsFile file(settingsPath.string(), [&](const std::string &line) {
        reported += reported.empty() ? line : "; " + line;
    });
    const TStoredSettings got = file.Load();
    if (!reported.empty())
        return reported;
    if (!(got == values))
        return "the settings file says " + Describe(got) + ", not " + Describe(values);
    return "";
}
} // namespace

int main(int argc, char **argv) {
    if (argc != 7 ||
        (std::string_view(argv[1]) != "write" && std::string_view(argv[1]) != "read")) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const std::string_view mode = argv[1];
    const fs::path folder = argv[2];
    const std::optional<int32_t> count = WholeNumber(argv[3]);
    TStoredSettings values;
    const std::string given = GivenSettings(argv[4], argv[5], argv[6], values);
    if (!count || *count < 0 || !given.empty()) {
        std::fprintf(stderr, "format_exchange: %s\n%s",
                     given.empty() ? "COUNT is no count" : given.c_str(), Usage);
        return 2;
    }
    std::string fault;
    try {
        fault = mode == "write" ? Write(folder, *count, values) : Read(folder, *count, values);
    } catch (const std::exception &error) {
        fault = error.what();
    }
    const std::string what = "score " + std::to_string(*count) + ", " + Describe(values);
    if (!fault.empty()) {
        std::printf("format_exchange: %s %s FAILED: %s\n", std::string(mode).c_str(),
                    folder.string().c_str(), fault.c_str());
        return 1;
    }
    std::printf("format_exchange: %s %s: %s\n", mode == "write" ? "wrote" : "read back",
                folder.string().c_str(), what.c_str());
    return 0;
}
