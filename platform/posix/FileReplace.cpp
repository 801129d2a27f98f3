// SPDX-License-Identifier: GPL-2.0-or-later
// A file replaced whole: a full disk never leaves a shortened file behind.
#include "platform/File.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

TFileError ReplaceFile(const std::string &path, const void *data, int64_t size,
                       const TWriteFn &write) {
    std::string temp = path + ".XXXXXX";
    const int handle = ::mkstemp(temp.data());
    if (handle < 0)
        return TFileError(errno);
    TFile file(handle);
    const auto giveUp = [&](TFileError error) {
        file.Close();
        ::unlink(temp.c_str());
        return error;
    };
    const auto *bytes = static_cast<const uint8_t *>(data);
    int64_t done = 0;
    while (done < size) {
        TFileError error;
        const int64_t n = write ? write(file, bytes + done, size - done, error)
                                : file.Write(bytes + done, size - done, error);
        if (n <= 0)
            return giveUp(error ? error : TFileError(EIO));
        done += n;
    }
    // The temporary file is made private; give the file the rights any new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(handle, 0666 & ~mask);
    if (const TFileError error = file.Sync())
        return giveUp(error);
    if (const TFileError error = file.Close()) {
        ::unlink(temp.c_str());
        return error;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        return giveUp(TFileError(errno));
    return TFileError();
}

} // namespace platform
