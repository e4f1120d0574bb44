// Windows-form paths over the native file system. Every path the program builds has backslash
// separators and an optional drive part; Z: is the native root, other letters exist only once
// mapped to a native folder, and a relative path is relative to the current folder.
#pragma once

#include <string>

#include "core/text.h"

namespace platform {

// Maps drive `letter` (A to Z, either case) to a native folder; an empty folder unmaps it.
void MapDrive(char16_t letter, const std::string& nativeFolder);

// The native folder of a drive, or empty when the drive does not exist.
std::string DriveFolder(char16_t letter);

// The native path of a Windows-form path; false when its drive does not exist or the path has
// no native form (an empty text).
bool ToNative(core::TextView windowsPath, std::string& native);

// The Windows form of a native path: an absolute path under a mapped drive's folder gets that
// letter (the longest mapped folder wins), any other absolute path Z:.
core::Text FromNative(const std::string& native);

// The running program's folder and file name, in Windows form, from /proc/self/exe:
// Z:\opt\app and soravintheque. The folder has no trailing separator except at a drive's root.
core::Text ProgramFolder();
core::Text ProgramFileName();

// Tests run the program's code as if it lived elsewhere; an empty text restores the real one.
void OverrideProgramPath(const core::Text& windowsFilePath);

} // namespace platform
