// SPDX-License-Identifier: GPL-2.0-or-later
// --help, --version and a command line not understood, for the game and both tools: the
// built programs run as a player runs them.
#include "help/vorlan-lib.h"
#include "help/vorlan-score.h"
#include "help/vorlan.h"
#include "vorlan/BuildInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {
struct TProgram {
    const char *Name;
    const char *Path;
    const char *Help;
};

const TProgram Programs[] = {
    {"vorlan", VORLAN_GAME, help_text::Vorlan},
    {"vorlan-lib", VORLAN_LIB_TOOL, help_text::VorlanLib},
    {"vorlan-score", VORLAN_SCORE_TOOL, help_text::VorlanScore},
};

struct TRun {
    int Exit = -1;
    std::string Out;
    std::string Err;
};

std::string ReadText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the program with no display at all: a game that went past its command line would stop
// with its "no display" error (status 1), or hang waiting for a window.
TRun RunProgram(const TProgram &program, const std::string &args) {
    // Named for the test too: ctest runs the tests of this program side by side.
    const std::string stem =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
        program.Name;
    const fs::path out = fs::path(::testing::TempDir()) / (stem + ".out");
    const fs::path err = fs::path(::testing::TempDir()) / (stem + ".err");
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 '" +
        std::string(program.Path) + "' " + args + " >'" + out.string() + "' 2>'" + err.string() +
        "'";
    const int status = std::system(command.c_str());
    TRun run;
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadText(out);
    run.Err = ReadText(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}
} // namespace

TEST(ProgramsCommandLine, HelpPrintsTheHelpTextAndEnds) {
    for (const TProgram &program : Programs) {
        SCOPED_TRACE(program.Name);
        const TRun run = RunProgram(program, "--help");
        EXPECT_EQ(run.Exit, 0) << run.Err;
        EXPECT_EQ(run.Out, program.Help);
        EXPECT_EQ(run.Err, "");
        EXPECT_TRUE(run.Out.starts_with(std::string("Usage: ") + program.Name)) << run.Out;
    }
}

TEST(ProgramsCommandLine, VersionPrintsNameVersionAndLicenceAndEnds) {
    for (const TProgram &program : Programs) {
        SCOPED_TRACE(program.Name);
        const TRun run = RunProgram(program, "--version");
        EXPECT_EQ(run.Exit, 0) << run.Err;
        EXPECT_EQ(run.Out, std::string(program.Name) + " " + build_info::Version + "\n" +
                               build_info::Notice);
        EXPECT_NE(run.Out.find("GNU GPL version 2 or later"), std::string::npos);
        EXPECT_EQ(run.Err, "");
    }
}

TEST(ProgramsCommandLine, AnUnknownOptionIsOneLineAndStatus2) {
    for (const TProgram &program : Programs) {
        SCOPED_TRACE(program.Name);
        const TRun run = RunProgram(program, "--no-such-option");
        EXPECT_EQ(run.Exit, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, std::string(program.Name) +
                               ": unknown option \"--no-such-option\" (see \"" + program.Name +
                               " --help\")\n");
    }
}
