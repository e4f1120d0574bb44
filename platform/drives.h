// Drives and the system folder under their classic calls: the type of a drive, its size and
// free space, the folder of the system's shared libraries. Drive letters are those of the
// Windows-form paths (see paths.h): Z: is the native root, other letters exist once mapped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/text.h"

namespace platform {

inline constexpr uint32_t DRIVE_UNKNOWN = 0;
inline constexpr uint32_t DRIVE_NO_ROOT_DIR = 1;
inline constexpr uint32_t DRIVE_REMOVABLE = 2;
inline constexpr uint32_t DRIVE_FIXED = 3;
inline constexpr uint32_t DRIVE_REMOTE = 4;
inline constexpr uint32_t DRIVE_CDROM = 5;
inline constexpr uint32_t DRIVE_RAMDISK = 6;

class DriveService {
public:
    DriveService() = default;
    DriveService(const DriveService&) = delete;
    DriveService& operator=(const DriveService&) = delete;
    virtual ~DriveService() = default;
    // The type code of the drive named by "A:" (a backslash after the colon is accepted).
    virtual uint32_t GetDriveTypeA(const std::string& lpRootPathName) = 0;
    // Cluster geometry and counts of the file system holding the folder; 0 when it fails.
    // The counts are 64 bits wide, so their products with the cluster size stay exact.
    virtual int32_t GetDiskFreeSpaceA(const std::string& lpRootPathName,
                                      uint32_t* lpSectorsPerCluster, uint32_t* lpBytesPerSector,
                                      uint64_t* lpNumberOfFreeClusters,
                                      uint64_t* lpTotalNumberOfClusters) = 0;
    // Writes the system folder in code page 932 and a NUL into the buffer and returns its
    // length; when it does not fit, returns the size needed (with the NUL) and writes nothing.
    virtual uint32_t GetSystemDirectoryA(char* lpBuffer, uint32_t uSize) = 0;
};

// The Linux realisation: the drive table of paths.h, /proc/self/mountinfo and statvfs.
std::unique_ptr<DriveService> MakeLinuxDriveService();

// The service the library calls: the Linux one unless a test installed another (not owned);
// nullptr restores it.
DriveService& CurrentDriveService();
void SetDriveService(DriveService* service);

// Creates a new empty file at a Windows-form path, never opening one that exists, and closes
// it. Returns 0 on success or the classic error number; `alreadyExists` tells a name clash
// apart from other failures.
int CreateNewFile(core::TextView path, bool& alreadyExists);

} // namespace platform
