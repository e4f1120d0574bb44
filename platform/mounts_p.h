// The mount that holds a native folder, read from /proc/self/mountinfo, and the block device
// behind it in /sys. Shared by the drive types and the media eject.
#pragma once

#include <istream>
#include <string>
#include <sys/types.h>

namespace platform::mounts {

struct Mount {
    std::string mountPoint;
    std::string fsType;
    std::string source; // the device or remote name the file system was mounted from
    dev_t device = 0;   // the st_dev of files on it
};

// False when the folder does not exist. A folder no mount line holds (in a chroot whose root
// is a plain folder, the lines begin below it) is on the file system of the root: the mount
// point "/", its type as the file system itself tells, no source.
bool MountOf(const std::string& nativeFolder, Mount& mount);

// The same, with the mountinfo text given.
bool MountOf(const std::string& nativeFolder, std::istream& mountinfo, Mount& mount);

// The same choice among the lines of a mountinfo text, for a folder already resolved
// (no symbolic links) and the st_dev of its files.
bool MountIn(std::istream& mountinfo, const std::string& realFolder, dev_t device, Mount& mount);

// The block device behind a mount, as its /sys/dev/block folder (resolved, so a partition's
// parent folder is its disk), or empty when the file system has no block device.
std::string BlockDeviceFolder(const Mount& mount);

// The /sys folder of the whole disk a block device folder belongs to: a partition's is the
// folder above it, a disk's its own.
std::string DiskFolder(const std::string& blockFolder);

} // namespace platform::mounts
