// The Linux drive realisation: drive types from the mount that holds a mapped folder, free
// space from statvfs, the system folder, and the exclusive creation of a new file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/cp932.h"
#include "platform/drives.h"
#include "platform/mounts_p.h"
#include "platform/paths.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::TempDrive;

// Looks for a mount line whose mount point is exactly this folder. The blanks on both sides keep
// "/dev/shm" from matching "/dev/shm/x", and the file system type is the word after the " - "
// separator.
bool IsTmpfs(const std::string& folder) {
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(" " + folder + " ") != std::string::npos &&
            line.find(" - tmpfs ") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(GetDriveTypeA, UnmappedLetterHasNoRoot) {
    platform::DriveService& d = platform::CurrentDriveService();
    // Mapping a letter to an empty folder removes the mapping, so Q has no drive whatever was set
    // before.
    platform::MapDrive(u'Q', "");
    EXPECT_EQ(d.GetDriveTypeA("Q:"), platform::DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(d.GetDriveTypeA("Q:\\"), platform::DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(d.GetDriveTypeA(""), platform::DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(d.GetDriveTypeA("1:"), platform::DRIVE_NO_ROOT_DIR);
}

TEST(GetDriveTypeA, TmpfsFolderIsARamDisk) {
    if (!IsTmpfs("/dev/shm")) {
        GTEST_SKIP() << "/dev/shm is not tmpfs here";
    }
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::string folder = "/dev/shm/sora-drive-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    platform::MapDrive(u'R', folder);
    EXPECT_EQ(platform::CurrentDriveService().GetDriveTypeA("R:"), platform::DRIVE_RAMDISK);
    EXPECT_EQ(platform::CurrentDriveService().GetDriveTypeA("r:\\"), platform::DRIVE_RAMDISK);
    // The mapping belongs to the whole process, so it is taken back before the folder goes; later
    // tests would otherwise see R.
    platform::MapDrive(u'R', "");
    std::filesystem::remove_all(folder);
}

TEST(GetDriveTypeA, MappedFolderThatIsGoneHasNoRoot) {
    platform::MapDrive(u'S', "/nonexistent/sora/folder");
    EXPECT_EQ(platform::CurrentDriveService().GetDriveTypeA("S:"), platform::DRIVE_NO_ROOT_DIR);
    platform::MapDrive(u'S', "");
}

// Z stands for the native root, whose type depends on the machine. The test therefore accepts the
// range of real drive types, which leaves out DRIVE_NO_ROOT_DIR.
TEST(GetDriveTypeA, RootDriveIsAnExistingDrive) {
    const uint32_t t = platform::CurrentDriveService().GetDriveTypeA("Z:");
    EXPECT_GE(t, platform::DRIVE_REMOVABLE);
    EXPECT_LE(t, platform::DRIVE_RAMDISK);
}

// The mount lines of a chroot whose root is a plain folder: none for "/", lines only for what
// was mounted inside it.
constexpr char kChrootMounts[] = "590 589 0:5 / /proc rw,nosuid,nodev,noexec - proc proc rw\n"
                                 "591 589 0:95 / /dev/pts rw - devpts devpts rw,mode=620\n";

TEST(MountOf, AFolderNoLineHoldsIsOnTheRootsFileSystemOfItsOwnType) {
    struct Row {
        const char* name;
        std::string folder;
        std::string point;
        std::string type;
    };
    std::vector<Row> rows = {
        {"the root", "/", "/", ""},
        {"a line's folder", "/proc", "/proc", "proc"},
    };
    // No sample line covers /dev/shm, so its mount point falls back to "/", yet the type must
    // still be tmpfs. It can only come from the folder's own file system.
    if (IsTmpfs("/dev/shm")) {
        rows.push_back({"a RAM file system", "/dev/shm", "/", "tmpfs"});
    }
    for (const Row& row : rows) {
        // MountOf reads the stream to find its line, so each row needs a fresh one.
        std::istringstream lines(kChrootMounts);
        platform::mounts::Mount m;
        ASSERT_TRUE(platform::mounts::MountOf(row.folder, lines, m)) << row.name;
        struct stat st {};
        ASSERT_EQ(stat(row.folder.c_str(), &st), 0);
        EXPECT_EQ(m.mountPoint, row.point) << row.name;
        // The device number must be that of the folder itself, even where the mount point reported
        // is only the fallback "/".
        EXPECT_EQ(m.device, st.st_dev) << row.name;
        if (row.folder != "/") { // the root's own type is the host's
            EXPECT_EQ(m.fsType, row.type) << row.name;
        }
    }
    std::istringstream lines(kChrootMounts);
    platform::mounts::Mount m;
    // A folder that does not exist is on no mount; it must not fall back to "/" as an unlisted
    // folder does.
    EXPECT_FALSE(platform::mounts::MountOf("/nonexistent/sora/folder", lines, m));
}

TEST(GetDiskFreeSpaceA, ProductsAreTheFileSystemsBytes) {
    TempDrive drive;
    uint32_t spc = 0, bps = 0;
    uint64_t freeC = 0, totalC = 0;
    ASSERT_EQ(
        platform::CurrentDriveService().GetDiskFreeSpaceA("C:\\", &spc, &bps, &freeC, &totalC), 1);
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(drive.Native().c_str(), &vfs), 0);
    // How the bytes are split into sectors and clusters is left open; only the product has to
    // equal the size from statvfs. The factors are widened first so that the product is formed in
    // 64 bits.
    EXPECT_EQ(uint64_t{spc} * bps * totalC, uint64_t{vfs.f_blocks} * vfs.f_frsize);
    EXPECT_GT(totalC, 0u);
    // Only a bound is checked, because other processes may change the free space between two
    // calls.
    EXPECT_LE(freeC, totalC);
    EXPECT_EQ(
        platform::CurrentDriveService().GetDiskFreeSpaceA("Q:\\", &spc, &bps, &freeC, &totalC), 0);
}

// The result has two meanings: the length without the ending NUL when the folder fits, or the size
// needed with the NUL when it does not.
TEST(GetSystemDirectoryA, WritesTheFolderOrTellsTheSizeNeeded) {
    char buffer[255] = {};
    const uint32_t n = platform::CurrentDriveService().GetSystemDirectoryA(buffer, 255);
    ASSERT_GT(n, 3u);
    EXPECT_EQ(std::strlen(buffer), n);
    EXPECT_EQ(std::string(buffer, 3), "Z:\\");
    // Filled with x so that a write into the short buffer would show.
    char tiny[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(platform::CurrentDriveService().GetSystemDirectoryA(tiny, 4), n + 1);
    EXPECT_EQ(tiny[0], 'x'); // nothing written
}

TEST(CreateNewFile, CreatesOnlyWhatDoesNotExist) {
    TempDrive drive;
    // Starts as true so that the first call has to clear it itself.
    bool clash = true;
    EXPECT_EQ(platform::CreateNewFile(u"C:\\probe.txt", clash), 0);
    EXPECT_FALSE(clash);
    EXPECT_TRUE(drive.Exists("probe.txt"));
    // Content makes a second creation visible: had it opened and emptied the old file, "kept"
    // would be gone.
    drive.Put("probe.txt", "kept");
    EXPECT_NE(platform::CreateNewFile(u"C:\\probe.txt", clash), 0);
    EXPECT_TRUE(clash);
    EXPECT_EQ(drive.Get("probe.txt"), "kept");
    // A missing folder and an unmapped drive give the same error, 76. Neither is a clash, so
    // trying another file name would not help.
    EXPECT_EQ(platform::CreateNewFile(u"C:\\missing\\probe.txt", clash), 76);
    EXPECT_FALSE(clash);
    EXPECT_EQ(platform::CreateNewFile(u"Q:\\probe.txt", clash), 76);
}

} // namespace
