// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Screenshots: where they go (the player's pictures folder, as xdg-user-dirs names it), their
// names (the date and time, never the same twice), and their writing, on a thread of its own so
// that the frame that took one goes on at once.
#include "pack/display/IndexedPng.h"
#include "platform/Clock.h"
#include "platform/File.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// vorlan-2026-12-18-02-44-26.123.png; a second file of the same millisecond gets "-2" before the
// ".png", and so on.
std::string ScreenshotName(const platform::TLocalTime &at, int32_t attempt = 1);

class TScreenshots {
  public:
    // report gets one line a screenshot: the file written, or why there is none.
    using TReport = std::function<void(const std::string &line)>;
    // The most screenshots waiting to be written. A write takes a few milliseconds, so a player
    // pressing F12 as fast as he can never meets it; a folder that stalls (a network share gone
    // quiet) does, and then holds at most this many pictures of about 300 KiB, and the end of
    // the game waits for no more than these.
    static constexpr size_t MaxWaiting = 8;
    // The folder is found at the first screenshot (user-dirs.dirs read then): the pictures
    // folder's Vorlan/. folder, when not empty, is used as it is instead (the tests' own).
    TScreenshots(std::string configHome, std::string home, TReport report, std::string folder = "");
    // Writes the screenshots still waiting.
    ~TScreenshots();
    TScreenshots(const TScreenshots &) = delete;
    TScreenshots &operator=(const TScreenshots &) = delete;

    // Keeps the picture to be written, named for now; returns at once. With MaxWaiting still
    // waiting, or no thread to write on, the picture is dropped and that is told in one line.
    void Take(TIndexedPicture &&picture);
    // Returns once every screenshot taken so far is written, or told as failed.
    void Wait();

    // For tests: what makes the PNG's bytes (EncodeIndexedPng) and what writes them
    // (platform::TFile::Write), either put in place of its own.
    using TEncode = std::function<std::vector<uint8_t>(const TIndexedPicture &, std::string &)>;
    void SetEncodeForTests(TEncode encode) { FEncode = std::move(encode); }
    void SetWriteForTests(platform::TWriteFn write) { FWrite = std::move(write); }

  private:
    struct TShot {
        TIndexedPicture Picture;
        platform::TLocalTime At;
    };
    void Work();
    void Write(const TShot &shot);
    std::string Folder();

    std::string FConfigHome;
    std::string FHome;
    TReport FReport;
    std::string FFolder;
    bool FFolderFound = false;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<TShot> FWaiting;
    bool FBusy = false;
    bool FEnding = false;
    TEncode FEncode;
    platform::TWriteFn FWrite;
    // Made at the first screenshot: a game nobody takes a picture of needs no thread for it,
    // and one that cannot have a thread (a limit on processes) plays on without pictures.
    std::thread FThread;
};
