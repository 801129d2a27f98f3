#include "game/ScoreFile.h"

#include "framework/Exception.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string EncodeScore(int32_t hits) {
    std::string out;
    for (const char c : std::to_string(hits)) {
        out += std::to_string(ScoreDigitConstant - static_cast<unsigned char>(c));
        out += "\r\n";
    }
    return out;
}

int64_t DecodeScore(const std::string &bytes) {
    if (bytes.empty())
        throw Exception("empty file");
    std::string digits;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < bytes.size()) {
        ++lineNo;
        const size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos)
            throw Exception("line " + std::to_string(lineNo) + " is not ended by CR LF");
        const std::string line = bytes.substr(pos, end - pos);
        const bool number = !line.empty() && line.size() <= 3 &&
                            line.find_first_not_of("0123456789") == std::string::npos &&
                            !(line.size() > 1 && line[0] == '0');
        if (!number)
            throw Exception("line " + std::to_string(lineNo) + " is not a number");
        const int code = ScoreDigitConstant - std::stoi(line);
        if (code < '0' || code > '9')
            throw Exception("line " + std::to_string(lineNo) + " holds no digit");
        digits += static_cast<char>(code);
        pos = end + 2;
    }
    if (digits.size() > 1 && digits[0] == '0')
        throw Exception("the count has a leading zero");
    if (digits.size() > 10 || std::stoll(digits) > INT32_MAX)
        throw Exception("the count is too large");
    return std::stoll(digits);
}

std::string ExecutableDirectory() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "./";
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

namespace {
std::string ScoreFolderOverride;
} // namespace

std::string ScoreFolder() {
    return ScoreFolderOverride.empty() ? ExecutableDirectory() : ScoreFolderOverride;
}

void SetScoreFolder(const std::string &folder) {
    ScoreFolderOverride = folder;
}

namespace {
// The runtime's texts for a failed file operation.
std::string IoErrorText(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return "Dateizugriff verweigert";
    case ENOSPC:
    case EDQUOT:
        return "Zu wenig Speicherplatz";
    default:
        return "E/A-Fehler " + std::to_string(error);
    }
}

[[noreturn]] void Fail(int error) {
    throw Exception(IoErrorText(error));
}
} // namespace

void WriteScoreFile(const std::string &folder, int32_t hits, const ScoreWriteFn &write) {
    const std::string target = folder + ScoreFileName;
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        Fail(errno);
    const std::string bytes = EncodeScore(hits);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write ? write(fd, bytes.data() + done, bytes.size() - done)
                                : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(temp.c_str());
            Fail(error);
        }
        done += static_cast<size_t>(n);
    }
    // The temporary file is made private; give the score file the rights any new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    if (!synced || ::close(fd) != 0) {
        const int error = synced ? errno : syncError;
        if (synced == false)
            ::close(fd);
        ::unlink(temp.c_str());
        Fail(error);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        Fail(error);
    }
}
