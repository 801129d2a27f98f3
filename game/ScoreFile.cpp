// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/ScoreFile.h"

#include "framework/Exception.h"
#include "platform/Folders.h"

#include <climits>
#include <cstddef>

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

namespace {
// The folder part of a path with its trailing separator ("" for a bare file name).
std::string FolderOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The runtime's texts for a failed file operation.
std::string IoErrorText(const platform::TFileError &error) {
    switch (error.Kind()) {
    case platform::TFileError::TKind::AccessDenied:
        return "Dateizugriff verweigert";
    case platform::TFileError::TKind::NoSpace:
        return "Zu wenig Speicherplatz";
    default:
        return "E/A-Fehler " + std::to_string(error.Code());
    }
}
} // namespace

void WriteScoreFile(const TScoreFilePlace &place, int32_t hits, const ScoreWriteFn &write) {
    const std::string folder = FolderOf(place.Path);
    std::string error;
    if (place.MakeFolder && !folder.empty() && !platform::MakeFolders(folder, error))
        throw Exception(error);
    // Written beside the old file and renamed over it once whole: a full disk leaves the score
    // of the round before.
    const std::string bytes = EncodeScore(hits);
    const platform::TFileError fileError =
        platform::ReplaceFile(place.Path, bytes.data(), static_cast<int64_t>(bytes.size()), write);
    // The runtime's text stays as it is, after the name of the file it is about.
    if (fileError)
        throw Exception(place.Path + ": " + IoErrorText(fileError));
}
