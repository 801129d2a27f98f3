// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file: its text read and written as tables of cases, the command line against it,
// and the file on the disk (missing, damaged, in a folder that cannot be written).
#include "framework/CommandLine.h"
#include "game/ConfigText.h"
#include "game/Settings.h"
#include "game/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Builds the stored values by position: fullscreen, width, height, integer scale, sound, music. An
// argument left out or given as {} stays empty, which means "nothing said" and is not the same as
// false: Stored({}, {}, {}, {}, false) sets sound alone. The volumes have no parameter here, so
// tests that need them set the fields themselves.
TStoredSettings Stored(std::optional<bool> fullscreen, std::optional<int32_t> w = {},
                       std::optional<int32_t> h = {}, std::optional<bool> integerScale = {},
                       std::optional<bool> sound = {}, std::optional<bool> music = {}) {
    TStoredSettings s;
    s.Fullscreen = fullscreen;
    s.WindowWidth = w;
    s.WindowHeight = h;
    s.IntegerScale = integerScale;
    s.Sound = sound;
    s.Music = music;
    return s;
}

// Read in binary, so that comparisons see the exact bytes, line ends included. A file that cannot
// be opened gives an empty string, not an exception, and so fails a comparison with any text that
// is not empty.
std::string ReadText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folders come first because an output stream creates a file but never its folder. The stream
// is a temporary and closes at the end of its statement, so the text is in the file when the
// caller goes on to load it.
void WriteText(const fs::path &path, const std::string &text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

TEST(ConfigText, ReadsWhatItCanAndNamesTheLinesItCannot) {
    const struct {
        const char *name;
        // A std::string and not a char pointer, so that a case can hold a zero byte: the last case
        // passes its length, 11, because a plain literal would end at the \x00.
        std::string text;
        TStoredSettings values;
        // Lines count from 1, in the order of the file: "fullscreen = no\nfullscreen = maybe\n"
        // gives {2}. Comment lines and blank lines are expected to give no fault.
        std::vector<int32_t> faultLines;
    } cases[] = {
        {"empty", "", {}, {}},
        {"comments and blank lines", "# a comment\n\n   \n  # indented\n", {}, {}},
        {"every key",
         "fullscreen = no\nwindow-size = 800x600\ninteger-scale = yes\nsound = no\nmusic = yes\n",
         Stored(false, 800, 600, true, false, true),
         {}},
        {"any case, spaces, CR LF and comments after the value",
         "  FullScreen=YES\r\nWINDOW-SIZE =  1280 X 960   # mine\r\nsound = Off\r\n",
         Stored(true, 1280, 960, {}, false),
         {}},
        {"the other words for yes and no",
         "sound = true\nmusic = 0\ninteger-scale = on\n",
         Stored({}, {}, {}, true, true, false),
         {}},
        {"a later line of the same key wins",
         "fullscreen = no\nfullscreen = yes\n",
         Stored(true),
         {}},
        {"a bad value keeps what came before",
         "fullscreen = no\nfullscreen = maybe\nsound = no\n",
         Stored(false, {}, {}, {}, false),
         {2}},
        {"an unknown key", "volume = 11\nmusic = no\n", Stored({}, {}, {}, {}, {}, false), {1}},
        {"a line without =", "fullscreen\nmusic no\n", {}, {1, 2}},
        {"an empty value", "sound =\n", {}, {1}},
        {"sizes that are no sizes",
         "window-size = 0x480\nwindow-size = 640x\nwindow-size = x480\nwindow-size = 640*480\n"
         "window-size = 99999x480\nwindow-size = -640x480\nwindow-size = 640x480x2\n",
         {},
         {1, 2, 3, 4, 5, 6, 7}},
        {"the last line without its end", "fullscreen = no", Stored(false), {}},
        {"bytes that are no text", std::string("\x01\xff\x00garbage\n", 11), {}, {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TConfigRead read = ReadConfig(c.text);
        EXPECT_EQ(read.Values, c.values);
        std::vector<int32_t> lines;
        for (const TConfigFault &fault : read.Faults) {
            lines.push_back(fault.Line);
            // One line each, printable, whatever the file held.
            for (const char ch : fault.Reason)
                EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << fault.Reason;
        }
        // The whole list is compared, so a good line reported as bad fails the case just as a bad
        // line passed over does, and so does a line reported twice.
        EXPECT_EQ(lines, c.faultLines);
    }
}

TEST(ConfigText, WritingChangesTheValuesAndKeepsThePlayersLines) {
    const struct {
        const char *name;
        std::string text;
        TStoredSettings values;
        std::string expected; // "" : only checked by reading it back
    } cases[] = {
        {"the value on its own line, the comment kept",
         "# mine\nfullscreen = yes   # always\nsound = no\n", Stored(false),
         "# mine\nfullscreen = no  # always\nsound = no\n"},
        {"the key written as the player wrote it", "FullScreen=yes\n", Stored(false),
         "FullScreen = no\n"},
        {"a key not there yet goes at the end", "sound = no\n", Stored({}, 800, 600),
         "sound = no\nwindow-size = 800x600\n"},
        {"the last of two lines, the one that counts", "fullscreen = no\nfullscreen = no\n",
         Stored(true), "fullscreen = no\nfullscreen = yes\n"},
        {"a bad line of the same key is mended", "fullscreen = maybe\n", Stored(true),
         "fullscreen = yes\n"},
        {"lines it does not know stay", "volume = 11\ngarbage\n", Stored(true),
         "volume = 11\ngarbage\nfullscreen = yes\n"},
        {"each line keeps its CR LF", "# mine\r\nfullscreen = yes\r\nvolume = 11\r\n",
         Stored(false, 800, 600),
         "# mine\r\nfullscreen = no\r\nvolume = 11\r\nwindow-size = 800x600\r\n"},
        {"a new file explains itself", "", Stored(false, 1280, 960), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = WriteConfig(c.text, c.values);
        if (!c.expected.empty()) {
            EXPECT_EQ(written, c.expected);
        }
        // Whatever was written reads back as the values, over what the text held.
        TStoredSettings expected = ReadConfig(c.text).Values;
        if (c.values.Fullscreen)
            expected.Fullscreen = c.values.Fullscreen;
        if (c.values.WindowWidth) {
            expected.WindowWidth = c.values.WindowWidth;
            expected.WindowHeight = c.values.WindowHeight;
        }
        EXPECT_EQ(ReadConfig(written).Values, expected);
    }
    const std::string fresh = WriteConfig("", Stored(false));
    EXPECT_EQ(fresh.rfind("# ", 0), 0u) << fresh;
    EXPECT_NE(fresh.find("window-size"), std::string::npos);
    EXPECT_TRUE(ReadConfig(fresh).Faults.empty());
}

// A new file, byte for byte: the header a player reads, one line a key in columns, then the
// values in the keys' order. Its key lines are made from the table of keys, so this is what
// keeps a new key, or a new width of a column, from changing the lines of the others.
TEST(ConfigText, ANewFileIsTheHeaderThenTheValues) {
    TStoredSettings values = Stored(false, 1280, 960, true, true, false);
    values.MusicVolume = 0;
    values.SoundVolume = 55;
    EXPECT_EQ(
        WriteConfig("", values),
        "# Vorlan's settings, kept between runs. One \"key = value\" a line; \"#\" starts a "
        "comment.\n"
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
        "# Nothing here for the rest: F12 keeps a screenshot in the pictures folder's Vorlan/, "
        "and a\n"
        "# gamepad plays as it is plugged in (its left stick aims, A strikes).\n"
        "fullscreen = no\nwindow-size = 1280x960\ninteger-scale = yes\nsound = yes\nmusic = no\n"
        "music-volume = 0\nsound-volume = 55\n");
}

// The command line wins for its run; what it does not say, the file says; what neither says is
// the default.
TEST(Settings, TheCommandLineWinsOverTheFile) {
    const struct {
        const char *name;
        std::vector<std::string> args;
        TStoredSettings stored;
        bool fullscreen, integerScale, sound, music;
        // The width alone stands for the size. 0 is expected when no size is set, and also for
        // Stored({}, 800), where a width without a height counts as no size at all.
        int32_t windowWidth;
    } cases[] = {
        {"neither", {}, {}, true, false, true, true, 0},
        {"the file alone",
         {},
         Stored(false, 800, 600, true, false, false),
         false,
         true,
         false,
         false,
         800},
        {"--fullscreen over the file", {"--fullscreen"}, Stored(false), true, false, true, true, 0},
        {"--window over the file", {"--window"}, Stored(true), false, false, true, true, 0},
        {"--nosound and --nomusic over the file",
         {"--nosound", "--nomusic"},
         Stored({}, {}, {}, {}, true, true),
         true,
         false,
         false,
         false,
         0},
        {"--integer-scale over the file",
         {"--integer-scale"},
         Stored({}, {}, {}, false),
         true,
         true,
         true,
         true,
         0},
        {"a size needs both sides", {}, Stored({}, 800), true, false, true, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The arguments between the options and the stored values are the same for every case, so
        // a difference in the result comes from the command line or the file.
        const TGameSettings settings =
            MakeSettings(ParseGameCommandLine(c.args).Options, {}, "", "", c.stored);
        EXPECT_EQ(settings.Fullscreen, c.fullscreen);
        EXPECT_EQ(settings.IntegerScale, c.integerScale);
        EXPECT_EQ(settings.Sound, c.sound);
        EXPECT_EQ(settings.Music, c.music);
        EXPECT_EQ(settings.WindowWidth, c.windowWidth);
    }
}

// An absolute config folder is used, with or without a slash at its end; an empty or relative one
// gives way to .config under the home. With neither there is no place for the file, and the path
// is empty.
TEST(SettingsFile, ItsPlaceFollowsTheXdgRules) {
    const struct {
        std::string configHome, home, expected;
    } cases[] = {
        {"/c", "/home/p", "/c/vorlan/vorlan.conf"},
        {"/c/", "/home/p", "/c/vorlan/vorlan.conf"},
        {"", "/home/p", "/home/p/.config/vorlan/vorlan.conf"},
        {"relative/config", "/home/p", "/home/p/.config/vorlan/vorlan.conf"},
        {"", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettingsFilePath(c.configHome, c.home), c.expected) << c.configHome;
}

namespace {
// A fresh folder per test; the settings file's reports gathered.
class SettingsOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "/vorlan-conf-XXXXXX";
        // mkdtemp writes the name it chose over the X's in the string itself, so it needs the
        // writable buffer, and FDir may be taken from the pattern only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FDir = fs::path(pattern);
    }
    void TearDown() override { fs::remove_all(FDir); }
    // Each call makes a new object with no memory of an earlier one, which is how a test plays the
    // next start of the game. The reports of all of them gather in one list. The callback holds
    // the fixture's address, so the object must not outlive the test.
    TSettingsFile File(const fs::path &path) {
        return TSettingsFile(path.string(),
                             [this](const std::string &line) { Reports.push_back(line); });
    }
    fs::path FDir;
    std::vector<std::string> Reports;
};
} // namespace

TEST_F(SettingsOnDisk, AMissingFileIsTheDefaultsAndIsWrittenOnlyForAChange) {
    const fs::path path = FDir / "config/vorlan/vorlan.conf";
    TSettingsFile file = File(path);
    EXPECT_EQ(file.Load(), TStoredSettings{});
    // Nothing has been remembered yet, so saving must leave the disk untouched, folders included.
    file.Save();
    EXPECT_FALSE(fs::exists(path));

    file.Remember(Stored(false, 800, 600));
    file.Save();
    ASSERT_TRUE(fs::exists(path));
    // The missing folders were made by the save, and the innermost is open to its owner alone. The
    // mask drops bits such as set-group-ID, which a new folder can inherit from the one above it.
    EXPECT_EQ(fs::status(path.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    // Only the file is left in its folder: no temporary beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()),
              1);
    TSettingsFile again = File(path);
    EXPECT_EQ(again.Load(), Stored(false, 800, 600));
    EXPECT_TRUE(Reports.empty());
}

TEST_F(SettingsOnDisk, ADamagedFileIsOneLineAndStaysAsItIsUntilASettingChanges) {
    const fs::path path = FDir / "vorlan.conf";
    const std::string damaged = "# mine\nsound = no\nfullscreen = sometimes\nvolume = 11\n";
    WriteText(path, damaged);
    TSettingsFile file = File(path);
    EXPECT_EQ(file.Load(), Stored({}, {}, {}, {}, false));
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].rfind("vorlan: " + path.string() + ":3: ", 0), 0u) << Reports[0];
    EXPECT_NE(Reports[0].find("sometimes"), std::string::npos) << Reports[0];
    EXPECT_NE(Reports[0].find("1 more"), std::string::npos) << Reports[0];

    // A choice the file holds already is no change.
    file.Remember(Stored({}, {}, {}, {}, false));
    file.Save();
    EXPECT_EQ(ReadText(path), damaged);

    file.Remember(Stored(false));
    file.Save();
    EXPECT_EQ(ReadText(path), "# mine\nsound = no\nfullscreen = no\nvolume = 11\n");
    EXPECT_EQ(Reports.size(), 1u);
}

TEST_F(SettingsOnDisk, AFolderThatCannotBeWrittenIsOneLineAndPlayGoesOn) {
    // A file where the folder should be stops anyone, root included.
    WriteText(FDir / "config", "not a folder");
    const fs::path path = FDir / "config/vorlan/vorlan.conf";
    TSettingsFile file = File(path);
    EXPECT_EQ(file.Load(), TStoredSettings{});
    // A path that runs through a plain file loads like a missing one, without a report; the
    // trouble is told only when saving fails.
    EXPECT_TRUE(Reports.empty());
    file.Remember(Stored(false));
    file.Save();
    // A second choice fails to save in the same way but must add no second line. The object still
    // holds the latest choice, true, for the rest of the run.
    file.Remember(Stored(true));
    file.Save();
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].rfind("vorlan: cannot keep the settings in " + path.string() + ": ", 0),
              0u)
        << Reports[0];
    EXPECT_EQ(file.Wanted(), Stored(true));
}

TEST_F(SettingsOnDisk, AFileThatCannotBeReadIsOneLine) {
    const fs::path path = FDir / "vorlan.conf";
    // Something is there but cannot be read as a file, so unlike a missing file it is reported.
    // The report names the path without a line number, since no line was read.
    fs::create_directories(path); // a folder in its place
    TSettingsFile file = File(path);
    EXPECT_EQ(file.Load(), TStoredSettings{});
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].rfind("vorlan: " + path.string() + ": ", 0), 0u) << Reports[0];
}

// One run's changes, saved one after another through the same file: each save keeps what the
// earlier ones wrote (the file's copy of the disk follows every save, so a setting put back to
// what the file held at the start is written back too, and keys added later come after those
// added before), and a window that changes in one side only is a change.
TEST_F(SettingsOnDisk, EachSaveOfARunKeepsTheEarlierOnesAndEveryChangedSide) {
    const fs::path path = FDir / "vorlan.conf";
    WriteText(path, "# mine\nfullscreen = yes\nwindow-size = 800x600\n");
    TSettingsFile file = File(path);
    ASSERT_EQ(file.Load(), Stored(true, 800, 600));
    TStoredSettings quiet;
    quiet.SoundVolume = 0;
    TStoredSettings music;
    music.MusicVolume = 40;
    const std::string start = "# mine\nfullscreen = yes\n";
    const struct {
        const char *name;
        TStoredSettings change;
        std::string written;
    } steps[] = {
        {"to a window", Stored(false), "# mine\nfullscreen = no\nwindow-size = 800x600\n"},
        {"full screen again, as the file began", Stored(true), start + "window-size = 800x600\n"},
        {"a taller window", Stored({}, 800, 720), start + "window-size = 800x720\n"},
        {"a wider window", Stored({}, 1024, 720), start + "window-size = 1024x720\n"},
        {"a key the file lacked", quiet, start + "window-size = 1024x720\nsound-volume = 0\n"},
        {"another, after it", music,
         start + "window-size = 1024x720\nsound-volume = 0\nmusic-volume = 40\n"},
        {"the window's size as the file began", Stored({}, 800, 600),
         start + "window-size = 800x600\nsound-volume = 0\nmusic-volume = 40\n"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        file.Remember(step.change);
        file.Save();
        EXPECT_EQ(ReadText(path), step.written);
        EXPECT_EQ(File(path).Load(), file.Wanted());
    }
    EXPECT_TRUE(Reports.empty());
}

// The two volumes: in the file, on the command line (which wins for its run, and refuses what
// is no volume), and written back beside the player's lines.
TEST(Settings, TheVolumesComeFromTheFileAndTheCommandLine) {
    const struct {
        const char *name;
        std::string text;
        std::vector<std::string> args;
        int32_t music, sound;
        std::vector<int32_t> faultLines;
    } cases[] = {
        {"neither: as made", "", {}, 100, 100, {}},
        {"the file", "music-volume = 40\nSOUND-VOLUME=0  # quiet\n", {}, 40, 0, {}},
        {"the ends of the range", "music-volume = 0\nsound-volume = 100\n", {}, 0, 100, {}},
        {"the command line over the file",
         "music-volume = 40\nsound-volume = 30\n",
         {"--music-volume", "90", "--sound-volume=5"},
         90,
         5,
         {}},
        {"the last option of each counts",
         "",
         {"--sound-volume", "5", "--sound-volume", "6"},
         100,
         6,
         {}},
        {"values that are no volume are each one fault and leave the default",
         "music-volume = 101\nmusic-volume = -1\nmusic-volume = 5.5\nmusic-volume =\n"
         "sound-volume = loud\nsound-volume = 0x10\nsound-volume = 99999999999\n",
         {},
         100,
         100,
         {1, 2, 3, 4, 5, 6, 7}},
        {"a bad line keeps the good one before it",
         "sound-volume = 20\nsound-volume = 200\n",
         {},
         100,
         20,
         {2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TConfigRead read = ReadConfig(c.text);
        // Each text goes through the reader and then the merge with the options, so a refused
        // value shows twice: as a fault, and as a volume that stayed at 100 or at the last good
        // line, such as 20 before a refused 200.
        const TGameSettings settings =
            MakeSettings(ParseGameCommandLine(c.args).Options, {}, "", "", read.Values);
        EXPECT_EQ(settings.MusicVolume, c.music);
        EXPECT_EQ(settings.SoundVolume, c.sound);
        std::vector<int32_t> lines;
        for (const TConfigFault &fault : read.Faults) {
            lines.push_back(fault.Line);
            EXPECT_NE(fault.Reason.find("from 0 to 100"), std::string::npos) << fault.Reason;
        }
        EXPECT_EQ(lines, c.faultLines);
    }

    for (const std::vector<std::string> &args : {std::vector<std::string>{"--music-volume", "101"},
                                                 {"--sound-volume", "x"},
                                                 {"--sound-volume", "-5"},
                                                 {"--music-volume", "1e2"}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        try {
            ParseGameCommandLine(args);
            // Reached only if the parser did not throw. Even "1e2" must be refused, though it
            // would be 100 if read as a floating-point number.
            ADD_FAILURE() << "accepted";
        } catch (const command_line::TCommandLineError &e) {
            EXPECT_EQ(std::string(e.what()),
                      "option \"" + args[0] + "\" takes a whole number from 0 to 100");
        }
    }

    // Written back: on the player's own line, comment kept; a new file names both keys.
    TStoredSettings volumes;
    volumes.MusicVolume = 0;
    volumes.SoundVolume = 70;
    // The key is matched whole: "music = yes" is left alone although music-volume begins with the
    // same word, and music-volume, which had no line, goes at the end.
    EXPECT_EQ(WriteConfig("sound-volume = 10  # low\nmusic = yes\n", volumes),
              "sound-volume = 70  # low\nmusic = yes\nmusic-volume = 0\n");
    const std::string fresh = WriteConfig("", volumes);
    EXPECT_NE(fresh.find("#   music-volume"), std::string::npos) << fresh;
    // The lines that explain the keys are comments and set nothing, so exactly the two volumes
    // come back.
    EXPECT_EQ(ReadConfig(fresh).Values, volumes);
}

// What the volume keys chose reaches the file, beside the player's own lines, and only a change
// writes it.
TEST_F(SettingsOnDisk, TheVolumesChosenAreKept) {
    const fs::path path = FDir / "vorlan.conf";
    WriteText(path, "# mine\nsound-volume = 30\n");
    TSettingsFile file = File(path);
    EXPECT_EQ(file.Load().SoundVolume, 30);
    TStoredSettings chosen;
    chosen.MusicVolume = 90;
    // The same 30 the file holds: its line stays as it is, and only the music volume is added.
    chosen.SoundVolume = 30;
    file.Remember(chosen);
    file.Save();
    EXPECT_EQ(ReadText(path), "# mine\nsound-volume = 30\nmusic-volume = 90\n");
    // 0 is a volume like any other and must be written; taking it for "nothing said" would leave
    // the 30 in the file.
    chosen.SoundVolume = 0;
    file.Remember(chosen);
    file.Save();
    EXPECT_EQ(ReadText(path), "# mine\nsound-volume = 0\nmusic-volume = 90\n");
    TSettingsFile again = File(path);
    const TStoredSettings read = again.Load();
    EXPECT_EQ(read.MusicVolume, 90);
    EXPECT_EQ(read.SoundVolume, 0);
    EXPECT_TRUE(Reports.empty());
}

// A volume key's press changes its own line and nothing else: not the other volume (an
// option's value holds for its run only), not a line the game could not read; and a file the
// game could not read whole, or that the player locked, is left byte for byte, with one line
// (once a run) saying that the change holds for this run.
TEST_F(SettingsOnDisk, AKeyPressChangesItsOwnLineOfAFileTheGameMayWrite) {
    // The player's settings with long comments: more than a settings file can be.
    std::string large = "# my settings\nsound-volume = 50\n";
    while (large.size() <= 70 * 1024)
        large += "# " + std::string(76, 'c') + "\n";
    const struct {
        const char *name;
        std::string text;
        fs::perms rights;
        TVolumes before, after; // the volumes of the run before the press, and after it
        std::string written;    // the file afterwards ("": as it was)
        std::string line;       // what the press says after the path ("": nothing)
    } cases[] = {
        {"an option's volume is not written by the other key",
         "music-volume = 40\n",
         fs::perms::owner_read | fs::perms::owner_write,
         {30, 100}, // --music-volume 30
         {30, 90},  // -
         "music-volume = 40\nsound-volume = 90\n",
         ""},
        {"the option's volume turned by its own key is written",
         "music-volume = 40\nsound-volume = 50\n",
         fs::perms::owner_read | fs::perms::owner_write,
         {30, 50}, // --music-volume 30
         {20, 50}, // 9
         "music-volume = 20\nsound-volume = 50\n",
         ""},
        {"a line the game could not read stays the player's",
         "# mine\nmusic-volume = loud\nsound-volume = 50\n",
         fs::perms::owner_read | fs::perms::owner_write,
         {100, 50},
         {100, 40}, // -
         "# mine\nmusic-volume = loud\nsound-volume = 40\n",
         ""},
        {"a file too large to be a settings file",
         large,
         fs::perms::owner_read | fs::perms::owner_write,
         {100, 100},
         {100, 90},
         "",
         ": larger than a settings file can be (the change holds for this run)"},
        {"a file the player made read-only",
         "sound-volume = 50\n",
         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         {100, 50},
         {90, 50},
         "",
         ": Permission denied (the change holds for this run)"},
        // Unreadable for a player; for root readable, but locked all the same.
        {"a file without any rights",
         "sound-volume = 50\n",
         fs::perms::none,
         {100, 50},
         {90, 50},
         "",
         ": Permission denied (the change holds for this run)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = FDir / c.name / "vorlan.conf";
        WriteText(path, c.text);
        fs::permissions(path, c.rights);
        TSettingsFile file = File(path);
        file.Load();
        Reports.clear();
        // Pressed twice, told once.
        for (int press = 0; press < 2; ++press) {
            file.RememberVolumes(c.before, c.after);
            file.Save();
        }
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadText(path), c.written.empty() ? c.text : c.written);
        if (c.line.empty()) {
            EXPECT_TRUE(Reports.empty()) << Reports.front();
        } else {
            EXPECT_EQ(Reports, std::vector<std::string>{"vorlan: " + path.string() + c.line});
        }
        // Only the file is in its folder: no temporary beside it.
        EXPECT_EQ(
            std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
    }
}
