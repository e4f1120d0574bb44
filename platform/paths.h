// Windows-form paths over the native file system. Every path the program builds has backslash
// separators and an optional drive part; Z: is the native root, other letters exist only once
// mapped to a native folder, and a relative path is relative to the current folder.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/text.h"

namespace platform {

// Maps drive `letter` (A to Z, either case) to a native folder; an empty folder unmaps it.
void MapDrive(char16_t letter, const std::string& nativeFolder);

// The native folder of a drive, or empty when the drive does not exist.
std::string DriveFolder(char16_t letter);

// The native path of a Windows-form path; false when its drive does not exist or the path has
// no native form (an empty text, a NUL, a server's share or device name). "\\?\" and "\\.\"
// before a drive letter are dropped; a relative path is taken from the current folder. ".."
// never climbs above the drive's root.
bool ToNative(core::TextView windowsPath, std::string& native);

// Native names in Windows form and back, losslessly: UTF-8 is decoded, and each byte that starts
// no well-formed UTF-8 character becomes the lone surrogate U+DC80..U+DCFF and turns back into
// the same byte. ToNativeName is false for any other lone surrogate, which stands for no byte.
core::Text FromNativeName(std::string_view bytes);
bool ToNativeName(core::TextView text, std::string& bytes);

// A Windows-form path as the user knows the file on this system: its native path, or the path
// as given when it has none.
core::Text NativeDisplayName(core::TextView windowsPath);

// The first character of a native path that a Windows-form path reads as something else (a
// separator or a wildcard: "\\", "*", "?"), or '\0' when the path has none.
char CharacterWindowsFormLacks(std::string_view native);

// The Windows form of a native path: an absolute path under a mapped drive's folder gets that
// letter (the longest mapped folder wins), any other absolute path Z:.
core::Text FromNative(const std::string& native);

// Where the running program's file lies, behind a seam: tests run the program's code as if
// it lived elsewhere.
class ProgramFile {
public:
    ProgramFile() = default;
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;
    virtual ~ProgramFile() = default;
    // The program's native file path.
    virtual std::string NativePath() = 0;
    // The program's file path in Windows form.
    virtual core::Text WindowsPath() = 0;
};

// The running executable, from /proc/self/exe; its Windows form is FromNative of that path.
std::unique_ptr<ProgramFile> MakeLinuxProgramFile();

// The program file the program reads: the running executable, unless a test installed another.
ProgramFile& CurrentProgramFile();
// Installs a program file (not owned); nullptr restores the running executable.
void SetProgramFile(ProgramFile* file);

// The running program's folder and file name, in Windows form: Z:\opt\app and soravintheque.
// The folder has no trailing separator except at a drive's root.
core::Text ProgramFolder();
core::Text ProgramFileName();

// The running program's native file path.
std::string ProgramNativePath();

} // namespace platform
