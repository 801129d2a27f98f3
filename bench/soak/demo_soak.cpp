// SPDX-License-Identifier: GPL-2.0-or-later
// Plays demos in turn, as fast as the machine goes, in one process, until the hours of play
// time asked for have passed, and prints the process's resident memory after each hour of play
// time. Each demo is played and checked as --timedemo does, with the player's volume keys and
// Alt+Enter pressed as it plays (none of them the game's: the demo stays in step, the volumes in
// range, and no screenshot is written); after each round of the demos, one
// of the other inputs (what the whole-game fuzzer found) is played through the fuzz target, with
// its checks, adding no play time. A first pass plays every input once before the hours count.
// Ends with status 1 at the first demo out of step (or with the volumes out of range, or a
// screenshot written), or when the game's memory (the resident
// memory without the sanitizer's own bookkeeping) grew by more than 1 MiB after the first hour.
//
// usage: vorlan-demo-soak [--hours N] DEMO... [--others FILE_OR_FOLDER...]
#include "framework/DemoFormat.h"
#include "framework/FormDescription.h"
#include "game/DemoRun.h"
#include "game/Volume.h"
#include "game/VorlanForm.h"
#include "pack/display/GameScreen.h"
#include "platform/Audio.h"
#include "platform/Events.h"
#include "platform/TestHooks.h"
#include "platform/posix/LeakCheck.h"
#include "support/HeadlessGame.h"
#include "vorlan/BuildInfo.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator's count (GCC ships no header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" void __sanitizer_purge_allocator();
// Which thread allocated a block, by the sanitizer's number for it (its asan_interface.h).
extern "C" size_t __asan_get_alloc_stack(void *addr, void **trace, size_t size, int *thread_id);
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

// The resident memory, and the parts of it that are the sanitizer's: its shadow (the bytes that
// say which of the program's bytes may be touched) and its allocator's space, where the heap's
// small blocks live among their red zones and what is kept of freed ones. The allocator first
// gives back its quarantine, or the figure would swing by megabytes with whichever blocks happen
// to wait there. Neither part is memory the program holds. The shadow grows on its own: every
// large block is mapped at an address of its own, and the shadow pages at the ends of each
// stay. The allocator's space moves by hundreds of KiB from hour to hour with the same heap in
// use: the blocks still in use lie on more or fewer pages as the free ones are handed out again.
struct TResident {
    long TotalKb = -1;
    long ShadowKb = 0;
    long AllocatorKb = 0;
    // The rest: the program's files, stacks, mappings of its own and its large blocks, and the
    // sanitizer's other bookkeeping.
    long OutsideKb() const { return TotalKb - ShadowKb - AllocatorKb; }
};

TResident Resident() {
    TResident resident;
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
    // The shadow of x86-64's address space: from the low shadow to the high one's end; and
    // the space the allocator keeps for its blocks of up to 128 KiB, one region a size.
    constexpr unsigned long long ShadowBegin = 0x7fff8000ull, ShadowEnd = 0x10007fff8000ull;
    constexpr unsigned long long AllocatorBegin = 0x600000000000ull,
                                 AllocatorEnd = 0x640000000000ull;
#else
    constexpr unsigned long long ShadowBegin = 0, ShadowEnd = 0;
    constexpr unsigned long long AllocatorBegin = 0, AllocatorEnd = 0;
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
            else if (start >= AllocatorBegin && start < AllocatorEnd)
                resident.AllocatorKb += kb;
        }
    }
    return resident;
}

// The threads the sanitizer has numbered since the process began, the one asking included. The
// sanitizer keeps a record of every thread that ever ran, finished or not, so that its reports
// can say which thread made which thread: a few hundred bytes each, never given back. Each start
// of the game makes four short-lived threads (the sounds' conversion, the sound output opened
// ahead, SDL's own), a player's game starts once, and the soak starts it ten thousand times, so
// these records grow the resident memory by megabytes that are the sanitizer's and not the game's.
// The number comes from a block allocated on a thread made to ask: the sanitizer names the
// thread that allocated it. 0 in a build without it.
long ThreadsNumbered() {
#if defined(__SANITIZE_ADDRESS__)
    void *block = nullptr;
    std::thread([&block] { block = std::malloc(1); }).join();
    void *frame = nullptr;
    int thread = 0;
    __asan_get_alloc_stack(block, &frame, 1, &thread);
    std::free(block);
    return thread;
#else
    return 0;
#endif
}

// What one more thread's record costs in resident memory, measured by making and joining many
// (each costs the same: a record of a fixed size, and its place in the list of them).
double ThreadRecordBytes() {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int Threads = 32768;
    const long beforeKb = Resident().OutsideKb();
    const long numbered = ThreadsNumbered();
    for (int i = 0; i < Threads; ++i)
        std::thread([] {}).join();
    const long made = ThreadsNumbered() - numbered;
    return double(Resident().OutsideKb() - beforeKb) * 1024.0 / double(made);
#else
    return 0;
#endif
}

// The player's keys pressed while a demo is timed, through the window system as a real press
// comes: a volume key every second of play (9, 0, - and + in turn), and Alt+Enter every ten
// seconds, there and back on the next frame. A playback takes none of them as the game's: the
// demo stays in step, and the volumes are the recording's. No F12: a screenshot is never written
// while a demo plays by itself.
void PressPlayerKeys(uint64_t frame) {
    constexpr uint64_t KeyFrames = 60, SwitchFrames = 600;
    if (frame % SwitchFrames == SwitchFrames / 2 || frame % SwitchFrames == SwitchFrames / 2 + 1)
        platform::test_hooks::PushKey(platform::TKey::Enter, true);
    if (frame % KeyFrames == KeyFrames / 2) {
        static const char *const keys[] = {"9", "0", "-", "+"};
        platform::test_hooks::PushText(keys[(frame / KeyFrames) % std::size(keys)]);
    }
}

bool InRange(const TVolumes &v) {
    return v.Music >= 0 && v.Music <= platform::audio::FullVolume && v.Sound >= 0 &&
           v.Sound <= platform::audio::FullVolume;
}

// A demo played and checked as --timedemo does, with the player's keys pressed; false (with the
// line printed) when it was refused or went out of step, when the volumes left their range, or
// when a screenshot was written.
bool PlayDemo(const TInput &input, uint64_t dataDigest) {
    TDemoRun demoRun;
    std::string line;
    if (!demoRun.Open(TDemoMode::Time, input.Path, build_info::Version, dataDigest, line)) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return false;
    }
    // The fuzz target's pictures are its own.
    std::error_code error;
    fs::remove_all(headless::ScreenshotFolder(), error);
    std::string broken;
    uint64_t frames = 0;
    headless::TRun run;
    // As the program times a demo: nothing of it is kept in the settings file.
    run.KeepsSettings = false;
    run.Ready = [&demoRun, &broken, &frames](TVorlanform &form) {
        demoRun.Attach(form);
        const auto counted = form.Screen->OnPresented;
        form.Screen->OnPresented = [counted, &form, &broken,
                                    &frames](const std::array<uint32_t, 256> &shown) {
            counted(shown);
            if (!InRange(form.Volumes) && broken.empty())
                broken = "the volumes left their range";
            PressPlayerKeys(frames++);
        };
        // The game has started: the libraries it loads for a start are there. Kept for good,
        // they are not loaded again at other addresses (see KeepLoadedLibraries).
        static bool kept = false;
        if (!kept)
            platform::KeepLoadedLibraries();
        kept = true;
    };
    run.Done = [&demoRun, &line](TVorlanform *form, int exitCode) {
        return demoRun.Finish(form, exitCode, line);
    };
    run.ErrorBox = [](const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    // The volumes the recording turns are told; only a screenshot's line is news here.
    run.Tell = [](const std::string &text) {
        if (text.rfind("vorlan: music volume ", 0) != 0)
            std::fprintf(stderr, "%s\n", text.c_str());
    };
    if (headless::Play(headless::Settings(""), run) != 0) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return false;
    }
    if (broken.empty() && !fs::is_empty(headless::ScreenshotFolder(), error) && !error)
        broken = "a screenshot was written during its playback";
    if (!broken.empty()) {
        std::fprintf(stderr, "demo soak: %s: %s\n", input.Path.c_str(), broken.c_str());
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

// One hour's figures. What must stay flat is the game's memory: its heap as the allocator
// counts it, and the resident memory outside the sanitizer's shadow and allocator, less the
// sanitizer's records of the threads that have run. (A large block is counted twice, in the heap
// and in its own mapping: the same blocks every hour.)
struct THour {
    TResident Resident;
    long HeapKb = 0;
    long Threads = 0;
    long RecordsKb = 0;
    long GameKb() const { return HeapKb + Resident.OutsideKb() - RecordsKb; }
};

THour MeasureHour(double recordBytes) {
    THour hour;
    hour.Threads = ThreadsNumbered();
    hour.RecordsKb = std::lround(double(hour.Threads) * recordBytes / 1024.0);
    hour.Resident = Resident();
    hour.HeapKb = std::max(HeapKb(), 0L);
    return hour;
}

void PrintHour(uint64_t number, const THour &now, const THour &first, uint64_t runs,
               std::chrono::steady_clock::time_point start) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("hour %llu: the game's %ld KiB (%+ld since hour 1): heap %ld, outside %ld; the "
                "sanitizer's: shadow %ld, allocator %ld, records of %ld threads %ld (%+ld); "
                "resident in all %ld KiB (%+ld); %llu runs, %.0f s\n",
                static_cast<unsigned long long>(number), now.GameKb(),
                now.GameKb() - first.GameKb(), now.HeapKb, now.Resident.OutsideKb() - now.RecordsKb,
                now.Resident.ShadowKb, now.Resident.AllocatorKb, now.Threads, now.RecordsKb,
                now.RecordsKb - first.RecordsKb, now.Resident.TotalKb,
                now.Resident.TotalKb - first.Resident.TotalKb,
                static_cast<unsigned long long>(runs), wall);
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
    THour first;
    bool firstMeasured = false;
    long highestKb = 0;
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
    const double recordBytes = ThreadRecordBytes();
    std::printf("demo soak: every input played once, %ld KiB resident; a thread's record costs "
                "%.1f bytes; the hours start\n",
                Resident().TotalKb, recordBytes);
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
            const THour now = MeasureHour(recordBytes);
            if (!firstMeasured)
                first = now;
            firstMeasured = true;
            highestKb = std::max(highestKb, now.GameKb());
            PrintHour(nextHourUs / HourUs, now, first, runs, start);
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
    if (firstMeasured) {
        const long growth = highestKb - first.GameKb();
        std::printf("; the game's memory grew after hour 1 by at most %ld KiB (allowed %ld)",
                    growth, AllowedGrowthKb);
        if (status == 0 && growth > AllowedGrowthKb)
            status = 1;
    }
    std::printf("\n");
    return status;
}
