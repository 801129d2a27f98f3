// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A small GNU-style command-line reader shared by the game and its tools: long options only
// ("--name" or "--name VALUE" or "--name=VALUE"), operands, and "--" to end the options. It
// knows nothing of the programs; each gives the options it understands.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace command_line {

struct TOptionRule {
    std::string Name;        // without the leading "--"
    bool TakesValue = false; // "--name VALUE" or "--name=VALUE"
};

struct TParsedCommandLine {
    // The options given, in their order: the name without "--" and the value ("" for a flag).
    std::vector<std::pair<std::string, std::string>> Options;
    std::vector<std::string> Operands;
};

// A command line the program cannot understand; what() is one line without the program name.
class TCommandLineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads args (without the program name). When optionsFirst is set, the first operand ends the
// options (the tools' commands take their own operands, which may begin with "-"). A lone "-"
// is an operand. Raises TCommandLineError for an unknown option, a missing or unwanted value.
TParsedCommandLine Parse(const std::vector<std::string> &args,
                         const std::vector<TOptionRule> &rules, bool optionsFirst = false);

// The "Usage:" lines at the head of a help text, as a usage error shows them ("usage: ...").
std::string Synopsis(const std::string &help);

} // namespace command_line
