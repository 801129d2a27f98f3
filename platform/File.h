// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Files by name: opened, read, written and moved in; and a file replaced whole.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// What a file operation met: the system's error number (0 when nothing went wrong).
class TFileError {
  public:
    enum class TKind { None, AccessDenied, NoSpace, Other };

    TFileError() = default;
    explicit TFileError(int code) : FCode(code) {}
    explicit operator bool() const { return FCode != 0; }
    int Code() const { return FCode; }
    // Refused rights and read-only disks are AccessDenied; a full disk or quota is NoSpace.
    TKind Kind() const;
    // The system's own words for it, e.g. "No such file or directory".
    std::string Text() const;
    // A file of that name was there already (TFileAccess::CreateNew).
    bool AlreadyExists() const;

  private:
    int FCode = 0;
};

// Create: made new or emptied; CreateNew: made new, refused when there is one already.
enum class TFileAccess { Read, Write, ReadWrite, Create, CreateNew };
enum class TSeekFrom { Start, Current, End };

class TFile {
  public:
    TFile() = default;
    // A folder counts as a file that cannot be opened ("Is a directory"). Never waits for the
    // other end of a named pipe: with nobody there it reads as empty, and refuses to be written
    // ("No such device or address").
    static TFile Open(const std::string &path, TFileAccess access, TFileError &error);
    ~TFile();
    TFile(TFile &&other) noexcept;
    TFile &operator=(TFile &&other) noexcept;
    TFile(const TFile &) = delete;
    TFile &operator=(const TFile &) = delete;

    bool IsOpen() const { return FHandle >= 0; }
    // Up to count bytes; fewer only at the end of the file or on an error.
    int64_t Read(void *buffer, int64_t count);
    // Up to count bytes; fewer only on an error, which error then holds.
    int64_t Write(const void *data, int64_t count, TFileError &error);
    // The new position, or -1.
    int64_t Seek(int64_t offset, TSeekFrom from);
    // Waits until what was written is on the disk.
    TFileError Sync();
    TFileError Close();

  private:
    explicit TFile(int handle) : FHandle(handle) {}
    int FHandle = -1;

    friend TFileError
    ReplaceFile(const std::string &path, const void *data, int64_t size,
                const std::function<int64_t(TFile &, const void *, int64_t, TFileError &)> &write);
};

// Removes the file at path (a file left half written); what goes wrong is let be.
void RemoveFile(const std::string &path);

// Whether path names a plain file (not a folder, a pipe or a device), following links; error
// holds why it could not be looked at.
bool IsRegularFile(const std::string &path, TFileError &error);

// How ReplaceFile hands the bytes to the file, piece by piece: TFile::Write, or a failing one
// put in its place by a test. Returns the bytes written; 0 or less with error on a failure.
using TWriteFn =
    std::function<int64_t(TFile &file, const void *data, int64_t count, TFileError &error)>;

// Makes the file at path hold the bytes: written under a temporary name beside it
// (path.tmp-XXXXXX, locked while in use), synced, given the rights the file had (or those of
// any new file), then renamed over it, and the folder synced. A symbolic link stays: the file it
// leads to is replaced; a link the kernel would not follow (another user's, in a sticky folder
// anyone may write, under fs.protected_symlinks) is refused with its EACCES. The path is looked up
// once: every step goes through a handle on the final folder. A plain file without the right to
// write it (chmod a-w; as root, judged by its mode bits) is refused with EACCES and left as it
// is. A failure leaves the file as it was and no temporary file behind; temporary files of the
// same name that a killed write left are removed first. Only a plain file (or nothing) is
// replaced: a device or a named pipe at the path is written in place, a folder is refused. The
// umask is never changed: other threads may make files meanwhile.
TFileError ReplaceFile(const std::string &path, const void *data, int64_t size,
                       const TWriteFn &write = {});

// Writes the bytes as a new file in folder, under the first of name(1), name(2), ...
// name(attempts) that nobody has taken: written whole under a hidden temporary name beside it
// (".NAME.XXXXXX", never taken for the file itself), synced, then moved to the name that must
// not be there yet, so that no reader and no kill at any moment meets a part of it. path gets
// the file's path. A failure leaves nothing behind; all names taken is AlreadyExists.
TFileError WriteNewFile(const std::string &folder,
                        const std::function<std::string(int32_t attempt)> &name, int32_t attempts,
                        const void *data, int64_t size, std::string &path,
                        const TWriteFn &write = {});

// Reads up to limit bytes of the plain file at path, opened without ever waiting: a named pipe,
// a device or a folder there counts as no file (false, with error saying why).
bool ReadPlainFile(const std::string &path, int64_t limit, std::string &text, TFileError &error);

} // namespace platform
