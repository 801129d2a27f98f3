// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/Screenshot.h"

#include "platform/File.h"
#include "platform/Folders.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // Lines are split at '\n' alone, so a file with CRLF line ends leaves a '\r' here, which would
    // hide the closing quote from Unquote.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The quoted value of a user-dirs.dirs line, its backslashes taken away; "" when it is not one.
std::string Unquote(std::string_view value) {
    // The size test also refuses a lone quote, which would otherwise count as both the opening and
    // the closing one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return "";
    value = value.substr(1, value.size() - 2);
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // The character after a backslash is taken as it is, so \$x gives $x. A backslash with
        // nothing after it is kept.
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        out.push_back(value[i]);
    }
    return out;
}

std::string WithoutTrailingSlashes(std::string path) {
    // The root "/" keeps its only slash.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string ReadSmallFile(const std::string &path) {
    platform::TFileError error;
    platform::TFile file = platform::TFile::Open(path, platform::TFileAccess::Read, error);
    // A file that cannot be opened reads as an empty one, which makes PicturesFolder fall back to
    // Pictures in the home.
    if (!file.IsOpen())
        return "";
    std::string text;
    // The limit is tested before each read, so the text can pass 65536 bytes by less than one
    // buffer. A failed read ends the loop and keeps what came before it.
    char buffer[4096];
    // A user-dirs.dirs is a few hundred bytes; more than this is no such file.
    for (int64_t n; text.size() < 65536 && (n = file.Read(buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

std::string TwoDigits(int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(n));
    return text;
}
} // namespace

std::string PicturesFolder(std::string_view userDirs, const std::string &home) {
    if (home.empty() || home[0] != '/')
        return "";
    const std::string homeFolder = WithoutTrailingSlashes(home);
    std::string named;
    while (!userDirs.empty()) {
        const size_t end = userDirs.find('\n');
        const std::string_view line = Trim(userDirs.substr(0, end));
        // Without a last '\n' the view must be emptied here: npos + 1 wraps to 0 and would start
        // the same line again for ever.
        userDirs = end == std::string_view::npos ? std::string_view() : userDirs.substr(end + 1);
        constexpr std::string_view key = "XDG_PICTURES_DIR";
        if (!line.starts_with(key))
            continue;
        const std::string_view rest = Trim(line.substr(key.size()));
        // The key was matched only as a prefix, so this also drops longer names that begin with
        // it.
        if (rest.empty() || rest[0] != '=')
            continue;
        // An unquoted value comes back as "", matches neither form below and leaves an earlier
        // line's folder in force. With the home /home/a/, "$HOME/Bilder" loses its first 5
        // characters and becomes /home/a/Bilder.
        const std::string value = Unquote(Trim(rest.substr(1)));
        // The later line wins, as the shell that reads the file would have it.
        if (value.starts_with("$HOME/") || value == "$HOME")
            named = homeFolder + value.substr(5);
        else if (value.starts_with("/"))
            named = value;
    }
    // The slashes go before the comparison with the home, so that "$HOME/" counts as the home too.
    named = WithoutTrailingSlashes(named);
    // The home itself is how the file says "no such folder".
    if (named.empty() || named == homeFolder)
        return homeFolder + "/Pictures";
    return named;
}

std::string UserDirsPath(const std::string &configHome, const std::string &home) {
    if (!configHome.empty() && configHome[0] == '/')
        return WithoutTrailingSlashes(configHome) + "/user-dirs.dirs";
    if (!home.empty() && home[0] == '/')
        return WithoutTrailingSlashes(home) + "/.config/user-dirs.dirs";
    return "";
}

std::string ScreenshotName(const platform::TLocalTime &at, int32_t attempt) {
    char millis[8];
    std::snprintf(millis, sizeof millis, "%03d", static_cast<int>(at.Millisecond));
    // The padded fields run from year to millisecond, so names of different moments sort as text
    // in the order of their local times.
    std::string name = "vorlan-" + std::to_string(at.Year) + "-" + TwoDigits(at.Month) + "-" +
                       TwoDigits(at.Day) + "-" + TwoDigits(at.Hour) + "-" + TwoDigits(at.Minute) +
                       "-" + TwoDigits(at.Second) + "." + millis;
    if (attempt > 1)
        name += "-" + std::to_string(attempt);
    return name + ".png";
}

// FFolderFound is set from the member FFolder, as the parameter has been moved from by then; this
// needs FFolder to be declared before it.
TScreenshots::TScreenshots(std::string configHome, std::string home, TReport report,
                           std::string folder)
    : FConfigHome(std::move(configHome)), FHome(std::move(home)), FReport(std::move(report)),
      FFolder(std::move(folder)), FFolderFound(!FFolder.empty()), FThread([this] { Work(); }) {}

TScreenshots::~TScreenshots() {
    {
        // FEnding is set under the lock so that Work cannot miss it between testing its condition
        // and going to sleep. The lock is released before the join, since Work needs it to finish.
        std::lock_guard<std::mutex> lock(FLock);
        FEnding = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TScreenshots::Take(TIndexedPicture &&picture) {
    // The time is taken here, not in Write, so a picture that waits in the queue is still named
    // for the moment it was taken.
    TShot shot{std::move(picture), platform::LocalTimeNow()};
    {
        std::lock_guard<std::mutex> lock(FLock);
        FWaiting.push_back(std::move(shot));
    }
    // Work and Wait sleep on the same condition variable; waking just one thread could wake the
    // wrong one.
    FChanged.notify_all();
}

void TScreenshots::Wait() {
    std::unique_lock<std::mutex> lock(FLock);
    // An empty queue is not enough: Work removes a shot before writing it, and FBusy covers that
    // time.
    FChanged.wait(lock, [this] { return FWaiting.empty() && !FBusy; });
}

void TScreenshots::Work() {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return FEnding || !FWaiting.empty(); });
        // FEnding alone does not end the loop, so shots still queued at destruction are written
        // first.
        if (FWaiting.empty())
            return; // ending, with nothing left to write
        const TShot shot = std::move(FWaiting.front());
        FWaiting.pop_front();
        // Set before the lock is released; otherwise Wait could see an empty queue and return
        // while this shot is still unwritten.
        FBusy = true;
        // Encoding and writing run without the lock, so Take can add another picture meanwhile.
        lock.unlock();
        Write(shot);
        lock.lock();
        FBusy = false;
        FChanged.notify_all();
    }
}

// Runs only on the worker thread, through Write, so FFolder and FFolderFound need no lock. An
// empty answer is kept as well and not looked up again.
std::string TScreenshots::Folder() {
    if (!FFolderFound) {
        const std::string userDirs = UserDirsPath(FConfigHome, FHome);
        const std::string pictures =
            PicturesFolder(userDirs.empty() ? "" : ReadSmallFile(userDirs), FHome);
        FFolder = pictures.empty() ? "" : pictures + "/Vorlan";
        FFolderFound = true;
    }
    return FFolder;
}

// FReport is called on the worker thread, without FLock but with FBusy set: a report may call
// Take, but calling Wait from it would never return.
void TScreenshots::Write(const TShot &shot) {
    const std::string folder = Folder();
    if (folder.empty()) {
        FReport("vorlan: no screenshot: HOME is not set, so there is no pictures folder");
        return;
    }
    std::string error;
    if (!platform::MakeFolders(folder, error)) {
        FReport("vorlan: no screenshot: " + folder + ": " + error);
        return;
    }
    const std::vector<uint8_t> png = EncodeIndexedPng(shot.Picture, error);
    if (png.empty()) {
        FReport("vorlan: no screenshot: " + error);
        return;
    }
    // A name nobody has taken: the file is made new, never written over.
    constexpr int32_t attempts = 100;
    // CreateNew tests for the name and makes the file in one step. If .123.png exists, the second
    // attempt tries .123-2.png; any error other than a taken name ends the search.
    for (int32_t attempt = 1; attempt <= attempts; ++attempt) {
        const std::string path = folder + "/" + ScreenshotName(shot.At, attempt);
        platform::TFileError fileError;
        platform::TFile file =
            platform::TFile::Open(path, platform::TFileAccess::CreateNew, fileError);
        if (fileError.AlreadyExists())
            continue;
        if (file.IsOpen()) {
            const auto size = static_cast<int64_t>(png.size());
            // Close is checked as well, because a write error may show only there; its error goes
            // into fileError for the report below.
            if (file.Write(png.data(), size, fileError) == size && !(fileError = file.Close())) {
                FReport("vorlan: screenshot " + path);
                return;
            }
            // A partly written picture is not left behind.
            platform::RemoveFile(path);
        }
        FReport("vorlan: no screenshot: " + path + ": " + fileError.Text());
        return;
    }
    FReport("vorlan: no screenshot: " + folder + " has no free name for this moment");
}
