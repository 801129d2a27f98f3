// SPDX-License-Identifier: GPL-2.0-or-later
// vorlan-form [--images LIBRARY.iml] [--sounds LIBRARY.sdl] OUTPUT
// Writes the game form's stored description with the given library streams in it.
#include "framework/Exception.h"
#include "framework/Stream.h"
#include "game/VorlanDescription.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

// Walks the arguments, loading each library file into memory as it is met, then has the
// description built from both byte vectors and saves it to the output path. A library that was not
// given stays an empty vector. The exit code is 0 after saving, 1 for a caught exception and 2 for
// arguments that do not fit.
int main(int argc, char **argv) {
    std::vector<uint8_t> images, sounds;
    std::string output;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // An option standing last has no file after it, so it falls through to the usage
            // message; when one is repeated, the later file replaces the earlier.
            if ((arg == "--images" || arg == "--sounds") && i + 1 < argc) {
                TMemoryStream stream;
                stream.LoadFromFile(argv[++i]);
                (arg == "--images" ? images : sounds) = stream.TakeBytes();
            } else if (output.empty() && !arg.empty() && arg[0] != '-') {
                output = arg;
            } else {
                std::fprintf(stderr, "usage: vorlan-form [--images FILE] [--sounds FILE] OUTPUT\n");
                return 2;
            }
        }
        if (output.empty()) {
            std::fprintf(stderr, "usage: vorlan-form [--images FILE] [--sounds FILE] OUTPUT\n");
            return 2;
        }
        TMemoryStream out(VorlanformDescriptionBytes(images, sounds));
        out.SaveToFile(output);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "vorlan-form: %s\n", error.what());
        return 1;
    }
    return 0;
}
