// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The vorlan-lib commands. Each returns the exit code for success and raises Exception on a
// failure (exit 1) or UsageError on a command line it cannot act on (exit 2).
#include "framework/Exception.h"

#include <iosfwd>
#include <string>

class UsageError : public Exception {
  public:
    using Exception::Exception;
};

int CheckCommand(const std::string &file, std::ostream &out);
int InfoCommand(const std::string &file, std::ostream &out);
int CopyCommand(const std::string &in, const std::string &out);
int UnpackCommand(const std::string &file, const std::string &dir);
int PackCommand(const std::string &dir, const std::string &out);
