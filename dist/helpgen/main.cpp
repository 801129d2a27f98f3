// vorlan-helpgen SOURCE HEADER VARIABLE MANPAGE VERSION: writes a program's help text as a C++
// header and its manual page, both from the one help source (see HelpSource.h).
#include "HelpSource.h"

#include <fstream>
#include <iostream>
#include <iterator>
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
    if (argc != 6) {
        std::cerr << "usage: vorlan-helpgen SOURCE HEADER VARIABLE MANPAGE VERSION\n";
        return 2;
    }
    try {
        const helpgen::THelpSource source = helpgen::ParseHelpSource(ReadFile(argv[1]));
        WriteFile(argv[2], helpgen::HelpHeader(source, argv[3]));
        WriteFile(argv[4], helpgen::ManPage(source, argv[5]));
        return 0;
    } catch (const std::exception &e) {
        std::cerr << "vorlan-helpgen: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
}
