// SPDX-License-Identifier: GPL-2.0-or-later
// The start's rules meeting the disk: which music file is taken, and the score file written
// where the rule says, its folders made, its old content replaced whole.
#include "framework/Exception.h"
#include "game/Places.h"
#include "game/ScoreFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
void WriteText(const fs::path &path, const std::string &text) {
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder per test, the current folder inside it while the test runs.
class StartFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        FOldCurrent = fs::current_path();
        fs::create_directories(FDir / "cwd");
        fs::current_path(FDir / "cwd");
    }
    void TearDown() override { fs::current_path(FOldCurrent); }
    // Places as an install tree in FDir/root would give them, with FDir/fixed as the folder
    // fixed at build time.
    TMusicPlaceInputs Tree(const std::string &option = "") const {
        TMusicPlaceInputs places;
        places.Name = "hintergrund.mid";
        places.ExecutableFolder = (FDir / "root/usr/games/").string();
        places.ToData = "../share/games/vorlan/";
        places.DataFolder = (FDir / "fixed/").string();
        places.Option = option;
        return places;
    }
    // The score file a --score-file PATH names.
    static TScoreFilePlace Given(const fs::path &path) {
        return ScoreFilePlace({{}, "", "", path.string()});
    }
    fs::path TreeMusic() const { return FDir / "root/usr/share/games/vorlan/hintergrund.mid"; }
    fs::path FixedMusic() const { return FDir / "fixed/hintergrund.mid"; }

    const test_support::TTempFolder FTemp{"start"};
    const fs::path FDir = FTemp.Path();
    fs::path FOldCurrent;
};
} // namespace

TEST_F(StartFiles, MusicIsTheFirstReadableFile) {
    const TMusicPlaceInputs tree = Tree();
    WriteText(FixedMusic(), "fixed");
    EXPECT_EQ(FindMusicFile(tree), FixedMusic().string());
    WriteText(TreeMusic(), "tree");
    EXPECT_EQ(FindMusicFile(tree), TreeMusic().string());
    // A folder of that name in the current folder is no music: it is passed over.
    fs::create_directory("hintergrund.mid");
    EXPECT_EQ(FindMusicFile(tree), TreeMusic().string());
    fs::remove("hintergrund.mid");
    // A player's own tune in the current folder comes first, damaged or not: its own error
    // then tells what is wrong with it.
    WriteText("hintergrund.mid", "not a MIDI file");
    EXPECT_EQ(FindMusicFile(tree), "hintergrund.mid");
}

TEST_F(StartFiles, WithoutMusicTheOneErrorNamesEveryPlaceTried) {
    try {
        FindMusicFile(Tree());
        FAIL() << "no error";
    } catch (const Exception &e) {
        const std::string text = e.what();
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        for (const std::string &place :
             {std::string("tried hintergrund.mid,"), TreeMusic().string(), FixedMusic().string()})
            EXPECT_NE(text.find(place), std::string::npos) << place << " not in: " << text;
    }
}

TEST_F(StartFiles, MusicGivenOnTheCommandLineIsTakenAsItIs) {
    WriteText(TreeMusic(), "tree");
    // Missing, yet taken: loading it then says why it cannot be played.
    EXPECT_EQ(FindMusicFile(Tree("elsewhere/mine.mid")), "elsewhere/mine.mid");
}

TEST_F(StartFiles, ScoreFileFoldersAreMadeAndTheBytesAreTheGames) {
    const fs::path file = FDir / "xdg/vorlan/Highscore.dat";
    WriteScoreFile(Given(file), 42);
    EXPECT_EQ(ReadText(file), EncodeScore(42));
    // Made for the player alone, as the XDG rules ask.
    EXPECT_EQ(fs::status(FDir / "xdg").permissions() & fs::perms::all, fs::perms::owner_all);
    WriteScoreFile(Given(file), 7);
    EXPECT_EQ(ReadText(file), EncodeScore(7));
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(StartFiles, AScoreFileOfAnotherNameIsReplacedWholeWithNothingLeftBeside) {
    const fs::path file = FDir / "scores/round.txt";
    WriteText(file, "old");
    WriteText(FDir / "scores/Highscore.dat", "someone else's");
    WriteScoreFile(Given(file), 1234);
    EXPECT_EQ(ReadText(file), EncodeScore(1234));
    EXPECT_EQ(ReadText(FDir / "scores/Highscore.dat"), "someone else's");
    EXPECT_EQ(std::distance(fs::directory_iterator(FDir / "scores"), fs::directory_iterator()), 2);
    // A bare name lands in the current folder.
    WriteScoreFile(Given("mine.dat"), 3);
    EXPECT_EQ(ReadText(FDir / "cwd/mine.dat"), EncodeScore(3));
}

TEST_F(StartFiles, AScoreFileThatCannotBeWrittenRaisesAndLeavesNoTrace) {
    const struct {
        const char *name;
        std::string path;
    } cases[] = {
        // Its folder cannot be made: a file stands where a folder would be.
        {"a file in the way", (FDir / "plain/sub/Highscore.dat").string()},
        // The finished file cannot take its name: a folder has it.
        {"a folder of that name", (FDir / "plain-dir/round.txt").string()},
    };
    WriteText(FDir / "plain", "a file");
    fs::create_directories(FDir / "plain-dir/round.txt");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(WriteScoreFile(Given(c.path), 5), Exception);
    }
    EXPECT_EQ(ReadText(FDir / "plain"), "a file");
    EXPECT_EQ(std::distance(fs::directory_iterator(FDir / "plain-dir"), fs::directory_iterator()),
              1);
}
