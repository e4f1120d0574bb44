// Windows-form paths over the native file system. Every path the program builds has backslash
// separators and an optional drive part; Z: is the native root, other letters exist only once
// mapped to a native folder, and a relative path is relative to the current folder.
#pragma once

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

// The running program's folder and file name, in Windows form, from /proc/self/exe:
// Z:\opt\app and soravintheque. The folder has no trailing separator except at a drive's root.
core::Text ProgramFolder();
core::Text ProgramFileName();

// Tests run the program's code as if it lived elsewhere; an empty text restores the real one.
void OverrideProgramPath(const core::Text& windowsFilePath);

// The running program's native file path, and the seam that makes it another native path
// (the Windows-form override above, when set, still wins for ProgramFolder).
std::string ProgramNativePath();
void OverrideProgramNativePath(const std::string& nativeFilePath);

} // namespace platform
