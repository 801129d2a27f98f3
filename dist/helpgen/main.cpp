// SPDX-License-Identifier: GPL-2.0-or-later
// vorlan-helpgen SOURCE HEADER VARIABLE MANPAGE VERSION DATE NOTICE: writes a program's help text
// as a C++ header and its manual page, both from the one help source (see HelpSource.h). The page
// carries the release's DATE and ends with the copyright notice read from the file NOTICE.
#include "HelpSource.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {
std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}
} // namespace

int main(int argc, char **argv) {
    if (argc != 8) {
        std::cerr << "usage: vorlan-helpgen SOURCE HEADER VARIABLE MANPAGE VERSION DATE NOTICE\n";
        return 2;
    }
    try {
        const helpgen::THelpSource source = helpgen::ParseHelpSource(ReadFile(argv[1]));
        WriteFile(argv[2], helpgen::HelpHeader(source, argv[3]));
        WriteFile(argv[4], helpgen::ManPage(source, argv[5], argv[6], ReadFile(argv[7])));
        return 0;
    } catch (const std::exception &e) {
        std::cerr << "vorlan-helpgen: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
}
