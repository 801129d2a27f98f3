// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/posix/WriteAll.h"

#include <cerrno>
#include <cstdint>

namespace platform {
int64_t WriteAll(TFile &file, const void *data, int64_t size, const TWriteFn &write,
                 TFileError &error) {
    const auto *bytes = static_cast<const uint8_t *>(data);
    int64_t done = 0;
    while (done < size) {
        // Cleared for each piece, so that after a failure error tells of that piece alone.
        error = TFileError();
        const int64_t n = write ? write(file, bytes + done, size - done, error)
                                : file.Write(bytes + done, size - done, error);
        // Writing nothing ends the loop as an error does: trying again might never finish. The
        // pieces already written still count in the result.
        if (n <= 0) {
            if (!error)
                error = TFileError(EIO);
            break;
        }
        done += n;
    }
    return done;
}
} // namespace platform
