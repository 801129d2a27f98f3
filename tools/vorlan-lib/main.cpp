// SPDX-License-Identifier: GPL-2.0-or-later
// vorlan-lib: checks, shows, copies, unpacks and packs the game's image (.iml) and sound (.sdl)
// libraries. Exit codes: 0 done, 1 the command failed or its output could not be written (one
// line on stderr naming the program and the file), 2 the command line was not understood.
#include "Commands.h"
#include "framework/CommandLine.h"
#include "help/vorlan-lib.h"
#include "platform/Process.h"
#include "vorlan/BuildInfo.h"

#include <cstddef>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace {
// A usage error shows the synopsis of the help text.
const std::string Usage = command_line::Synopsis(help_text::VorlanLib) +
                          "FILE, IN: a library (*.iml images, *.sdl sounds, any other name by its\n"
                          "signature), or - for the standard input\n";

int Run(const std::vector<std::string> &args) {
    if (args.empty())
        throw UsageError("no command given");
    const std::string &command = args[0];
    auto need = [&](size_t operands) {
        if (args.size() != operands + 1)
            throw UsageError("\"" + command + "\" takes " + std::to_string(operands) +
                             (operands == 1 ? " operand" : " operands"));
    };
    if (command == "check") {
        need(1);
        return CheckCommand(args[1], std::cout);
    }
    if (command == "info") {
        need(1);
        return InfoCommand(args[1], std::cout);
    }
    if (command == "copy") {
        need(2);
        return CopyCommand(args[1], args[2]);
    }
    if (command == "unpack") {
        need(2);
        return UnpackCommand(args[1], args[2]);
    }
    if (command == "pack") {
        need(2);
        return PackCommand(args[1], args[2]);
    }
    throw UsageError("unknown command \"" + command + "\"");
}

// Standard output that did not take the text is a failure too.
int Finish(int status) {
    const std::string error = platform::StandardOutputError();
    if (error.empty())
        return status;
    std::cerr << "vorlan-lib: standard output: " << error << "\n";
    return 1;
}
} // namespace

int main(int argc, char **argv) {
    platform::KeepStandardStreamsOpen();
    try {
        // Options stand before the command: what follows it is the command's own.
        const command_line::TParsedCommandLine line =
            command_line::Parse(std::vector<std::string>(argv + 1, argv + argc),
                                {{"help", false}, {"version", false}}, true);
        if (!line.Options.empty()) {
            if (line.Options.front().first == "help")
                std::cout << help_text::VorlanLib;
            else
                std::cout << "vorlan-lib " << build_info::Version << "\n" << build_info::Notice;
            return Finish(0);
        }
        return Finish(Run(line.Operands));
    } catch (const command_line::TCommandLineError &e) {
        std::cerr << "vorlan-lib: " << e.what() << " (see \"vorlan-lib --help\")\n";
        return 2;
    } catch (const UsageError &e) {
        std::cerr << "vorlan-lib: " << e.what() << "\n" << Usage;
        return 2;
    } catch (const std::bad_alloc &) {
        std::cerr << "vorlan-lib: Out of memory\n";
        return 1;
    } catch (const std::exception &e) {
        // The commands' messages name the file they are about; the program names itself.
        std::cerr << "vorlan-lib: " << e.what() << "\n";
        return 1;
    }
}
