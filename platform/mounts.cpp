/*
 * Finds which mount holds a folder and which block device lies behind it. MountOf takes the
 * folder's st_dev and resolved path and hands them to MountIn, which reads the mountinfo lines in
 * order and keeps the best candidate so far. When no line fits, MountOf builds a root mount from
 * statfs instead. The resulting Mount feeds BlockDeviceFolder, whose /sys path DiskFolder then
 * lifts from a partition to its disk. No state is kept between calls.
 */
#include "platform/mounts_p.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/posix_p.h"

namespace platform::mounts {
namespace {

// mountinfo escapes blanks and backslashes in paths as octal: "\040" for a space.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Three characters must follow the backslash; a shorter or non-octal tail is copied as it
        // stands. In "a\040b" the escape becomes one space and i moves past its digits.
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string oct = s.substr(i + 1, 3);
            if (oct.size() == 3 && oct.find_first_not_of("01234567") == std::string::npos) {
                out.push_back(static_cast<char>(std::strtol(oct.c_str(), nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// The prefix must end at a slash or at the end of the path, so "/mnt/a" holds "/mnt/a/x" but not
// "/mnt/ab". The root is handled first because its prefix already includes the slash.
bool IsUnder(const std::string& path, const std::string& mountPoint) {
    if (mountPoint == "/") {
        return true;
    }
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

std::string RealPath(const std::string& path) {
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) != nullptr ? std::string(buf) : std::string();
}

// The name mountinfo gives a file system of the kinds the drive types tell apart, by the
// number statfs gives; empty for the others (told apart by their block device).
std::string TypeName(long magic) {
    struct Kind {
        unsigned long magic;
        const char* name;
    };
    static const Kind kinds[] = {
        {TMPFS_MAGIC, "tmpfs"},     {RAMFS_MAGIC, "ramfs"},     {ISOFS_SUPER_MAGIC, "iso9660"},
        {UDF_SUPER_MAGIC, "udf"},   {NFS_SUPER_MAGIC, "nfs"},   {CIFS_SUPER_MAGIC, "cifs"},
        {SMB2_SUPER_MAGIC, "smb3"}, {SMB_SUPER_MAGIC, "smbfs"}, {V9FS_MAGIC, "9p"},
        {AFS_SUPER_MAGIC, "afs"},   {AFS_FS_MAGIC, "afs"},
    };
    for (const Kind& k : kinds) {
        // Compared unsigned, since a number with its top bit set is negative in a 32-bit long.
        if (static_cast<unsigned long>(magic) == k.magic) {
            return k.name;
        }
    }
    return std::string();
}

} // namespace

bool MountOf(const std::string& nativeFolder, Mount& mount) {
    std::ifstream in("/proc/self/mountinfo");
    return MountOf(nativeFolder, in, mount);
}

bool MountOf(const std::string& nativeFolder, std::istream& mountinfo, Mount& mount) {
    struct stat st {};
    if (stat(nativeFolder.c_str(), &st) != 0) {
        return false;
    }
    if (MountIn(mountinfo, RealPath(nativeFolder), st.st_dev, mount)) {
        return true;
    }
    struct statfs fs {};
    mount = Mount{};
    mount.mountPoint = "/";
    mount.fsType = statfs(nativeFolder.c_str(), &fs) == 0 ? TypeName(long(fs.f_type)) : "";
    mount.device = st.st_dev;
    return true;
}

bool MountIn(std::istream& mountinfo, const std::string& realFolder, dev_t device, Mount& mount) {
    std::string line;
    bool found = false;
    bool foundByDevice = false;
    while (std::getline(mountinfo, line)) {
        std::istringstream fields(line);
        std::string id, parent, majMin, root, point, options, field;
        fields >> id >> parent >> majMin >> root >> point >> options;
        // The number of optional fields varies, so they are skipped up to the lone "-"; type and
        // source follow it.
        while (fields >> field && field != "-") {
        }
        std::string type, source;
        fields >> type >> source;
        Mount m;
        m.mountPoint = Unescape(point);
        m.fsType = type;
        m.source = Unescape(source);
        const size_t colon = majMin.find(':');
        if (colon != std::string::npos) {
            // strtoul stops at the colon, so "8:17" gives major 8 and minor 17.
            m.device = makedev(
                static_cast<unsigned int>(std::strtoul(majMin.c_str(), nullptr, 10)),
                static_cast<unsigned int>(std::strtoul(majMin.c_str() + colon + 1, nullptr, 10)));
        }
        if (!IsUnder(realFolder, m.mountPoint)) {
            continue;
        }
        // The mount whose device is the folder's wins; among equals the longest mount point,
        // and among stacked mounts on one point the last one listed (the one on top).
        const bool byDevice = m.device == device;
        // For /mnt/a/b on 8:1, a line "/mnt" on 8:1 beats "/mnt/a" on 8:2 in either order: coming
        // later it passes the second test, coming first it makes both later tests fail for the
        // other.
        if (!found || (byDevice && !foundByDevice) ||
            (byDevice == foundByDevice && m.mountPoint.size() >= mount.mountPoint.size())) {
            mount = m;
            found = true;
            foundByDevice = byDevice;
        }
    }
    // Chosen by path alone: the folder's own st_dev replaces the listed number, which can differ
    // from it on file systems such as btrfs.
    if (found && !foundByDevice) {
        mount.device = device;
    }
    return found;
}

std::string BlockDeviceFolder(const Mount& mount) {
    dev_t dev = 0;
    struct stat st {};
    // The source node is tried first because its st_rdev names the real block device even where
    // the mount's own number is an anonymous one with major 0.
    if (mount.source.rfind("/dev/", 0) == 0 && stat(mount.source.c_str(), &st) == 0 &&
        S_ISBLK(st.st_mode)) {
        dev = st.st_rdev;
    } else if (major(mount.device) != 0) {
        dev = mount.device;
    } else {
        return std::string();
    }
    const std::string link =
        "/sys/dev/block/" + std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    return RealPath(link);
}

std::string DiskFolder(const std::string& blockFolder) {
    // The kernel puts a "partition" entry in a partition's folder and not in a disk's, so
    // /sys/.../sda/sda1 yields /sys/.../sda.
    if (blockFolder.empty() || access((blockFolder + "/partition").c_str(), F_OK) != 0) {
        return blockFolder;
    }
    return posix::Parent(blockFolder);
}

} // namespace platform::mounts
