// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes given to the score file decoder either give a count that the game writes as exactly
// those bytes, or fail with a one-line reason (vorlan-score prints it on one line).
#include "fuzz_check.h"

#include "framework/Exception.h"
#include "game/ScoreFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    int64_t count = 0;
    try {
        count = DecodeScore(bytes);
    } catch (const Exception &e) {
        const std::string reason = e.what();
        Require(!reason.empty() && reason.find_first_of("\r\n") == std::string::npos,
                "a refused file has no one-line reason");
        return 0;
    }
    Require(count >= 0 && count <= INT32_MAX, "a decoded count the game cannot hold");
    // Every file the decoder takes is one the game could have written: one spelling per count.
    Require(EncodeScore(static_cast<int32_t>(count)) == bytes,
            "a decoded count is written as other bytes");
    return 0;
}
