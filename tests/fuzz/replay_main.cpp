// SPDX-License-Identifier: GPL-2.0-or-later
// Runs a fuzz target's function once over every file in the folders given, as libFuzzer does
// with a corpus, so that the normal test run checks the corpus and every input that once
// crashed. Without sanitizers it also watches operator new: bytes that only claim a huge count
// or size must be refused before anything of that size is asked for.
#include "assets/AllocationGuard.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fs = std::filesystem;

namespace {
#ifdef VORLAN_REPLAY_WHOLE_GAME
// The whole game makes its pictures and sounds whatever the input's size: no limit holds there.
constexpr bool LimitRequests = false;
#else
constexpr bool LimitRequests = true;
#endif

// Far above what any reader needs for its copy of the bytes and its tables, far below what a
// lying header would make it ask for.
size_t AllowedRequest(size_t inputSize) {
    return 64 * inputSize + (size_t{1} << 20);
}

bool Replay(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    allocation_guard::Reset();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    if (LimitRequests && allocation_guard::Active() &&
        allocation_guard::LargestRequest() > AllowedRequest(bytes.size())) {
        std::fprintf(stderr, "%s: %zu bytes asked for while reading %zu\n", file.c_str(),
                     allocation_guard::LargestRequest(), bytes.size());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
        return 2;
    }
    size_t replayed = 0;
    bool good = true;
    for (int i = 1; i < argc; ++i) {
        if (!fs::is_directory(argv[i])) {
            std::fprintf(stderr, "%s: no such folder\n", argv[i]);
            return 2;
        }
        std::vector<fs::path> files;
        for (const fs::directory_entry &entry : fs::directory_iterator(argv[i]))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path &file : files) {
            // Named first, so that a crash in the target shows which input it was.
            std::fprintf(stderr, "replaying %s\n", file.c_str());
            good = Replay(file) && good;
            ++replayed;
        }
    }
    std::printf("%zu inputs replayed\n", replayed);
    // An empty run checks nothing: a corpus that went missing must not pass as a good one.
    return good && replayed > 0 ? 0 : 1;
}
