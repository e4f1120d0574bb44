// Files in the stored format: code page 932 text with CR LF line ends, read by the classic line
// rule and written whole through a temporary file that replaces the old one, so a crash, a full
// disk or a killed process leaves the old file or the new one, never a torn one. Failures raise
// core::RuntimeError with the classic file error numbers.
#pragma once

#include <functional>
#include <string>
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
std::vector<core::Text> ReadAllLines(core::TextView path);

// Writes every line followed by CR LF, in code page 932, replacing the file atomically.
void WriteTextFile(core::TextView path, const std::vector<core::Text>& lines);

// Writes raw bytes atomically (the same temporary-file-and-rename as WriteTextFile).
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
