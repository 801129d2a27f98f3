// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/CommandLine.h"

#include <algorithm>
#include <cstddef>

namespace command_line {

namespace {
// Splits argument strings into options and operands, and cuts the usage lines out of a help text.
// Parse walks the arguments once, looks each option name up in the caller's rules through Find,
// and throws at the first argument it can't accept, so a caller gets a whole result or none.
// Synopsis works on its own.
const TOptionRule *Find(const std::vector<TOptionRule> &rules, const std::string &name) {
    const auto it = std::find_if(rules.begin(), rules.end(),
                                 [&](const TOptionRule &rule) { return rule.Name == name; });
    return it == rules.end() ? nullptr : &*it;
}
} // namespace

TParsedCommandLine Parse(const std::vector<std::string> &args,
                         const std::vector<TOptionRule> &rules, bool optionsFirst) {
    TParsedCommandLine parsed;
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // An empty argument is an operand as well, and once options is false even "--name" is one.
        if (!options || arg.size() < 2 || arg[0] != '-') {
            parsed.Operands.push_back(arg);
            if (optionsFirst)
                options = false;
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        if (arg[1] != '-')
            throw TCommandLineError("unknown option \"" + arg + "\"");
        const size_t equals = arg.find('=');
        // For "--size=10" equals is 6, so the name is the 4 characters from index 2; without "="
        // the count is npos, which takes the rest.
        const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
        const TOptionRule *rule = Find(rules, name);
        if (!rule || name.empty())
            throw TCommandLineError("unknown option \"--" + name + "\"");
        std::string value;
        if (equals != std::string::npos) {
            if (!rule->TakesValue)
                throw TCommandLineError("option \"--" + name + "\" takes no value");
            value = arg.substr(equals + 1);
        } else if (rule->TakesValue) {
            if (i + 1 >= args.size())
                throw TCommandLineError("option \"--" + name + "\" needs a value");
            // Takes the next argument whatever it looks like, so a value may begin with "-".
            value = args[++i];
        }
        if (rule->TakesValue && value.empty())
            throw TCommandLineError("option \"--" + name + "\" needs a value");
        parsed.Options.emplace_back(name, value);
    }
    return parsed;
}

std::string Synopsis(const std::string &help) {
    const std::string usage = "Usage: ";
    std::string synopsis;
    size_t at = 0;
    while (at < help.size()) {
        const size_t end = std::min(help.find('\n', at), help.size());
        const std::string line = help.substr(at, end - at);
        const bool first = at == 0 && line.starts_with(usage);
        // A continuation line has exactly seven leading spaces, the length of "Usage: ", and then
        // text.
        const bool more =
            at > 0 && line.size() > usage.size() && line.find_first_not_of(' ') == usage.size();
        if (!first && !more)
            break;
        synopsis += (first ? "usage: " + line.substr(usage.size()) : line) + "\n";
        at = end + 1;
    }
    return synopsis;
}

} // namespace command_line
