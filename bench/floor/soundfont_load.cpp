// SPDX-License-Identifier: GPL-2.0-or-later
// What loading the game's soundfont costs on its own: the time FluidSynth takes to load it with
// the game's synth settings, and how much it adds to the resident memory. Prints one line:
//   vorlan-soundfont: file=... load-us=... rss-kb=...
// Start-up and memory of the game are judged against the floor plus this.
#include <fluidsynth.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {
// The game's own search order (pack/audio/GameMidi.cpp).
const char *const Paths[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/etc/alternatives/default-GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}
} // namespace

int main() {
    fluid_settings_t *settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100);
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t *synth = new_fluid_synth(settings);
    for (const char *path : Paths) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        const long before = ResidentKb();
        const auto start = std::chrono::steady_clock::now();
        if (fluid_synth_sfload(synth, path, 1) == FLUID_FAILED)
            continue;
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        std::printf("vorlan-soundfont: file=%s load-us=%lld rss-kb=%ld\n", path,
                    static_cast<long long>(took.count()), ResidentKb() - before);
        break;
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return 0;
}
