// Drives, free space, media eject, running programs and waiting for them, ending the session.
// Each routine is a little logic around the classic system calls of platform/drives.h,
// platform/kernel.h and platform/session.h.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class SystemRoutines {
public:
    // The root ("B:\") of a drive of the type: 1 the first and 2 the second removable drive,
    // 3 to 6 the first drive of that type; empty when there is none.
    Text GetDrive(const int32_t& DriveType);
    // 0 when a new file can be created in the drive or folder, else the error number of the
    // failed attempt. Probes with a fresh name, so no file of the caller's is ever touched.
    int16_t DriveCheck(const Text& Drive);
    // The system folder with a backslash at its end, or an empty text.
    Text GetWindowsSysDir();
    // GetMode 1: the size, any other: the free space of the drive, in bytes as decimal digits
    // (exact beyond 2 GiB); empty when the drive cannot be read.
    Text GetDiskSpace(const int32_t& GetMode, const Text& Drive);
    // After one second, ejects the medium of the drive GetDrive(DriveType) names; nothing is
    // reported, and nothing happens when there is no such drive.
    void MediaEject(const int32_t& DriveType);
    // PathName on the program's drive: data\a.txt and \data\a.txt give C:\data\a.txt.
    Text AddCurDrive(const Text& PathName);
    // Logs off, shuts down or restarts (the ExitWindowsEx flags); a refusal is shown to the user.
    void ExitWindows(const int32_t& Mode);
    // Runs the program or batch file with the window state Style and waits until it ends;
    // false for a missing file or a process that cannot be waited for.
    bool WaitShell(const Text& FileName, int16_t Style);
};

} // namespace toollib
