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
std::string TwoDigits(int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(n));
    return text;
}
} // namespace

std::string ScreenshotName(const platform::TLocalTime &at, int32_t attempt) {
    char millis[8];
    std::snprintf(millis, sizeof millis, "%03d", static_cast<int>(at.Millisecond));
    // The padded fields run from year to millisecond, so names of different moments sort as text
    // in the order of their local times.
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
    // An empty queue is not enough: Work removes a shot before writing it, and FBusy covers that
    // time.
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
        // Read here, on the writing thread: the frame that took the picture never waits for it.
        const std::string pictures = platform::PicturesFolderFor(FConfigHome, FHome);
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
