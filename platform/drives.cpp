/*
 * Answers drive questions from the drive table and the mounted file systems, and creates new
 * files. For the drive type, a root such as "A:" leads through its letter to the mapped folder and
 * on to the mount holding it, whose file system type and block device decide the code. Free space
 * comes from statvfs on the native path, and the system folder from where the C library was
 * loaded. The service itself keeps no state and is reached through the seam near the end, while
 * CreateNewFile works without it.
 */
#include "platform/drives.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include "core/cp932.h"
#include "core/errors.h"
#include "platform/files.h"
#include "platform/mounts_p.h"
#include "platform/paths.h"
#include "platform/posix_p.h"
#include "platform/service.h"

namespace platform {
namespace {

// The drive letter of "A:" or "A:\", or 0.
char16_t LetterOf(const std::string& root) {
    if (root.size() < 2 || root[1] != ':') {
        return 0;
    }
    const char c = root[0];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        return static_cast<char16_t>(c);
    }
    return 0;
}

// A file that cannot be opened gives an empty line, so callers can compare the result without a
// separate check.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool IsRemovableBlockDevice(const std::string& sysFolder) {
    if (sysFolder.empty()) {
        return false;
    }
    if (ReadFirstLine(sysFolder + "/removable") == "1") {
        return true;
    }
    // A partition carries no flag of its own: its disk's counts.
    const std::string disk = mounts::DiskFolder(sysFolder);
    return disk != sysFolder && ReadFirstLine(disk + "/removable") == "1";
}

// The file system type is looked at first, then the device name, then the removable flag; what
// matches none of them counts as fixed.
uint32_t TypeOfMount(const mounts::Mount& m) {
    static const std::set<std::string> ram = {"tmpfs", "ramfs"};
    static const std::set<std::string> optical = {"iso9660", "udf"};
    static const std::set<std::string> remote = {"nfs",   "nfs4",       "cifs",  "smb3",
                                                 "smbfs", "fuse.sshfs", "sshfs", "9p",
                                                 "afs",   "ncpfs",      "davfs", "fuse.davfs"};
    if (ram.count(m.fsType) != 0) {
        return DRIVE_RAMDISK;
    }
    if (optical.count(m.fsType) != 0) {
        return DRIVE_CDROM;
    }
    if (remote.count(m.fsType) != 0) {
        return DRIVE_REMOTE;
    }
    const std::string sys = mounts::BlockDeviceFolder(m);
    // Linux names optical drives sr0, sr1 and so on, which catches discs whose file system is not
    // in the list above.
    if (posix::BaseName(sys).rfind("sr", 0) == 0) {
        return DRIVE_CDROM;
    }
    return IsRemovableBlockDevice(sys) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

std::string SystemLibraryFolder() {
    Dl_info info{};
    // strlen stands for the C library: dladdr names the loaded file that contains its address.
    if (dladdr(reinterpret_cast<void*>(&std::strlen), &info) == 0 || info.dli_fname == nullptr) {
        return std::string();
    }
    char buf[PATH_MAX];
    // Symbolic links are resolved so that the real folder is reported; if that fails, the loader's
    // own name is used.
    std::string path = realpath(info.dli_fname, buf) != nullptr ? buf : info.dli_fname;
    const std::string folder = posix::Parent(path);
    return folder == "." ? std::string("/") : folder;
}

class LinuxDriveService final : public DriveService {
public:
    uint32_t GetDriveTypeA(const std::string& lpRootPathName) override {
        const char16_t letter = LetterOf(lpRootPathName);
        if (letter == 0) {
            return DRIVE_NO_ROOT_DIR;
        }
        const std::string folder = DriveFolder(letter);
        if (folder.empty()) {
            return DRIVE_NO_ROOT_DIR;
        }
        mounts::Mount m;
        if (!mounts::MountOf(folder, m)) {
            return DRIVE_NO_ROOT_DIR;
        }
        return TypeOfMount(m);
    }

    int32_t GetDiskFreeSpaceA(const std::string& lpRootPathName, uint32_t* lpSectorsPerCluster,
                              uint32_t* lpBytesPerSector, uint64_t* lpNumberOfFreeClusters,
                              uint64_t* lpTotalNumberOfClusters) override {
        std::string native;
        if (!ToNative(core::cp932::Decode(lpRootPathName), native)) {
            return 0;
        }
        struct statvfs vfs {};
        if (statvfs(native.c_str(), &vfs) != 0) {
            return 0;
        }
        // One "sector" per cluster, the fragment size as the sector: the products are exact.
        const unsigned long unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
        // Each output may be null and is then skipped. With a unit of 4096 and 1000 free clusters,
        // 1 * 4096 * 1000 gives 4096000 free bytes.
        if (lpSectorsPerCluster != nullptr) {
            *lpSectorsPerCluster = 1;
        }
        if (lpBytesPerSector != nullptr) {
            *lpBytesPerSector = static_cast<uint32_t>(unit);
        }
        // f_bavail leaves out the blocks reserved for privileged users, so this is the space an
        // ordinary program can fill.
        if (lpNumberOfFreeClusters != nullptr) {
            *lpNumberOfFreeClusters = vfs.f_bavail;
        }
        if (lpTotalNumberOfClusters != nullptr) {
            *lpTotalNumberOfClusters = vfs.f_blocks;
        }
        return 1;
    }

    uint32_t GetSystemDirectoryA(char* lpBuffer, uint32_t uSize) override {
        const std::string native = SystemLibraryFolder();
        if (native.empty()) {
            return 0;
        }
        const std::string bytes = core::cp932::Encode(FromNative(native));
        // A 30-byte path needs uSize 31: with less, 31 is returned, otherwise 30. A result below
        // uSize therefore means the buffer was filled.
        if (lpBuffer == nullptr || bytes.size() + 1 > uSize) {
            return static_cast<uint32_t>(bytes.size() + 1);
        }
        std::memcpy(lpBuffer, bytes.c_str(), bytes.size() + 1);
        return static_cast<uint32_t>(bytes.size());
    }
};

} // namespace

std::unique_ptr<DriveService> MakeLinuxDriveService() {
    return std::make_unique<LinuxDriveService>();
}

DriveService& CurrentDriveService() {
    return ServiceSeam<DriveService, MakeLinuxDriveService>::Current();
}

void SetDriveService(DriveService* service) {
    ServiceSeam<DriveService, MakeLinuxDriveService>::Set(service);
}

int CreateNewFile(core::TextView path, bool& alreadyExists) {
    alreadyExists = false;
    std::string native;
    if (!ToNative(path, native)) {
        return core::kPathNotFound;
    }
    // O_EXCL with O_CREAT makes the existence check and the creation one step, so no other process
    // can slip a file in between.
    posix::Fd fd(open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd.Valid()) {
        const int err = errno;
        alreadyExists = err == EEXIST;
        // The file itself is being created, so a missing entry is a missing folder.
        return err == ENOENT ? core::kPathNotFound : ErrorNumberFor(err);
    }
    // Closed by hand, since the destructor could not report a failed close to the caller.
    const int err = fd.Close();
    return err == 0 ? 0 : ErrorNumberFor(err);
}

} // namespace platform
