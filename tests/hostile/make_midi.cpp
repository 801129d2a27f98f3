// SPDX-License-Identifier: GPL-2.0-or-later
// hostile_midi KIND FILE: writes one of the crafted MIDI files of support/CraftedMidi.h, for
// the scripts that feed them to the real game.
#include "support/CraftedMidi.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hostile_midi KIND FILE\n");
        return 2;
    }
    const crafted_midi::Bytes bytes = crafted_midi::ByName(argv[1]);
    if (bytes.empty()) {
        std::fprintf(stderr, "hostile_midi: no kind \"%s\"\n", argv[1]);
        return 2;
    }
    std::FILE *out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
        std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
