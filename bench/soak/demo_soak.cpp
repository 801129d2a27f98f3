// SPDX-License-Identifier: GPL-2.0-or-later
// Plays demos in turn, as fast as the machine goes, in one process, until the hours of play
// time asked for have passed, and prints the process's resident memory after each hour of play
// time. Each demo is played and checked as --timedemo does; after each round of the demos, one
// of the other inputs (what the whole-game fuzzer found) is played through the fuzz target, with
// its checks, adding no play time. A first pass plays every input once before the hours count.
// Ends with status 1 at the first demo out of step, or when the resident memory (the sanitizer's
// shadow apart) grew by more than 1 MiB after the first hour.
//
// usage: vorlan-demo-soak [--hours N] DEMO... [--others FILE_OR_FOLDER...]
#include "framework/DemoFormat.h"
#include "framework/FormDescription.h"
#include "game/DemoRun.h"
#include "support/HeadlessGame.h"
#include "vorlan/BuildInfo.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator's count (GCC ships no header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" void __sanitizer_purge_allocator();
#endif

namespace fs = std::filesystem;

namespace {
constexpr uint64_t HourUs = uint64_t{3600} * 1'000'000;
constexpr long AllowedGrowthKb = 1024;

struct TInput {
    std::string Path;
    std::vector<uint8_t> Bytes;
    // The play time of a demo of this game's data; 0 for any other input.
    uint64_t PlayUs = 0;
    bool Demo = false;
};

std::vector<uint8_t> ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// From the first clock reading to the last; false when the bytes are no demo of this data.
bool DemoPlayTime(const std::vector<uint8_t> &bytes, uint64_t dataDigest, uint64_t &us) {
    demo_format::TDecoder decoder(bytes.data(), bytes.size());
    try {
        if (decoder.Header().DataDigest != dataDigest)
            return false;
        demo_format::TRecord record;
        bool first = true;
        uint64_t start = 0, last = 0;
        while (decoder.Next(record) == demo_format::TDecoder::TNext::Record) {
            if (record.Kind != demo_format::TRecordKind::Clock)
                continue;
            if (first)
                start = record.Value;
            first = false;
            last = record.Value;
        }
        us = last - start;
        return true;
    } catch (const demo_format::TDemoError &) {
        return false;
    }
}

// The heap the program holds, as the sanitizer's allocator counts it (what is freed but still
// kept in its quarantine is not counted); -1 in a build without it.
long HeapKb() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return -1;
#endif
}

// The resident memory, and the part of it that is the sanitizer's shadow (the bytes that say
// which of the program's bytes may be touched). The sanitizer's allocator first gives back what
// it keeps of freed blocks (its quarantine), or the figure would swing by megabytes with
// whichever blocks happen to wait there. The shadow grows on its own: every large block is
// mapped at an address of its own, and the shadow pages at the ends of each stay. That is the
// sanitizer's bookkeeping of the address space, not memory the program holds, so the rest is
// what must stay flat.
struct TResident {
    long TotalKb = -1;
    long ShadowKb = 0;
    long RestKb() const { return TotalKb - ShadowKb; }
};

TResident Resident() {
    TResident resident;
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
    // The shadow of x86-64's address space: from the low shadow to the high one's end.
    constexpr unsigned long long ShadowBegin = 0x7fff8000ull, ShadowEnd = 0x10007fff8000ull;
#else
    constexpr unsigned long long ShadowBegin = 0, ShadowEnd = 0;
#endif
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    unsigned long long start = 0;
    resident.TotalKb = 0;
    while (std::getline(maps, line)) {
        // A mapping's line starts with its range ("7f00-7f80 rw-p ..."), a figure's with its
        // name ("Rss: ...").
        const std::string first = line.substr(0, line.find(' '));
        if (!first.empty() && first.back() != ':' && first.find('-') != std::string::npos) {
            start = std::strtoull(line.c_str(), nullptr, 16);
        } else if (line.rfind("Rss:", 0) == 0) {
            const long kb = std::strtol(line.c_str() + 4, nullptr, 10);
            resident.TotalKb += kb;
            if (start >= ShadowBegin && start < ShadowEnd)
                resident.ShadowKb += kb;
        }
    }
    return resident;
}

// A demo played and checked as --timedemo does; false (with the line printed) when it was refused
// or went out of step.
bool PlayDemo(const TInput &input, uint64_t dataDigest) {
    TDemoRun demoRun;
    std::string line;
    if (!demoRun.Open(TDemoMode::Time, input.Path, build_info::Version, dataDigest, line)) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return false;
    }
    headless::TRun run;
    run.Ready = [&demoRun](TVorlanform &form) { demoRun.Attach(form); };
    run.Done = [&demoRun, &line](TVorlanform *form, int exitCode) {
        return demoRun.Finish(form, exitCode, line);
    };
    run.ErrorBox = [](const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    if (headless::Play(headless::Settings(""), run) != 0) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return false;
    }
    return true;
}

// The files named, and those of the folders named, each folder in the order of its names.
std::vector<TInput> ReadInputs(const std::vector<std::string> &paths, uint64_t dataDigest,
                               bool keepBytes) {
    std::vector<TInput> inputs;
    for (const std::string &path : paths) {
        std::vector<std::string> files;
        std::error_code error;
        if (fs::is_directory(path, error)) {
            for (const fs::directory_entry &entry : fs::directory_iterator(path, error))
                if (entry.is_regular_file(error))
                    files.push_back(entry.path().string());
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(path);
        }
        for (const std::string &file : files) {
            TInput input;
            input.Path = file;
            // Only the demos' bytes are kept: they are read once. The others are read at their
            // turn, so that a folder the fuzzer adds to costs no memory here.
            if (keepBytes) {
                input.Bytes = ReadBytes(file);
                input.Demo = DemoPlayTime(input.Bytes, dataDigest, input.PlayUs);
            }
            inputs.push_back(std::move(input));
        }
    }
    return inputs;
}

void PrintHour(uint64_t hour, const TResident &now, long firstHourKb, uint64_t runs,
               std::chrono::steady_clock::time_point start) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("hour %llu: resident %ld KiB (%+ld KiB since hour 1) and %ld KiB of the "
                "sanitizer's shadow, heap %ld KiB, %llu runs, %.0f s\n",
                static_cast<unsigned long long>(hour), now.RestKb(), now.RestKb() - firstHourKb,
                now.ShadowKb, HeapKb(), static_cast<unsigned long long>(runs), wall);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv) {
    double hours = 100;
    std::vector<std::string> demoPaths, otherPaths;
    bool othersGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hours" && i + 1 < argc)
            hours = std::strtod(argv[++i], nullptr);
        else if (arg == "--others")
            othersGiven = true;
        else
            (othersGiven ? otherPaths : demoPaths).push_back(arg);
    }
    if (demoPaths.empty() || !(hours > 0)) {
        std::fprintf(stderr, "usage: %s [--hours N] DEMO... [--others FILE_OR_FOLDER...]\n",
                     argv[0]);
        return 2;
    }
    headless::Prepare();
    const uint8_t *data = nullptr;
    size_t size = 0;
    FindFormResource("TVorlanform", data, size);
    const uint64_t dataDigest = GameDataDigest(data, size);

    // The demos give the play time; the other inputs come in turn with them, one after each.
    const std::vector<TInput> demos = ReadInputs(demoPaths, dataDigest, true);
    // Read once: a fuzzer may still be adding to a folder, and a new input met in the middle of
    // the hours would be the sanitizer's first sight of another way through the code.
    const std::vector<TInput> others = ReadInputs(otherPaths, dataDigest, false);
    for (const TInput &input : demos)
        if (!input.Demo || input.PlayUs == 0) {
            std::fprintf(stderr, "demo soak: %s: no demo of this game's data\n",
                         input.Path.c_str());
            return 2;
        }

    const auto start = std::chrono::steady_clock::now();
    const auto target = static_cast<uint64_t>(hours * double(HourUs));
    uint64_t playedUs = 0, runs = 0, otherRuns = 0;
    uint64_t nextHourUs = HourUs;
    long firstHourKb = -1, highestKb = 0;
    int status = 0;
    std::printf("demo soak: %zu demos and %zu other inputs, %g hours of play time asked for\n",
                demos.size(), others.size(), hours);
    std::fflush(stdout);
    // A first pass plays every input once and counts for nothing: what the sanitizer keeps of
    // each new way through the code (the stacks of allocations, kept for its reports) is made
    // then, so that the hours measure the game's memory and not the sanitizer's first sight of
    // its code.
    for (const TInput &input : demos)
        if (!PlayDemo(input, dataDigest))
            return 1;
    for (const TInput &input : others) {
        const std::vector<uint8_t> bytes = ReadBytes(input.Path);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("demo soak: every input played once, %ld KiB resident; the hours start\n",
                Resident().RestKb());
    std::fflush(stdout);
    size_t demo = 0, other = 0;
    while (playedUs < target && status == 0) {
        if (!PlayDemo(demos[demo], dataDigest))
            status = 1;
        playedUs += demos[demo].PlayUs;
        ++runs;
        // One other input after each round of the demos: most of the time goes to play.
        if (demo + 1 == demos.size() && !others.empty()) {
            const std::vector<uint8_t> bytes = ReadBytes(others[other].Path);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++runs;
            ++otherRuns;
            ++other;
        }
        while (playedUs >= nextHourUs) {
            const TResident now = Resident();
            if (firstHourKb < 0)
                firstHourKb = now.RestKb();
            highestKb = std::max(highestKb, now.RestKb());
            PrintHour(nextHourUs / HourUs, now, firstHourKb, runs, start);
            nextHourUs += HourUs;
        }
        if (++demo == demos.size())
            demo = 0;
        if (other >= others.size())
            other = 0;
    }
    std::printf("demo soak: %.2f hours of play in %llu runs (%llu of other inputs)",
                double(playedUs) / double(HourUs), static_cast<unsigned long long>(runs),
                static_cast<unsigned long long>(otherRuns));
    if (firstHourKb >= 0) {
        const long growth = highestKb - firstHourKb;
        std::printf("; resident memory after hour 1 grew by at most %ld KiB (allowed %ld)", growth,
                    AllowedGrowthKb);
        if (status == 0 && growth > AllowedGrowthKb)
            status = 1;
    }
    std::printf("\n");
    return status;
}
