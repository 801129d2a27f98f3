// SPDX-License-Identifier: GPL-2.0-or-later
// The start of a run as pure rules: the command line, where the score file goes, where the
// music is looked for.
#include "framework/CommandLine.h"
#include "game/Places.h"
#include "game/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Args = std::vector<std::string>;

// Each row gives the whole parsed result, so a switch that changes more than its own field fails
// here too. The empty row fixes the defaults: play, fullscreen, sound and music on, no file named.
TEST(GameCommandLine, OptionsAreStored) {
    // Two different rules for repeats show in the rows. Of --window and --fullscreen the last one
    // wins, so "--window --fullscreen" ends fullscreen; of --version and --help the first one
    // wins, so "--version --help" asks for the version. A request for help still leaves the
    // options around it stored.
    const struct {
        Args args;
        TStartRequest request;
        bool fullscreen, sound, music;
        std::string scoreFile, musicFile;
    } cases[] = {
        {{}, TStartRequest::Play, true, true, true, "", ""},
        {{"--window"}, TStartRequest::Play, false, true, true, "", ""},
        {{"--window", "--fullscreen"}, TStartRequest::Play, true, true, true, "", ""},
        {{"--fullscreen", "--window"}, TStartRequest::Play, false, true, true, "", ""},
        {{"--nosound", "--nomusic"}, TStartRequest::Play, true, false, false, "", ""},
        {{"--score-file", "/tmp/s.dat", "--music=tune.mid"},
         TStartRequest::Play,
         true,
         true,
         true,
         "/tmp/s.dat",
         "tune.mid"},
        // A value that looks like an option is still the value.
        {{"--music", "--window"}, TStartRequest::Play, true, true, true, "", "--window"},
        {{"--score-file=a=b"}, TStartRequest::Play, true, true, true, "a=b", ""},
        {{"--window", "--help"}, TStartRequest::Help, false, true, true, "", ""},
        {{"--version", "--help"}, TStartRequest::Version, true, true, true, "", ""},
    };
    for (const auto &c : cases) {
        std::string line;
        for (const std::string &arg : c.args)
            line += arg + " ";
        // The trace holds until the end of the loop body, so each failed check below names the
        // command line it came from.
        SCOPED_TRACE(line);
        const TGameCommandLine parsed = ParseGameCommandLine(c.args);
        EXPECT_EQ(parsed.Request, c.request);
        EXPECT_EQ(parsed.Options.Fullscreen, c.fullscreen);
        EXPECT_EQ(parsed.Options.Sound, c.sound);
        EXPECT_EQ(parsed.Options.Music, c.music);
        EXPECT_EQ(parsed.Options.ScoreFile, c.scoreFile);
        EXPECT_EQ(parsed.Options.MusicFile, c.musicFile);
    }
}

// The message is compared word for word, so a change of wording in the parser has to be made here
// as well.
TEST(GameCommandLine, WhatItDoesNotUnderstandIsRefusedWithOneLine) {
    // An empty value counts as a missing one: "--score-file=" gets the same message as a --music
    // with nothing after it. After "--" nothing is an option any more, so --window, otherwise
    // valid, is refused there as an unexpected argument.
    const struct {
        Args args;
        std::string message;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--win"}, "unknown option \"--win\""}, // no guessing from a prefix
        {{"-w"}, "unknown option \"-w\""},
        {{"--help=yes"}, "option \"--help\" takes no value"},
        {{"--music"}, "option \"--music\" needs a value"},
        {{"--score-file="}, "option \"--score-file\" needs a value"},
        {{"Highscore.dat"}, "unexpected argument \"Highscore.dat\""},
        // --help does not excuse the rest of the line.
        {{"--help", "--bogus"}, "unknown option \"--bogus\""},
        {{"--", "--window"}, "unexpected argument \"--window\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // A plain try block instead of EXPECT_THROW, because the text of the error is needed as
        // well as its type.
        try {
            ParseGameCommandLine(c.args);
            // ADD_FAILURE records the failure and goes on, so the remaining rows still run; FAIL
            // would leave the test at the first accepted line.
            ADD_FAILURE() << "accepted";
        } catch (const command_line::TCommandLineError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// --integer-scale goes with either mode and says nothing of it; it takes no value.
TEST(GameCommandLine, IntegerScaleIsItsOwnSwitch) {
    // The rows set the switch alone, after --window and before --fullscreen, so both fields are
    // checked for not disturbing each other.
    const struct {
        Args args;
        bool integerScale, fullscreen;
    } cases[] = {
        {{}, false, true},
        {{"--integer-scale"}, true, true},
        {{"--window", "--integer-scale"}, true, false},
        {{"--integer-scale", "--fullscreen", "--nomusic"}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
        const TGameCommandLine parsed = ParseGameCommandLine(c.args);
        EXPECT_EQ(parsed.Options.IntegerScale, c.integerScale);
        EXPECT_EQ(parsed.Options.Fullscreen, c.fullscreen);
    }
    try {
        ParseGameCommandLine({"--integer-scale=2"});
        ADD_FAILURE() << "a value for --integer-scale was accepted";
    } catch (const command_line::TCommandLineError &e) {
        EXPECT_EQ(std::string(e.what()), "option \"--integer-scale\" takes no value");
    }
}

// A demo option takes its file; only one of the three goes on a line, and only a played demo
// keeps the score file as it is.
TEST(GameCommandLine, DemoOptions) {
    // The file may follow as the next argument or after an equals sign, and a lone "-" is accepted
    // as a value. Recording is still a game being played, so its keepScore stays true; --playdemo
    // and --timedemo turn it false.
    const struct {
        Args args;
        TDemoMode mode;
        std::string file;
        bool keepScore;
    } cases[] = {
        {{}, TDemoMode::None, "", true},
        {{"--record", "a.vdm"}, TDemoMode::Record, "a.vdm", true},
        {{"--window", "--playdemo=b.vdm"}, TDemoMode::Play, "b.vdm", false},
        {{"--timedemo", "-"}, TDemoMode::Time, "-", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
        const TGameCommandLine parsed = ParseGameCommandLine(c.args);
        EXPECT_EQ(parsed.Options.Demo, c.mode);
        EXPECT_EQ(parsed.Options.DemoFile, c.file);
        // KeepScore follows from the demo mode, so empty places are enough for this check.
        EXPECT_EQ(MakeSettings(parsed.Options, {}, "", "").KeepScore, c.keepScore);
    }
    // The second line repeats the same option. It is refused with the same message, so the rule
    // covers a second demo option of the same kind, not only a mix of kinds.
    for (const Args &args :
         {Args{"--record", "a", "--playdemo", "b"}, Args{"--timedemo", "a", "--timedemo", "b"}}) {
        try {
            ParseGameCommandLine(args);
            ADD_FAILURE() << "two demo options were accepted";
        } catch (const command_line::TCommandLineError &e) {
            EXPECT_EQ(std::string(e.what()),
                      "only one of --record, --playdemo and --timedemo may be given");
        }
    }
}

// The last argument of Parse, true, ends the options at the first operand. Here "copy" is that
// operand, so the later --help belongs to the command and only the leading one is counted.
TEST(CommandLine, OptionsFirstLeavesTheCommandItsOwnArguments) {
    // The rule names the option without its dashes; false means it takes no value, which is why
    // "copy" after --help is an operand and not its value.
    const std::vector<command_line::TOptionRule> rules = {{"help", false}};
    const auto parsed = command_line::Parse({"--help", "copy", "-", "--help"}, rules, true);
    ASSERT_EQ(parsed.Options.size(), 1u);
    // The parentheses keep the commas inside the braces from splitting the macro's argument.
    EXPECT_EQ(parsed.Operands, (Args{"copy", "-", "--help"}));
}

// The synopsis starts at the "Usage:" line, with its first letter made small, and takes the
// indented lines directly below. "Reads things." ends it, so the indented line after that stays
// out.
TEST(CommandLine, SynopsisIsTheUsageLinesOfTheHelp) {
    EXPECT_EQ(command_line::Synopsis("Usage: tool a FILE\n"
                                     "       tool b DIR\n"
                                     "Reads things.\n"
                                     "       not a usage line\n"),
              "usage: tool a FILE\n       tool b DIR\n");
    // A help text without a usage line gives an empty synopsis, not an error.
    EXPECT_EQ(command_line::Synopsis("No usage here\n"), "");
}

// The order of the rule: the option first, then the executable's own folder for a build that is
// not installed, then XDG_DATA_HOME if it is absolute, then .local/share under HOME, and last the
// bare name in the current folder.
TEST(ScorePlace, TheRuleForEveryWayTheGameCanRun) {
    const TInstallPlace build{"/home/p/vorlan/build/", "/usr/games/", false};
    // The second folder lacks its closing slash on purpose: the two must still count as the same
    // folder.
    const TInstallPlace installed{"/usr/games/", "/usr/games", false};
    // The folders differ, yet the true at the end makes this count as installed, so the score goes
    // to the player's data folder and not beside the executable.
    const TInstallPlace staged{"/tmp/stage/usr/games/", "/usr/games/", true};
    const TInstallPlace tool{"/usr/local/bin/", "/usr/local/bin/", false};
    const struct {
        const char *name;
        TInstallPlace place;
        std::string home, xdg, option, expected;
        // True for the player's data folder and for a path given by option, even a bare "s.dat";
        // false beside the executable and for the last resort in the current folder.
        bool madeFolder; // the folders are made when missing
    } cases[] = {
        {"build folder", build, "/home/p", "/home/p/data", "", "/home/p/vorlan/build/Highscore.dat",
         false},
        {"build folder, no home", build, "", "", "", "/home/p/vorlan/build/Highscore.dat", false},
        {"installed, XDG_DATA_HOME", installed, "/home/p", "/home/p/data", "",
         "/home/p/data/vorlan/Highscore.dat", true},
        {"installed, XDG_DATA_HOME with a slash", installed, "/home/p", "/x/", "",
         "/x/vorlan/Highscore.dat", true},
        {"installed, HOME only", installed, "/home/p", "", "",
         "/home/p/.local/share/vorlan/Highscore.dat", true},
        {"installed, relative XDG_DATA_HOME is ignored", installed, "/root", "data", "",
         "/root/.local/share/vorlan/Highscore.dat", true},
        {"installed, neither", installed, "", "", "", "Highscore.dat", false},
        {"install tree elsewhere", staged, "/h", "", "", "/h/.local/share/vorlan/Highscore.dat",
         true},
        {"the tools' folder", tool, "/h", "", "", "/h/.local/share/vorlan/Highscore.dat", true},
        {"option over a build folder", build, "/h", "", "s.dat", "s.dat", true},
        {"option over an install", installed, "/h", "/x", "/tmp/my.dat", "/tmp/my.dat", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Home, XDG folder and option are neighbouring strings filled by position; swapping two of
        // them would still compile.
        const TScoreFilePlace place = ScoreFilePlace({c.place, c.home, c.xdg, c.option});
        EXPECT_EQ(place.Path, c.expected);
        EXPECT_EQ(place.MakeFolder, c.madeFolder);
    }
}

// Whole folder names are compared after tidying: "/usr/lib/../games" becomes "/usr/games" and
// matches, while "/usr/gamesx/" does not match by its beginning. An empty installed folder matches
// nothing here, and a true flag decides for installed although the names differ.
TEST(ScorePlace, InstalledIsDecidedByTheFoldersNames) {
    const struct {
        TInstallPlace place;
        bool installed;
    } cases[] = {
        {{"/usr/games/", "/usr/games/", false}, true},
        {{"/usr/games", "/usr/games/", false}, true},
        {{"/usr/./games/", "/usr/lib/../games", false}, true},
        {{"/usr/games/", "/usr/local/games/", false}, false},
        {{"/usr/gamesx/", "/usr/games/", false}, false},
        {{"/opt/vorlan/games/", "/usr/games/", true}, true},
        {{"/home/p/build/", "", false}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.place.ExecutableFolder + " against " + c.place.InstalledFolder);
        EXPECT_EQ(RunsInstalled(c.place), c.installed);
    }
}

// The bare name comes first, then the folder reached from the executable, then the fixed data
// folder. For "/usr/games/" the step "../share/games/vorlan/" gives "/usr/share/games/vorlan/",
// the same as the data folder, so that path is listed once. An option, or a name that already has
// a folder, stands alone.
TEST(MusicPlaces, CandidatesInOrderWithoutRepeats) {
    using List = std::vector<std::string>;
    const struct {
        const char *name;
        // Filled by position: name, executable's folder, way from there to the data, fixed data
        // folder, option.
        TMusicPlaceInputs in;
        List expected;
    } cases[] = {
        {"installed in /usr",
         {"hintergrund.mid", "/usr/games/", "../share/games/vorlan/", "/usr/share/games/vorlan/",
          ""},
         {"hintergrund.mid", "/usr/share/games/vorlan/hintergrund.mid"}},
        {"install tree elsewhere",
         {"hintergrund.mid", "/tmp/root/usr/games/", "../share/games/vorlan/",
          "/usr/share/games/vorlan/", ""},
         {"hintergrund.mid", "/tmp/root/usr/share/games/vorlan/hintergrund.mid",
          "/usr/share/games/vorlan/hintergrund.mid"}},
        {"build folder",
         {"hintergrund.mid", "/home/p/build/", "../share/games/vorlan/",
          "/usr/local/share/games/vorlan/", ""},
         {"hintergrund.mid", "/home/p/share/games/vorlan/hintergrund.mid",
          "/usr/local/share/games/vorlan/hintergrund.mid"}},
        {"--music",
         {"hintergrund.mid", "/usr/games/", "../share/games/vorlan/", "/usr/share/games/vorlan/",
          "/tmp/mine.mid"},
         {"/tmp/mine.mid"}},
        {"a name with a folder",
         {"music/tune.mid", "/usr/games/", "../share/games/vorlan/", "/usr/share/games/vorlan/",
          ""},
         {"music/tune.mid"}},
        {"no places known", {"hintergrund.mid", "", "", "", ""}, {"hintergrund.mid"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MusicCandidates(c.in), c.expected);
    }
}

// The run's settings carry the options and the places their rules decide, once.
TEST(Settings, MadeFromTheOptionsAndThePlacesOfTheRun) {
    // Equal folders make this an installed run, and the empty XDG folder sends the score file to
    // HOME.
    const TSystemPlaces installed{{"/usr/games/", "/usr/games/", false}, "/home/p", ""};
    // Sound and IntegerScale are left untouched, so the checks below also show that their defaults
    // come through.
    TGameOptions options;
    options.Fullscreen = false;
    options.Music = false;
    options.MusicFile = "/tmp/mine.mid";
    const TGameSettings settings =
        MakeSettings(options, installed, "../share/games/vorlan/", "/usr/share/games/vorlan/");
    EXPECT_FALSE(settings.Fullscreen);
    EXPECT_FALSE(settings.IntegerScale);
    EXPECT_TRUE(settings.Sound);
    EXPECT_FALSE(settings.Music);
    EXPECT_EQ(settings.ScoreFile.Path, "/home/p/.local/share/vorlan/Highscore.dat");
    EXPECT_TRUE(settings.ScoreFile.MakeFolder);
    EXPECT_EQ(settings.MusicPlaces.ExecutableFolder, "/usr/games/");
    // Still relative here: the settings carry the parts, and MusicCandidates joins them.
    EXPECT_EQ(settings.MusicPlaces.ToData, "../share/games/vorlan/");
    EXPECT_EQ(settings.MusicPlaces.DataFolder, "/usr/share/games/vorlan/");
    // The tune's path is carried along even with music switched off; the switch does not clear it.
    EXPECT_EQ(settings.MusicPlaces.Option, "/tmp/mine.mid");

    // The same installed places as before, so only the option can account for the new path, which
    // stays relative as given.
    options.ScoreFile = "scores/mine.dat";
    EXPECT_EQ(MakeSettings(options, installed, "", "").ScoreFile.Path, "scores/mine.dat");
}
