// vorlan-score FILE: prints the hit count a score file holds.
#include "framework/Exception.h"
#include "framework/Stream.h"
#include "game/ScoreFile.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorlan-score FILE\n");
        return 2;
    }
    std::string bytes;
    try {
        TMemoryStream file;
        file.LoadFromFile(argv[1]);
        bytes.assign(file.Bytes().begin(), file.Bytes().end());
    } catch (const Exception &e) {
        std::fprintf(stderr, "vorlan-score: %s\n", e.what());
        return 1;
    }
    try {
        std::printf("%lld\n", static_cast<long long>(DecodeScore(bytes)));
        return 0;
    } catch (const Exception &e) {
        std::fprintf(stderr, "vorlan-score: %s: not a valid score file: %s\n", argv[1], e.what());
        return 1;
    }
}
