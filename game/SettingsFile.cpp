// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/SettingsFile.h"

#include "platform/File.h"
#include "platform/Folders.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {
// A settings file is a few lines; anything much larger is not one.
constexpr int64_t MaxSettingsBytes = 64 * 1024;
} // namespace

std::string SettingsFilePath(const std::string &xdgConfigHome, const std::string &home) {
    const std::string folder = platform::ConfigFolderOf(xdgConfigHome, home);
    if (folder.empty())
        return "";
    return (fs::path(folder) / "vorlan" / SettingsFileName).lexically_normal().string();
}

TSettingsFile::TSettingsFile(std::string path, TReport report)
    : FPath(std::move(path)), FReport(std::move(report)) {}

TStoredSettings TSettingsFile::Load() {
    FText.clear();
    FNotOurs.clear();
    FOnDisk = FWanted = TStoredSettings{};
    if (FPath.empty())
        return FOnDisk;
    platform::TFileError error;
    platform::TFile file = platform::TFile::Open(FPath, platform::TFileAccess::Read, error);
    if (!file.IsOpen()) {
        std::error_code ignored;
        if (error.Code() != 0 && fs::exists(fs::symlink_status(FPath, ignored)))
            FReport("vorlan: " + FPath + ": " + error.Text() + " (the settings are the defaults)");
        // Nothing there (or a link to a file still to be made) is the game's to make; a file
        // it could not open holds what the player wrote, unread.
        if (error.Code() != 0 && fs::exists(fs::status(FPath, ignored)))
            FNotOurs = error.Text();
        return FOnDisk;
    }
    std::string text(static_cast<size_t>(MaxSettingsBytes) + 1, '\0');
    const int64_t got = file.Read(text.data(), MaxSettingsBytes + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    if (got > MaxSettingsBytes) {
        FNotOurs = "larger than a settings file can be";
        FReport("vorlan: " + FPath + ": " + FNotOurs + " (the settings are the defaults)");
        return FOnDisk;
    }
    const TConfigRead read = ReadConfig(text);
    if (!read.Faults.empty()) {
        const TConfigFault &first = read.Faults.front();
        std::string line =
            "vorlan: " + FPath + ":" + std::to_string(first.Line) + ": " + first.Reason + " (";
        if (read.Faults.size() > 1)
            line += std::to_string(read.Faults.size() - 1) + " more bad lines; ";
        FReport(line + "the defaults are used in their place)");
    }
    FText = std::move(text);
    FOnDisk = FWanted = read.Values;
    return FOnDisk;
}

void TSettingsFile::Remember(const TStoredSettings &changes) {
    // Only FWanted changes; its difference from FOnDisk is what makes the next Save write.
    MergeSettings(FWanted, changes);
}

void TSettingsFile::RememberVolumes(const TVolumes &before, const TVolumes &after) {
    TStoredSettings chosen;
    if (after.Music != before.Music)
        chosen.MusicVolume = after.Music;
    if (after.Sound != before.Sound)
        chosen.SoundVolume = after.Sound;
    Remember(chosen);
}

void TSettingsFile::Save() {
    if (FPath.empty() || FWanted == FOnDisk)
        return;
    const auto holdsForThisRun = [this](const std::string &line) {
        if (!FSaveFailed)
            FReport(line + " (the change holds for this run)");
        FSaveFailed = true;
    };
    // A file the game could not read whole would lose what it could not read.
    if (!FNotOurs.empty())
        return holdsForThisRun("vorlan: " + FPath + ": " + FNotOurs);
    // Only what changed goes into the text, so a line the player wrote stays as it was.
    const std::string text = WriteConfig(FText, ChangedSettings(FWanted, FOnDisk));
    std::string reason;
    const std::string folder = fs::path(FPath).parent_path().string();
    if (!folder.empty() && !platform::MakeFolders(folder, reason)) {
        reason =
            reason.substr(reason.rfind(": ") == std::string::npos ? 0 : reason.rfind(": ") + 2);
        return holdsForThisRun("vorlan: cannot keep the settings in " + FPath + ": " + reason);
    }
    // A file the player locked (chmod a-w), or one on a disk that cannot be written (a link
    // into a read-only store, say), is refused by the replace and left as it is.
    if (const platform::TFileError error =
            platform::ReplaceFile(FPath, text.data(), static_cast<int64_t>(text.size())))
        return holdsForThisRun("vorlan: " + FPath + ": " + error.Text());
    FText = text;
    FOnDisk = ReadConfig(FText).Values;
}
