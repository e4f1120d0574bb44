// Files in the stored format: code page 932 text with CR LF line ends, read by the classic line
// rule and written whole through a temporary file that replaces the old one, so a crash, a full
// disk or a killed process leaves the old file or the new one, never a torn one. Failures raise
// core::RuntimeError with the classic file error numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace platform {

// Every function here finds a name that does not exist as written by the one name of its
// folder that matches it without regard to case, as the Windows file system does; a new file
// keeps the case it is written with.

// True when the path names a regular file that can be opened for reading (no wildcards); a
// folder, a FIFO or a device is none.
bool CanOpenForReading(core::TextView path);

// Reads the file's lines: a line ends at CR, an LF right after it is skipped, a last line
// without an end still counts, an empty file has no lines. `onLine` returns false to stop early.
// Only a regular file is read (anything else raises file not found, as a missing one does),
// and only its first 16 MB, more than any stored file holds.
void ReadLines(core::TextView path, const std::function<bool(const core::Text&)>& onLine);

// The bytes of each line by the rule above (CR and LF are single bytes that are never the
// trail byte of a double-byte character in code page 932, so splitting the bytes is exact).
std::vector<std::string> SplitLines(std::string_view bytes);

// What a file was when it was read: its identity, kind, size and times. A file replaced or
// edited since, by this program or any other, has another stamp.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint32_t mode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// A stored file read whole, or the news that there is none.
struct StoredFile {
    bool exists = false;
    std::string bytes;
    FileStamp stamp;
    // More than the largest stored file: only the first 16 MB were read.
    bool cut = false;
    // The file's times lay well before the read: a later change of the same size within the
    // file system's clock tick cannot share the stamp, so the stamp alone tells a change.
    bool settled = false;
};

// Reads a stored file whole, following symlinks. A missing name (or a folder on the way that
// is missing, or a symlink to nothing) is no file. A name that exists but is no regular file
// that can be read (a folder, a FIFO, a socket, a device, a symlink loop, a file without read
// permission) raises its error with the path: it is never taken for a missing file.
StoredFile ReadStoredFile(core::TextView path);

// The stamp of what the path names now, without opening it; nothing when it is missing, and a
// stamp that matches no file's when it cannot be looked at.
std::optional<FileStamp> StampNow(core::TextView path);

// Replaces a file atomically with `bytes`: a temporary file named "." + the target's name +
// "." + `mark` + six characters is written in the target's folder, fsynced and renamed over
// the target; a symlink is followed to the file it names, which is replaced there, and the
// link stays. The file keeps its permissions. With `expected`, the target must still have
// that stamp (or, for nothing, still be missing) at the rename, else the temporary file goes
// and false is returned: someone else wrote it meanwhile. A read-only file (no owner write
// permission, or none for this user) is not replaced. Raises the classic file errors.
bool ReplaceFile(core::TextView path, const std::string& bytes, std::string_view mark,
                 const std::optional<std::optional<FileStamp>>& expected = std::nullopt);

// Removes the temporary files of `mark` that a write killed before its rename left in the
// folder: only names of the shape ReplaceFile makes, only regular files of this user, only
// those older than `olderThanSeconds` (a write under way elsewhere keeps its own). Returns how
// many went; raises nothing.
int RemoveStaleTemporaries(core::TextView folder, std::string_view mark, int olderThanSeconds);

// Writes every line followed by CR LF, in code page 932, replacing the file atomically.
void WriteTextFile(core::TextView path, const std::vector<core::Text>& lines);

// Writes raw bytes atomically (the same temporary-file-and-rename as WriteTextFile), under a
// temporary name of the platform's own, whose strays only this function cleans.
void WriteFileAtomically(core::TextView path, const std::string& bytes);

// Deletes a file: 53 when missing, 75 when it is read-only or cannot be removed.
void DeleteFile(core::TextView path);

// Creates one folder; false on any failure (it exists, no parent, no rights, no drive).
bool CreateFolder(core::TextView path);

bool IsFolder(core::TextView path);

// True when the path is a folder in which the user may create, replace and remove files (what
// an atomic write needs): it can be written and searched with the user's own rights.
bool UserMayWriteFolder(core::TextView path);

// The plain files of `folder` whose names match `pattern` ("*" and "?") without regard to
// case, in the order the folder lists them. Hidden files (a leading ".") and anything that is
// not a regular file are left out. A missing folder lists nothing.
std::vector<core::Text> ListPlainFiles(core::TextView folder, core::TextView pattern);

// True when `name` matches the wildcard pattern without regard to case (the letters code
// page 932 holds in both cases fold: Latin, full-width Latin, Greek, Cyrillic, Roman numerals).
bool WildcardMatch(core::TextView pattern, core::TextView name);

// The classic error number for an errno value of a failed open, read or write.
int ErrorNumberFor(int err);

} // namespace platform
