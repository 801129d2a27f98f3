// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/Screenshot.h"

#include "platform/File.h"
#include "platform/Folders.h"

#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The quoted value of a user-dirs.dirs line, its backslashes taken away; "" when it is not one.
std::string Unquote(std::string_view value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return "";
    value = value.substr(1, value.size() - 2);
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        out.push_back(value[i]);
    }
    return out;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The exit waits for the thread that reads this: a named pipe or a device in its place would
// hold it for ever, and counts as no file.
std::string ReadUserDirs(const std::string &path) {
    std::string text;
    platform::TFileError error;
    // A user-dirs.dirs is a few hundred bytes; more than this is no such file.
    platform::ReadPlainFile(path, 65536, text, error);
    return text;
}

std::string TwoDigits(int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(n));
    return text;
}
} // namespace

std::string PicturesFolder(std::string_view userDirs, const std::string &home) {
    if (home.empty() || home[0] != '/')
        return "";
    const std::string homeFolder = WithoutTrailingSlashes(home);
    std::string named;
    while (!userDirs.empty()) {
        const size_t end = userDirs.find('\n');
        const std::string_view line = Trim(userDirs.substr(0, end));
        userDirs = end == std::string_view::npos ? std::string_view() : userDirs.substr(end + 1);
        constexpr std::string_view key = "XDG_PICTURES_DIR";
        if (!line.starts_with(key))
            continue;
        const std::string_view rest = Trim(line.substr(key.size()));
        if (rest.empty() || rest[0] != '=')
            continue;
        const std::string value = Unquote(Trim(rest.substr(1)));
        // The later line wins, as the shell that reads the file would have it.
        if (value.starts_with("$HOME/") || value == "$HOME")
            named = homeFolder + value.substr(5);
        else if (value.starts_with("/"))
            named = value;
    }
    named = WithoutTrailingSlashes(named);
    // The home itself is how the file says "no such folder".
    if (named.empty() || named == homeFolder)
        return homeFolder + "/Pictures";
    return named;
}

std::string UserDirsPath(const std::string &configHome, const std::string &home) {
    if (!configHome.empty() && configHome[0] == '/')
        return WithoutTrailingSlashes(configHome) + "/user-dirs.dirs";
    if (!home.empty() && home[0] == '/')
        return WithoutTrailingSlashes(home) + "/.config/user-dirs.dirs";
    return "";
}

std::string ScreenshotName(const platform::TLocalTime &at, int32_t attempt) {
    char millis[8];
    std::snprintf(millis, sizeof millis, "%03d", static_cast<int>(at.Millisecond));
    std::string name = "vorlan-" + std::to_string(at.Year) + "-" + TwoDigits(at.Month) + "-" +
                       TwoDigits(at.Day) + "-" + TwoDigits(at.Hour) + "-" + TwoDigits(at.Minute) +
                       "-" + TwoDigits(at.Second) + "." + millis;
    if (attempt > 1)
        name += "-" + std::to_string(attempt);
    return name + ".png";
}

TScreenshots::TScreenshots(std::string configHome, std::string home, TReport report,
                           std::string folder)
    : FConfigHome(std::move(configHome)), FHome(std::move(home)), FReport(std::move(report)),
      FFolder(std::move(folder)), FFolderFound(!FFolder.empty()) {}

TScreenshots::~TScreenshots() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FEnding = true;
    }
    FChanged.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TScreenshots::Take(TIndexedPicture &&picture) {
    TShot shot{std::move(picture), platform::LocalTimeNow()};
    std::string refused;
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (!FThread.joinable()) {
            try {
                FThread = std::thread([this] { Work(); });
            } catch (const std::system_error &error) {
                refused = std::string("vorlan: no screenshot: no thread to write it on: ") +
                          error.code().message();
            }
        }
        if (refused.empty() && FWaiting.size() + (FBusy ? 1 : 0) >= MaxWaiting)
            refused =
                "vorlan: no screenshot: " + std::to_string(MaxWaiting) + " are still being written";
        if (refused.empty())
            FWaiting.push_back(std::move(shot));
    }
    if (!refused.empty()) {
        FReport(refused);
        return;
    }
    FChanged.notify_all();
}

void TScreenshots::Wait() {
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [this] { return FWaiting.empty() && !FBusy; });
}

void TScreenshots::Work() {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return FEnding || !FWaiting.empty(); });
        if (FWaiting.empty())
            return; // ending, with nothing left to write
        const TShot shot = std::move(FWaiting.front());
        FWaiting.pop_front();
        FBusy = true;
        lock.unlock();
        // Whatever goes wrong with one picture (no memory for its PNG, say) costs that picture
        // and its line, never the game.
        try {
            try {
                Write(shot);
            } catch (const std::exception &error) {
                FReport(std::string("vorlan: no screenshot: ") + error.what());
            }
        } catch (...) {
            // Not even the line could be made (or told): the picture is gone all the same.
        }
        lock.lock();
        FBusy = false;
        FChanged.notify_all();
    }
}

std::string TScreenshots::Folder() {
    if (!FFolderFound) {
        const std::string userDirs = UserDirsPath(FConfigHome, FHome);
        const std::string pictures =
            PicturesFolder(userDirs.empty() ? "" : ReadUserDirs(userDirs), FHome);
        FFolder = pictures.empty() ? "" : pictures + "/Vorlan";
        FFolderFound = true;
    }
    return FFolder;
}

void TScreenshots::Write(const TShot &shot) {
    const std::string folder = Folder();
    if (folder.empty()) {
        FReport("vorlan: no screenshot: HOME is not set, so there is no pictures folder");
        return;
    }
    std::string error;
    if (!platform::MakeFolders(folder, error)) {
        FReport("vorlan: no screenshot: " + folder + ": " + error);
        return;
    }
    const std::vector<uint8_t> png =
        FEncode ? FEncode(shot.Picture, error) : EncodeIndexedPng(shot.Picture, error);
    if (png.empty()) {
        FReport("vorlan: no screenshot: " + error);
        return;
    }
    // Under a name nobody has taken, and whole or not at all: a kill or the end of the game by
    // a lost display while it is written leaves no part of a picture under a picture's name.
    constexpr int32_t attempts = 100;
    std::string path;
    const platform::TFileError fileError = platform::WriteNewFile(
        folder, [&shot](int32_t attempt) { return ScreenshotName(shot.At, attempt); }, attempts,
        png.data(), static_cast<int64_t>(png.size()), path, FWrite);
    if (!fileError)
        FReport("vorlan: screenshot " + path);
    else if (fileError.AlreadyExists())
        FReport("vorlan: no screenshot: " + folder + " has no free name for this moment");
    else
        FReport("vorlan: no screenshot: " + folder + "/" + ScreenshotName(shot.At) + ": " +
                fileError.Text());
}
