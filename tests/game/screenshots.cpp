// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshots: where they go, what they are called, and F12 on the real form: the page shown, in
// the colours shown, as an indexed PNG; a folder that cannot be written costs one line, never the
// game; and the key is no event a demo could keep. A picture is whole under its name or not
// there, at most a few wait to be written, and an error while writing is one line.
#include "game/GameFixture.h"
#include "game/Screenshot.h"
#include "game/SyntheticSounds.h"
#include "platform/Folders.h"
#include "support/TempFolder.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <sys/stat.h>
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
        EXPECT_EQ(platform::PicturesFolderOf(c.userDirs, c.home), c.expected) << c.name;

    EXPECT_EQ(platform::UserDirsPathOf("/c/", "/home/p"), "/c/user-dirs.dirs");
    EXPECT_EQ(platform::UserDirsPathOf("relative", "/home/p"), "/home/p/.config/user-dirs.dirs");
    EXPECT_EQ(platform::UserDirsPathOf("", ""), "");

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

namespace {
TIndexedPicture SmallPicture() {
    return TIndexedPicture{2, 1, {0, 1}, {}};
}

std::vector<std::string> NamesIn(const fs::path &folder) {
    std::vector<std::string> names;
    for (const fs::path &file : FilesIn(folder))
        names.push_back(file.filename().string());
    return names;
}

bool AnyPng(const std::vector<std::string> &names) {
    return std::any_of(names.begin(), names.end(),
                       [](const std::string &name) { return name.ends_with(".png"); });
}
} // namespace

// A picture has its name only once it is whole: while its bytes go out, the folder holds one
// hidden temporary and nothing called .png; a write that fails leaves nothing at all.
TEST(ScreenshotWrite, WholeUnderItsNameOrNotThere) {
    test_support::TTempFolder temp("shots");
    const fs::path folder = temp.Path() / "Vorlan";
    std::vector<std::string> lines;
    const auto keep = [&lines](const std::string &line) { lines.push_back(line); };
    TScreenshots shots("", "", keep, folder.string());

    std::vector<std::string> seenWhileWriting;
    bool failWrite = false;
    shots.SetWriteForTests([&](platform::TFile &file, const void *data, int64_t count,
                               platform::TFileError &error) -> int64_t {
        seenWhileWriting = NamesIn(folder);
        if (failWrite) {
            // Half of it goes out, then the disk is full.
            file.Write(data, count / 2, error);
            error = platform::TFileError(ENOSPC);
            return 0;
        }
        return file.Write(data, count, error);
    });
    shots.Take(SmallPicture());
    shots.Wait();
    ASSERT_EQ(seenWhileWriting.size(), 1u);
    EXPECT_TRUE(seenWhileWriting[0].starts_with(".vorlan-")) << seenWhileWriting[0];
    EXPECT_FALSE(AnyPng(seenWhileWriting)) << seenWhileWriting[0];
    const std::vector<std::string> written = NamesIn(folder);
    ASSERT_EQ(written.size(), 1u) << "the temporary is gone";
    EXPECT_TRUE(written[0].starts_with("vorlan-") && written[0].ends_with(".png")) << written[0];
    EXPECT_FALSE(ReadPng(folder / written[0]).Rgb.empty()) << "a whole PNG";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "vorlan: screenshot " + (folder / written[0]).string());

    failWrite = true;
    shots.Take(SmallPicture());
    shots.Wait();
    EXPECT_EQ(NamesIn(folder), written) << "no part of the failed one, no temporary";
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].starts_with("vorlan: no screenshot: " + folder.string() + "/vorlan-"))
        << lines[1];
    EXPECT_TRUE(lines[1].ends_with(": No space left on device")) << lines[1];
}

// A name taken already, as a picture or by anything else, is never written over: the next
// free one is used.
TEST(ScreenshotWrite, ATakenNameIsLeftAsItIs) {
    test_support::TTempFolder temp("shots");
    const fs::path folder = temp.Path();
    std::string path;
    const std::string bytes = "new";
    const auto name = [](int32_t attempt) { return "shot-" + std::to_string(attempt) + ".png"; };
    std::ofstream(folder / "shot-1.png") << "old";
    fs::create_directory(folder / "shot-2.png");
    EXPECT_FALSE(platform::WriteNewFile(folder.string(), name, 3, bytes.data(), 3, path));
    EXPECT_EQ(path, (folder / "shot-3.png").string());
    EXPECT_EQ(ReadBytes(folder / "shot-1.png"), std::vector<uint8_t>({'o', 'l', 'd'}));
    EXPECT_EQ(ReadBytes(folder / "shot-3.png"), std::vector<uint8_t>({'n', 'e', 'w'}));
    // Every name taken: said so, and nothing left behind.
    const platform::TFileError error =
        platform::WriteNewFile(folder.string(), name, 3, bytes.data(), 3, path);
    EXPECT_TRUE(error.AlreadyExists());
    EXPECT_EQ(NamesIn(folder),
              std::vector<std::string>({"shot-1.png", "shot-2.png", "shot-3.png"}));
}

// A folder that takes no pictures in (a stalled network share) holds at most MaxWaiting of
// them; each press beyond is one line and dropped, and those kept are all written once it moves.
TEST(ScreenshotWrite, PressesBeyondTheBoundAreDroppedWithOneLineEach) {
    test_support::TTempFolder temp("shots");
    std::vector<std::string> lines;
    std::mutex lock;
    std::condition_variable changed;
    bool stalled = false, released = false;
    const auto keep = [&](const std::string &line) {
        std::lock_guard<std::mutex> hold(lock);
        lines.push_back(line);
    };
    TScreenshots shots("", "", keep, (temp.Path() / "Vorlan").string());
    shots.SetEncodeForTests([&](const TIndexedPicture &picture, std::string &error) {
        std::unique_lock<std::mutex> hold(lock);
        stalled = true;
        changed.notify_all();
        changed.wait(hold, [&] { return released; });
        hold.unlock();
        return EncodeIndexedPng(picture, error);
    });
    shots.Take(SmallPicture());
    {
        // The first one is under way, and stays there.
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return stalled; });
    }
    for (size_t i = 1; i < TScreenshots::MaxWaiting + 3; ++i)
        shots.Take(SmallPicture());
    {
        std::lock_guard<std::mutex> hold(lock);
        ASSERT_EQ(lines.size(), 3u);
        for (const std::string &line : lines)
            EXPECT_EQ(line, "vorlan: no screenshot: " + std::to_string(TScreenshots::MaxWaiting) +
                                " are still being written");
        released = true;
    }
    changed.notify_all();
    shots.Wait();
    EXPECT_EQ(FilesIn(temp.Path() / "Vorlan").size(), TScreenshots::MaxWaiting);
    EXPECT_EQ(lines.size(), 3 + TScreenshots::MaxWaiting);
    // Room again once they are written.
    shots.Take(SmallPicture());
    shots.Wait();
    EXPECT_EQ(FilesIn(temp.Path() / "Vorlan").size(), TScreenshots::MaxWaiting + 1);
}

// No memory for the PNG (or any other throw on the writer's thread): one line, and both the
// game and the next screenshot go on.
TEST_F(Screenshots, AnErrorWhileWritingIsOneLineAndPlayGoesOn) {
    test_support::TTempFolder temp("shots");
    std::mutex lock;
    std::vector<std::string> lines;
    const auto keep = [&](const std::string &line) {
        std::lock_guard<std::mutex> hold(lock);
        lines.push_back(line);
    };
    TScreenshots shots("", "", keep, (temp.Path() / "Vorlan").string());
    bool fail = true;
    shots.SetEncodeForTests([&fail](const TIndexedPicture &picture, std::string &error) {
        if (fail)
            throw std::bad_alloc();
        return EncodeIndexedPng(picture, error);
    });
    settings.Music = false;
    Create(synthetic::Stream(), synthetic::SoundStream());
    Start();
    int taken = 0;
    form->Screen->OnScreenshot = [&](TIndexedPicture &&shown) {
        ++taken;
        shots.Take(std::move(shown));
    };
    platform::test_hooks::PushScreenshotKey();
    ASSERT_TRUE(app->RunUntil([&] { return taken == 1; }, 50));
    shots.Wait();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "vorlan: no screenshot: std::bad_alloc");
    EXPECT_TRUE(FilesIn(temp.Path()).empty() || FilesIn(temp.Path() / "Vorlan").empty());
    EXPECT_TRUE(boxes.empty());
    const uint64_t presents = form->Screen->PresentCount();
    ASSERT_TRUE(app->RunUntil([&] { return form->Screen->PresentCount() > presents + 2; }, 50));

    fail = false;
    platform::test_hooks::PushScreenshotKey();
    ASSERT_TRUE(app->RunUntil([&] { return taken == 2; }, 50));
    shots.Wait();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].starts_with("vorlan: screenshot ")) << lines[1];
    EXPECT_EQ(FilesIn(temp.Path() / "Vorlan").size(), 1u);
}

// user-dirs.dirs as a named pipe whose writer never writes: reading it would hold the writer's
// thread, and the end of the game with it. It counts as no file: the picture goes to
// ~/Pictures, and the screenshots end at once.
TEST(ScreenshotPlace, ANamedPipeAsUserDirsIsNoFile) {
    test_support::TTempFolder temp("shots");
    const fs::path config = temp.Path() / "config";
    const fs::path home = temp.Path() / "home";
    fs::create_directories(config);
    fs::create_directories(home);
    const fs::path pipe = config / "user-dirs.dirs";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Both ends held here: a writer is there, and never writes.
    std::fstream writer(pipe, std::ios::in | std::ios::out);
    ASSERT_TRUE(writer.is_open());
    std::vector<std::string> lines;
    {
        const auto keep = [&lines](const std::string &line) { lines.push_back(line); };
        TScreenshots shots(config.string(), home.string(), keep);
        shots.Take(SmallPicture());
        shots.Wait();
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("vorlan: screenshot " + (home / "Pictures/Vorlan/").string()))
        << lines[0];
    EXPECT_EQ(FilesIn(home / "Pictures" / "Vorlan").size(), 1u);
}
