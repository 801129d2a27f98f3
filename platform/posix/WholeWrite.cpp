// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/posix/WholeWrite.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <sys/random.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace platform {
// Carries a buffer through a writer that may take only part of it per call, and separately draws
// random characters; the two functions share no state. With size zero or less, error stays as the
// caller left it.
int64_t WriteAll(TFile &file, const void *data, int64_t size, const TWriteFn &write,
                 TFileError &error) {
    const auto *bytes = static_cast<const uint8_t *>(data);
    int64_t done = 0;
    while (done < size) {
        error = TFileError();
        const int64_t n = write ? write(file, bytes + done, size - done, error)
                                : file.Write(bytes + done, size - done, error);
        // Zero ends the loop too: a writer that keeps taking nothing would hold it here forever.
        if (n <= 0) {
            if (!error)
                error = TFileError(EIO);
            break;
        }
        done += n;
    }
    return done;
}

std::string RandomLetters(size_t count) {
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::vector<uint8_t> random(count);
    if (::getrandom(random.data(), count, 0) != static_cast<ssize_t>(count)) {
        // Without the kernel's random numbers, the clock's: O_EXCL keeps it safe all the same.
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t mixed = static_cast<uint64_t>(now.tv_nsec) * 6364136223846793005u +
                         static_cast<uint64_t>(::getpid());
        for (uint8_t &r : random) {
            // The top byte, as the low bits of such a multiply-and-add sequence repeat after few
            // steps.
            r = static_cast<uint8_t>(mixed >> 56);
            mixed = mixed * 6364136223846793005u + 1442695040888963407u;
        }
    }
    std::string text;
    // The modulus is 62, without the closing null; 256 = 4 * 62 + 8, so 'a' to 'h' come slightly
    // more often.
    for (const uint8_t r : random)
        text += letters[r % (sizeof letters - 1)];
    return text;
}
} // namespace platform
