// SPDX-License-Identifier: GPL-2.0-or-later
// Where the player's folders are, from HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and user-dirs.dirs:
// one table of the values a session may hold (set, empty, relative, with slashes at the end),
// and the file read from where they put it, only when it is a plain file.
#include "platform/Folders.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

// Checks the folder rules at two levels: two tables pass plain strings to the path functions and
// compare the strings that come back, and a last test puts real files in a temporary folder. The
// values of the variables go in as arguments, so no test changes the process's environment. An
// empty result means that there is no folder.
TEST(UserFolders, TheXdgRulesForEveryHomeAndVariable) {
    const struct {
        const char *name;
        // What goes in: an empty string stands for a variable that is not set as well as for one
        // set to nothing.
        std::string home, configHome, dataHome;
        // What must come out. The path of user-dirs.dirs follows the config folder, so "/c" gives
        // "/c/user-dirs.dirs", and with no config folder it is empty too, not "/user-dirs.dirs".
        std::string config, data, userDirs;
    } cases[] = {
        {"only a home", "/home/p", "", "", "/home/p/.config", "/home/p/.local/share",
         "/home/p/.config/user-dirs.dirs"},
        {"both variables", "/home/p", "/c", "/d", "/c", "/d", "/c/user-dirs.dirs"},
        {"slashes at the end", "/home/p//", "/c/", "/d//", "/c", "/d", "/c/user-dirs.dirs"},
        {"the variables without a home", "", "/c", "/d", "/c", "/d", "/c/user-dirs.dirs"},
        {"relative variables are passed over", "/home/p", "c", "./d", "/home/p/.config",
         "/home/p/.local/share", "/home/p/.config/user-dirs.dirs"},
        {"a relative home is no home", "home/p", "", "", "", "", ""},
        {"a relative home, absolute variables", "home/p", "/c", "/d", "/c", "/d",
         "/c/user-dirs.dirs"},
        {"an empty home is no home", "", "", "", "", "", ""},
        {"the root as the home", "/", "", "", "/.config", "/.local/share",
         "/.config/user-dirs.dirs"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The variable goes first and the home second; both are strings, so a swap would still
        // compile.
        EXPECT_EQ(platform::ConfigFolderOf(c.configHome, c.home), c.config);
        EXPECT_EQ(platform::DataFolderOf(c.dataHome, c.home), c.data);
        EXPECT_EQ(platform::UserDirsPathOf(c.configHome, c.home), c.userDirs);
    }
}

TEST(UserFolders, ThePicturesFolderOfUserDirsForEveryHome) {
    const struct {
        const char *name;
        // Here userDirs is the text of the file, not its path as in the table above. Where no line
        // can be used, the answer is Pictures below the home; without an absolute home it is
        // empty, even if the text names "/srv/pics".
        std::string userDirs, home, expected;
    } cases[] = {
        {"$HOME/ and quotes", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p", "/home/p/Bilder"},
        {"$HOME/ below a home with a slash", "XDG_PICTURES_DIR=\"$HOME/Bilder/\"\n", "/home/p/",
         "/home/p/Bilder"},
        {"$HOME/ below the root", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/", "/Bilder"},
        {"an absolute path, CR LF", "XDG_PICTURES_DIR=\"/srv/pics\"\r\n", "/home/p", "/srv/pics"},
        {"a relative path is passed over", "XDG_PICTURES_DIR=\"Bilder\"\n", "/home/p",
         "/home/p/Pictures"},
        {"a relative path leaves an earlier line",
         "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"B\"\n", "/home/p", "/home/p/A"},
        {"an empty value is passed over", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"\"\n",
         "/home/p", "/home/p/A"},
        {"no quotes is passed over", "XDG_PICTURES_DIR=/srv/pics\n", "/home/p", "/home/p/Pictures"},
        {"$HOME alone is the home: none", "XDG_PICTURES_DIR=\"$HOME\"\n", "/home/p",
         "/home/p/Pictures"},
        {"$HOMEX is no home", "XDG_PICTURES_DIR=\"$HOMEX/a\"\n", "/home/p", "/home/p/Pictures"},
        {"a relative home is no home", "XDG_PICTURES_DIR=\"/srv/pics\"\n", "home/p", ""},
        {"an empty home is no home", "XDG_PICTURES_DIR=\"/srv/pics\"\n", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::PicturesFolderOf(c.userDirs, c.home), c.expected) << c.name;
}

// The file is read from the config folder the variables name, and only when it is a plain
// file: a folder or a named pipe there is no file, and the pipe, which nobody writes, does not
// hold the reader.
TEST(UserFolders, UserDirsIsReadWhereTheVariablesPutItWhenItIsAPlainFile) {
    test_support::TTempFolder temp("folders");
    const std::string home = (temp / "home").string();
    const fs::path config = temp / "config";
    fs::create_directories(temp / "home/.config");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // anything reads it. The two files name different folders, which shows which one was read.
    std::ofstream(temp / "home/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Home's\"\n";
    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Config's\"\n";

    EXPECT_EQ(platform::PicturesFolderFor(config.string(), home), home + "/Config's");
    EXPECT_EQ(platform::PicturesFolderFor("", home), home + "/Home's");
    EXPECT_EQ(platform::PicturesFolderFor("relative", home), home + "/Home's");
    // An absolute config folder that does not exist still counts: the home's own file is not read
    // in its place, or this would give Home's.
    EXPECT_EQ(platform::PicturesFolderFor((temp / "nothing").string(), home), home + "/Pictures");

    fs::remove(config / "user-dirs.dirs");
    fs::create_directories(config / "user-dirs.dirs");
    EXPECT_EQ(platform::PicturesFolderFor(config.string(), home), home + "/Pictures");
    fs::remove(config / "user-dirs.dirs");
    // Must succeed before going on: with nothing at that path the last check would pass as well,
    // without having met a pipe.
    ASSERT_EQ(::mkfifo((config / "user-dirs.dirs").c_str(), 0600), 0);
    // Opening a pipe to read normally waits for a writer, so a reader that did so would hang here,
    // not fail.
    EXPECT_EQ(platform::PicturesFolderFor(config.string(), home), home + "/Pictures");
}
