// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshots: where they go, what they are called, and F12 on the real form: the page shown, in
// the colours shown, as an indexed PNG; a folder that cannot be written costs one line, never the
// game; and the key is no event a demo could keep.
#include "game/GameFixture.h"
#include "game/Screenshot.h"
#include "game/SyntheticSounds.h"
#include "support/TempFolder.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {
using Screenshots = GameFixture;

std::vector<uint8_t> ReadBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// A PNG file as its header says it is made, and its pixels as colours (0x00RRGGBB).
struct TReadPng {
    int ColourType = -1;
    int BitDepth = 0;
    uint32_t PaletteEntries = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
    std::vector<uint32_t> Rgb;
};

uint32_t BigEndian(const std::vector<uint8_t> &b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TReadPng ReadPng(const fs::path &path) {
    TReadPng read;
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // The signature, then IHDR (its data from byte 16), then the next chunk: PLTE.
    if (bytes.size() < 41)
        return read;
    read.Width = BigEndian(bytes, 16);
    read.Height = BigEndian(bytes, 20);
    read.BitDepth = bytes[24];
    read.ColourType = bytes[25];
    if (std::string(bytes.begin() + 37, bytes.begin() + 41) == "PLTE")
        read.PaletteEntries = BigEndian(bytes, 33) / 3;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return read;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return read;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        read.Rgb.push_back(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
    return read;
}

std::vector<fs::path> FilesIn(const fs::path &folder) {
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

TEST(ScreenshotPlace, ThePicturesFolderOfUserDirsElsePictures) {
    const struct {
        const char *name;
        std::string userDirs, home, expected;
    } cases[] = {
        {"no file", "", "/home/p", "/home/p/Pictures"},
        {"under the home",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/p", "/home/p/Bilder"},
        {"an absolute path, spaces around =", "XDG_PICTURES_DIR = \"/data/my pictures/\"\n",
         "/home/p", "/data/my pictures"},
        {"escaped quotes", "XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\"\"\n", "/home/p",
         "/home/p/a \"b\""},
        {"the home itself means none", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/p/",
         "/home/p/Pictures"},
        {"the last line wins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n",
         "/home/p", "/home/p/B"},
        {"what it cannot read is none",
         "XDG_PICTURES_DIR=$HOME/unquoted\nXDG_PICTURES_DIR=\"relative\"\n"
         "XDG_PICTURES_DIRX=\"/x\"\n\x01\xff garbage",
         "/home/p", "/home/p/Pictures"},
        {"no home, no folder", "XDG_PICTURES_DIR=\"/data\"\n", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PicturesFolder(c.userDirs, c.home), c.expected) << c.name;

    EXPECT_EQ(UserDirsPath("/c/", "/home/p"), "/c/user-dirs.dirs");
    EXPECT_EQ(UserDirsPath("relative", "/home/p"), "/home/p/.config/user-dirs.dirs");
    EXPECT_EQ(UserDirsPath("", ""), "");

    const platform::TLocalTime at{2026, 1, 2, 3, 4, 5, 67};
    EXPECT_EQ(ScreenshotName(at), "vorlan-2026-01-02-03-04-05.067.png");
    EXPECT_EQ(ScreenshotName(at, 2), "vorlan-2026-01-02-03-04-05.067-2.png");
}

// F12 through the window system's events: the next present is kept, page and colours, once
// for each press; two presses in the same moment make two files. The key itself is no event.
TEST_F(Screenshots, F12KeepsThePageShownInItsColoursAsAnIndexedPng) {
    test_support::TTempFolder temp("shots");
    std::vector<std::string> lines;
    const auto keep = [&lines](const std::string &line) { lines.push_back(line); };
    TScreenshots shots("", "", keep, (temp.Path() / "Vorlan").string());
    Create();
    Start();
    int taken = 0;
    std::vector<uint8_t> page;
    std::array<uint32_t, 256> colours{};
    form->Screen->OnScreenshot = [&](TIndexedPicture &&shown) {
        ++taken;
        page.assign(form->Screen->Primary()->Bits(), form->Screen->Primary()->Bits() + 640 * 480);
        colours = form->Screen->ShownColors();
        shots.Take(std::move(shown));
    };
    ASSERT_TRUE(app->RunUntil([this] { return form->Screen->PresentCount() >= 2; }, 50));
    EXPECT_EQ(taken, 0);

    // The key gives the game nothing to read (so a demo has nothing to keep), only the request.
    platform::test_hooks::PushScreenshotKey();
    platform::test_hooks::PushText("a");
    platform::TEvent event;
    ASSERT_TRUE(platform::PollEvent(event));
    EXPECT_EQ(event.Kind, platform::TEventKind::Text);
    EXPECT_FALSE(platform::PollEvent(event));
    EXPECT_TRUE(platform::TakeScreenshotRequest());
    EXPECT_FALSE(platform::TakeScreenshotRequest());

    platform::test_hooks::PushScreenshotKey();
    ASSERT_TRUE(app->RunUntil([&] { return taken == 1; }, 50));
    const uint64_t presents = form->Screen->PresentCount();
    ASSERT_TRUE(app->RunUntil([&] { return form->Screen->PresentCount() >= presents + 3; }, 50));
    EXPECT_EQ(taken, 1) << "one press, one screenshot";
    shots.Wait();
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<fs::path> files = FilesIn(temp.Path() / "Vorlan");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(lines[0], "vorlan: screenshot " + files[0].string());
    EXPECT_TRUE(files[0].filename().string().starts_with("vorlan-")) << files[0];

    const TReadPng png = ReadPng(files[0]);
    EXPECT_EQ(png.ColourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.BitDepth, 8);
    EXPECT_EQ(png.PaletteEntries, 256u);
    EXPECT_EQ(png.Width, 640u);
    EXPECT_EQ(png.Height, 480u);
    ASSERT_EQ(png.Rgb.size(), page.size());
    size_t differing = 0;
    for (size_t i = 0; i < page.size(); ++i)
        differing += png.Rgb[i] != colours[page[i]];
    EXPECT_EQ(differing, 0u);
    // The title shows more than one colour: the comparison above saw a picture.
    EXPECT_GT(std::count(png.Rgb.begin(), png.Rgb.end(), png.Rgb[0]), 0);
    EXPECT_NE(std::count(png.Rgb.begin(), png.Rgb.end(), png.Rgb[0]),
              static_cast<std::ptrdiff_t>(png.Rgb.size()));

    // Two more pictures at once: the same moment, two names.
    TIndexedPicture again{640, 480, page, colours};
    shots.Take(TIndexedPicture(again));
    shots.Take(std::move(again));
    shots.Wait();
    EXPECT_EQ(FilesIn(temp.Path() / "Vorlan").size(), 3u);
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(Screenshots, AFolderThatCannotBeWrittenIsOneLineAndPlayGoesOn) {
    test_support::TTempFolder temp("shots");
    std::ofstream(temp / "file") << "not a folder";
    std::vector<std::string> lines;
    const auto keep = [&lines](const std::string &line) { lines.push_back(line); };
    TScreenshots shots("", "", keep, (temp.Path() / "file" / "Vorlan").string());
    // No music to look for: a beep here is the screenshot's alone.
    settings.Music = false;
    Create(synthetic::Stream(), synthetic::SoundStream());
    Start();
    form->Screen->OnScreenshot = [&](TIndexedPicture &&shown) { shots.Take(std::move(shown)); };
    platform::test_hooks::PushScreenshotKey();
    ASSERT_TRUE(app->RunUntil([this] { return form->Screen->PresentCount() >= 3; }, 50));
    shots.Wait();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("vorlan: no screenshot: " + (temp.Path() / "file").string()))
        << lines[0];
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(beeps, 0) << (traces.empty() ? "" : traces[0]);
    // The game goes on drawing.
    const uint64_t presents = form->Screen->PresentCount();
    ASSERT_TRUE(app->RunUntil([&] { return form->Screen->PresentCount() > presents; }, 50));
}

// Without a home there is no pictures folder: one line, nothing written anywhere.
TEST(ScreenshotPlace, WithoutAHomeIsOneLine) {
    std::vector<std::string> lines;
    {
        const auto keep = [&lines](const std::string &line) { lines.push_back(line); };
        TScreenshots shots("", "", keep);
        TIndexedPicture picture{2, 1, {0, 1}, {}};
        shots.Take(std::move(picture));
        shots.Wait();
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("vorlan: no screenshot: HOME is not set")) << lines[0];
}
