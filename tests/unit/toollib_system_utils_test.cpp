// The drive, disk and system routines: their logic against recording doubles of the system
// calls, and the real drive, probe and process realisations where a test can run them safely.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/cp932.h"
#include "core/errors.h"
#include "platform/paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_program_file.h"
#include "tests/support/system_doubles.h"
#include "tests/support/temp_drive.h"
#include "toollib/kespar_cmd.h"

namespace {

using testing_support::RecordingBoxes;
using testing_support::RecordingDrives;
using testing_support::RecordingKernel;
using testing_support::RecordingSession;
using testing_support::TempDrive;

// Lists files and folders alike, in no fixed order. The callers expect at most one entry, so they
// can compare without sorting.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.push_back(e.path().filename().string());
    }
    return names;
}

// ---- GetDrive

struct DriveCase {
    const char* name;
    // Maps a drive letter to its type number.
    std::map<char, uint32_t> types;
    int32_t wanted;
    const char16_t* expected;
};

class GetDriveTest : public testing::TestWithParam<DriveCase> {};

TEST_P(GetDriveTest, PicksTheDriveOfTheType) {
    // The double is not handed to KesparCmd; it takes the place of the system calls while it
    // exists, so it has to be alive during the call.
    RecordingDrives drives;
    drives.types = GetParam().types;
    toollib::KesparCmd k;
    // Wanted 1 and 2 both look for drives of type 2, the first and the second of them; other
    // numbers take the first letter of exactly that type. With A and F of type 2 and C of type 3,
    // asking for 2 skips A and C and gives F:\. If there is no second one the result is empty, not
    // the first.
    EXPECT_EQ(k.GetDrive(GetParam().wanted), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GetDriveTest,
    testing::Values(
        DriveCase{"OneMeansFirstRemovable", {{'A', 2}, {'B', 2}, {'C', 3}}, 1, u"A:\\"},
        DriveCase{"TwoMeansSecondRemovable", {{'A', 2}, {'B', 2}, {'C', 3}}, 2, u"B:\\"},
        DriveCase{"TwoWithASingleRemovableIsEmpty", {{'A', 2}, {'C', 3}}, 2, u""},
        DriveCase{"SecondRemovableAfterOtherTypes", {{'A', 2}, {'C', 3}, {'F', 2}}, 2, u"F:\\"},
        DriveCase{"FirstCdRom", {{'C', 3}, {'E', 5}, {'G', 5}}, 5, u"E:\\"},
        DriveCase{"FirstFixed", {{'A', 2}, {'D', 3}, {'Z', 3}}, 3, u"D:\\"},
        DriveCase{"RamDisk", {{'C', 3}, {'R', 6}}, 6, u"R:\\"},
        DriveCase{"NoneOfTheType", {{'C', 3}}, 4, u""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(GetDrive, AsksEveryLetterWithAColonAlone) {
    RecordingDrives drives;
    toollib::KesparCmd k;
    // No drive matches, so the search cannot stop early and the list of queries shows the whole
    // range of letters. The question is put without a backslash, though a found drive is returned
    // with one.
    EXPECT_EQ(k.GetDrive(4), u"");
    ASSERT_EQ(drives.typeQueries.size(), 26u);
    EXPECT_EQ(drives.typeQueries.front(), "A:");
    EXPECT_EQ(drives.typeQueries.back(), "Z:");
}

// ---- DriveCheck on real folders

TEST(DriveCheck, WritableFolderGivesZeroAndLeavesNothing) {
    TempDrive drive;
    toollib::KesparCmd k;
    EXPECT_EQ(k.DriveCheck(u"C:"), 0);
    EXPECT_EQ(k.DriveCheck(u"C:\\"), 0);
    drive.Put("Data\\keep.txt", "x");
    EXPECT_EQ(k.DriveCheck(u"C:\\Data"), 0);
    // The check has to write in order to know, so the listing must show only what the test itself
    // put there, in the root and in the folder.
    EXPECT_TRUE(FilesIn(drive.Native()) == std::vector<std::string>{"Data"});
    EXPECT_TRUE(FilesIn(drive.NativeOf("Data")) == std::vector<std::string>{"keep.txt"});
}

TEST(DriveCheck, ExistingCheckTxtIsNeitherOverwrittenNorDeleted) {
    TempDrive drive;
    // A file of this name is already in the way. The check must still give 0 while both the text
    // and the number of files stay as they were.
    drive.Put("Check.Txt", "the user's own notes");
    toollib::KesparCmd k;
    EXPECT_EQ(k.DriveCheck(u"C:\\"), 0);
    EXPECT_EQ(drive.Get("Check.Txt"), "the user's own notes");
    EXPECT_EQ(FilesIn(drive.Native()).size(), 1u);
}

TEST(DriveCheck, MissingFolderOrDriveGivesANumberAndCreatesNothing) {
    TempDrive drive;
    toollib::KesparCmd k;
    // Only "not 0" is required; which number comes back is left open.
    EXPECT_NE(k.DriveCheck(u"C:\\NoSuch"), 0);
    EXPECT_NE(k.DriveCheck(u"C:\\NoSuch\\Deeper\\"), 0);
    EXPECT_NE(k.DriveCheck(u"Q:"), 0); // a letter that is not mapped
    EXPECT_TRUE(FilesIn(drive.Native()).empty());
}

TEST(DriveCheck, FolderWithoutWriteAccessGivesANumber) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes anywhere";
    }
    TempDrive drive;
    drive.Put("Locked\\a.txt", "a");
    // Takes away the right to create entries but keeps reading and searching, so the folder can
    // still be listed below.
    chmod(drive.NativeOf("Locked").c_str(), 0555);
    toollib::KesparCmd k;
    EXPECT_NE(k.DriveCheck(u"C:\\Locked"), 0);
    EXPECT_EQ(FilesIn(drive.NativeOf("Locked")).size(), 1u);
}

// ---- GetWindowsSysDir

TEST(GetWindowsSysDir, AddsTheSeparatorToThePathBeforeTheNul) {
    RecordingDrives drives;
    // The length 23 covers 17 characters of path, a NUL, four of junk and a closing NUL. The
    // call's result of 17 counts only the path, and nothing after the first NUL may reach the
    // caller.
    drives.systemDirectory = std::string("C:\\WINDOWS\\SYSTEM\0junk", 23);
    drives.systemDirectoryResult = 17;
    toollib::KesparCmd k;
    EXPECT_EQ(k.GetWindowsSysDir(), u"C:\\WINDOWS\\SYSTEM\\");
    EXPECT_EQ(drives.systemDirectorySizes, std::vector<uint32_t>{255});
}

TEST(GetWindowsSysDir, FailedCallGivesEmpty) {
    RecordingDrives drives;
    // The buffer is filled although the call reports failure, so the test fails if the text is
    // used without looking at the result.
    drives.systemDirectory = "C:\\WINDOWS";
    drives.systemDirectoryResult = 0;
    toollib::KesparCmd k;
    EXPECT_EQ(k.GetWindowsSysDir(), u"");
}

TEST(GetWindowsSysDir, RealOneNamesTheFolderOfTheSharedLibraries) {
    toollib::KesparCmd k;
    const core::Text dir = k.GetWindowsSysDir();
    // Stops here on a short result, because back() on empty text is undefined. Four characters are
    // a drive root and at least one more.
    ASSERT_GE(dir.size(), 4u);
    EXPECT_EQ(dir.substr(0, 3), u"Z:\\");
    EXPECT_EQ(dir.back(), u'\\');
    std::string native;
    ASSERT_TRUE(platform::ToNative(dir, native));
    // The folder ends in a separator, so the file name can be joined on directly.
    EXPECT_TRUE(std::filesystem::exists(native + "libc.so.6")) << native;
}

// ---- GetDiskSpace

TEST(GetDiskSpace, MultipliesExactlyBeyondTwoGibibytes) {
    RecordingDrives drives;
    // One cluster is 8 times 512, or 4096 bytes. The free space, 524,288 clusters, comes to
    // 2,147,483,648 bytes, one more than a signed 32-bit number can hold.
    drives.sectorsPerCluster = 8;
    drives.bytesPerSector = 512;
    drives.totalClusters = 1'000'000'000; // 4,096,000,000,000 bytes
    drives.freeClusters = 524'288;        // exactly 2 GiB
    toollib::KesparCmd k;
    EXPECT_EQ(k.GetDiskSpace(1, u"C:"), u"4096000000000");
    EXPECT_EQ(k.GetDiskSpace(0, u"C:\\"), u"2147483648");
    // Kind 1 asks for the whole size; 7 gives the free space just like 0. All three calls must ask
    // for the root with its backslash, whichever way the drive was written.
    EXPECT_EQ(k.GetDiskSpace(7, u"C:"), u"2147483648");
    EXPECT_EQ(drives.freeSpaceRoots, (std::vector<std::string>{"C:\\", "C:\\", "C:\\"}));
}

TEST(GetDiskSpace, FailedCallGivesEmpty) {
    RecordingDrives drives;
    drives.freeSpaceResult = 0;
    // The sizes are filled in so that a product could be formed; the empty result must come from
    // the failed call alone.
    drives.bytesPerSector = 512;
    drives.sectorsPerCluster = 1;
    drives.totalClusters = 10;
    toollib::KesparCmd k;
    EXPECT_EQ(k.GetDiskSpace(1, u"C:"), u"");
}

TEST(GetDiskSpace, RealOneAgreesWithStatvfs) {
    TempDrive drive;
    toollib::KesparCmd k;
    struct statvfs before {};
    ASSERT_EQ(statvfs(drive.Native().c_str(), &before), 0);
    const core::Text size = k.GetDiskSpace(1, u"C:");
    const core::Text free = k.GetDiskSpace(0, u"C:");
    struct statvfs after {};
    ASSERT_EQ(statvfs(drive.Native().c_str(), &after), 0);
    // The size of the file system is expected to stay put, so it is compared exactly. Widening to
    // 64 bits before multiplying keeps the product from overflowing.
    EXPECT_EQ(core::ToUtf8(size), std::to_string(uint64_t{before.f_blocks} * before.f_frsize));
    // Other programs may write meanwhile: the free space lies within what statvfs saw, give
    // or take what changed between the readings.
    const uint64_t got = std::stoull(core::ToUtf8(free));
    const uint64_t a = uint64_t{before.f_bavail} * before.f_frsize;
    const uint64_t b = uint64_t{after.f_bavail} * after.f_frsize;
    // The margin of 64 MiB is added to the value read rather than taken from the minimum, since
    // these numbers are unsigned and a nearly full disk would wrap around to a huge bound.
    EXPECT_GE(got + 64 * 1024 * 1024, std::min(a, b));
    EXPECT_LE(got, std::max(a, b) + 64 * 1024 * 1024);
    EXPECT_EQ(k.GetDiskSpace(1, u"Q:"), u""); // not mapped
}

// ---- MediaEject

class MediaEjectTest : public testing::Test {
protected:
    testing_support::FakeClock clock; // the waits' rests move it
    RecordingDrives drives;
    RecordingKernel kernel;
};

TEST_F(MediaEjectTest, HandsTheRegisterBlockToTheDosDevice) {
    drives.types = {{'A', 2}, {'C', 3}, {'E', 5}};
    toollib::KesparCmd k;
    const double start = clock.MonotonicSeconds();
    k.MediaEject(5);
    // The time comes from the fake clock, which the waiting itself moves on, so no real second
    // passes. The bound lies a little under 1 to allow for rounding.
    EXPECT_GE(clock.MonotonicSeconds() - start, 0.99); // waited its second first
    // The device is opened, asked once and closed, in that order.
    EXPECT_EQ(kernel.calls,
              (std::vector<std::string>{"CreateFileA", "DeviceIoControl", "CloseHandle"}));
    ASSERT_EQ(kernel.creates.size(), 1u);
    const auto& c = kernel.creates[0];
    EXPECT_EQ(c.name, "\\\\.\\vwin32");
    EXPECT_EQ(c.access, 0u);
    EXPECT_EQ(c.share, 0u);
    EXPECT_EQ(c.disposition, 0u);
    EXPECT_EQ(c.flags, 0u);
    EXPECT_EQ(c.templateFile, 0);
    EXPECT_TRUE(c.securityAllZero);
    ASSERT_EQ(kernel.ioCalls.size(), 1u);
    const auto& io = kernel.ioCalls[0];
    EXPECT_EQ(io.device, kernel.deviceHandle);
    EXPECT_EQ(io.code, 1u);
    // The drive goes in as a number counted from A as 1. Here it happens to equal the type asked
    // for, so the next test uses a drive where the two would be told apart by the second removable
    // one being present.
    EXPECT_EQ(io.in.reg_EBX, 5u); // E
    EXPECT_EQ(io.in.reg_EDX, 0u);
    EXPECT_EQ(io.in.reg_ECX, 0x0849u);
    EXPECT_EQ(io.in.reg_EAX, 0x440Du);
    EXPECT_EQ(io.in.reg_EDI, 0u);
    EXPECT_EQ(io.in.reg_ESI, 0u);
    EXPECT_EQ(io.in.reg_Flags, 0u);
    // Seven registers of four bytes each. The same block serves as input and output, so both sizes
    // agree.
    EXPECT_EQ(io.inSize, 28u);
    EXPECT_EQ(io.outSize, 28u);
    EXPECT_TRUE(io.sameBuffer);
    EXPECT_TRUE(io.overlappedAllZero);
    EXPECT_TRUE(io.hasByteCount);
    EXPECT_EQ(kernel.closed, std::vector<platform::HANDLE>{kernel.deviceHandle});
}

TEST_F(MediaEjectTest, OneTakesTheFirstRemovableDrive) {
    drives.types = {{'A', 2}, {'B', 2}};
    toollib::KesparCmd k;
    k.MediaEject(1);
    ASSERT_EQ(kernel.ioCalls.size(), 1u);
    EXPECT_EQ(kernel.ioCalls[0].in.reg_EBX, 1u);
}

TEST_F(MediaEjectTest, NoDriveOfTheTypeDoesNothing) {
    drives.types = {{'C', 3}};
    toollib::KesparCmd k;
    k.MediaEject(5);
    // Without a drive the device is not even opened.
    EXPECT_TRUE(kernel.calls.empty());
}

// ---- AddCurDrive

TEST(AddCurDrive, PutsTheProgramsDriveInFront) {
    testing_support::FakeProgramFile programFile(u"C:\\Program Files\\Sora\\soravintheque");
    toollib::KesparCmd k;
    EXPECT_EQ(k.AddCurDrive(u"data\\a.txt"), u"C:\\data\\a.txt");
    // A path that already starts with a backslash does not get a second one, and empty text gives
    // the root of the drive.
    EXPECT_EQ(k.AddCurDrive(u"\\data\\a.txt"), u"C:\\data\\a.txt");
    EXPECT_EQ(k.AddCurDrive(u""), u"C:\\");
    programFile.SetWindowsPath(u"");
    EXPECT_EQ(k.AddCurDrive(u"x"), u"Z:\\x"); // the real program lives under Z:
}

// ---- ExitWindows

struct ExitCase {
    const char* name;
    int32_t answer;
    bool refused;
};

class ExitWindowsTest : public testing::TestWithParam<ExitCase> {};

TEST_P(ExitWindowsTest, OnlyOneCountsAsSuccess) {
    RecordingSession session;
    RecordingBoxes boxes;
    // The answer is what the double returns to the request to leave Windows.
    session.answer = GetParam().answer;
    toollib::KesparCmd k;
    k.ExitWindows(5); // shut down, forced
    ASSERT_EQ(session.requests.size(), 1u);
    // The mode arrives unchanged and the second argument is 0.
    EXPECT_EQ(session.requests[0], (std::pair<uint32_t, uint32_t>{5, 0}));
    // Every answer other than 1 must bring up the message box. The rows with 2 and -1 would fail
    // if the code merely tested for a value that is not zero.
    if (GetParam().refused) {
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].prompt, u"ｼｽﾃﾑｴﾗｰが発生しました。");
        EXPECT_EQ(boxes.calls[0].title, u"ExitWindows");
        EXPECT_EQ(boxes.calls[0].buttons, ui::vbOKOnly + ui::vbCritical);
    } else {
        EXPECT_TRUE(boxes.calls.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ExitWindowsTest,
                         testing::Values(ExitCase{"Accepted", 1, false},
                                         ExitCase{"Refused", 0, true},
                                         ExitCase{"OtherNonZero", 2, true},
                                         ExitCase{"MinusOne", -1, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ExitWindows, PassesTheModeUnchanged) {
    RecordingSession session;
    toollib::KesparCmd k;
    for (int32_t mode : {0, 1, 2, 4, 8, 12}) {
        k.ExitWindows(mode);
    }
    ASSERT_EQ(session.requests.size(), 6u);
    EXPECT_EQ(session.requests[0].first, 0u);
    EXPECT_EQ(session.requests[5].first, 12u);
}

// ---- WaitShell against the double

TEST(WaitShell, BatchFileRunsThroughTheCommandInterpreter) {
    TempDrive drive;
    // The files must exist because WaitShell starts nothing for a missing one. Their content does
    // not matter here, as the double only records the start.
    drive.Put("setup.bat", "exit 0\n");
    drive.Put("tool.exe", "");
    RecordingKernel kernel;
    toollib::KesparCmd k;
    EXPECT_TRUE(k.WaitShell(u"C:\\setup.bat", 0));
    EXPECT_TRUE(k.WaitShell(u"C:\\tool.exe", 3));
    ASSERT_EQ(kernel.started.size(), 2u);
    // Only the batch file gets the interpreter in front of it. The second argument of WaitShell is
    // passed on unchanged in both cases, 0 and 3.
    EXPECT_EQ(kernel.started[0].first, u"Command.Com /C C:\\setup.bat");
    EXPECT_EQ(kernel.started[0].second, 0);
    EXPECT_EQ(kernel.started[1].first, u"C:\\tool.exe");
    EXPECT_EQ(kernel.started[1].second, 3);
    ASSERT_EQ(kernel.opened.size(), 2u);
    // The id returned by the start is used to open the process, and the handle from that is first
    // waited on and then closed.
    EXPECT_EQ(kernel.opened[0], (std::vector<uint32_t>{0x00100000, 1, kernel.processId}));
    ASSERT_EQ(kernel.waits.size(), 2u);
    EXPECT_EQ(kernel.waits[0],
              (std::pair<platform::HANDLE, uint32_t>{kernel.processHandle, 0xFFFFFFFF}));
    EXPECT_EQ(kernel.closed[0], kernel.processHandle);
}

TEST(WaitShell, OnlyTheLastThreeCharactersDecide) {
    TempDrive drive;
    drive.Put("SETUP.Bat", "");
    drive.Put("notabat", "");
    drive.Put("x.bat.txt", "");
    RecordingKernel kernel;
    toollib::KesparCmd k;
    // Case is ignored and no dot is needed: "notabat" ends in the three letters and goes to the
    // interpreter, while "x.bat.txt" ends in others and is started directly.
    k.WaitShell(u"C:\\SETUP.Bat", 1);
    k.WaitShell(u"C:\\notabat", 1);
    k.WaitShell(u"C:\\x.bat.txt", 1);
    ASSERT_EQ(kernel.started.size(), 3u);
    EXPECT_EQ(kernel.started[0].first, u"Command.Com /C C:\\SETUP.Bat");
    EXPECT_EQ(kernel.started[1].first, u"Command.Com /C C:\\notabat");
    EXPECT_EQ(kernel.started[2].first, u"C:\\x.bat.txt");
}

TEST(WaitShell, ResultRules) {
    TempDrive drive;
    drive.Put("run.bat", "");
    toollib::KesparCmd k;
    {
        RecordingKernel kernel;
        // Each block has its own double, so the recorded calls start empty and the values changed
        // by one block do not reach the next. A process id of 0 ends the work after the start.
        kernel.processId = 0;
        EXPECT_FALSE(k.WaitShell(u"C:\\run.bat", 1));
        EXPECT_EQ(kernel.calls, std::vector<std::string>{"Shell"});
    }
    {
        RecordingKernel kernel;
        // Without a process handle there is nothing to wait for or to close, so neither call may
        // follow.
        kernel.processHandle = 0;
        EXPECT_FALSE(k.WaitShell(u"C:\\run.bat", 1));
        EXPECT_EQ(kernel.calls, (std::vector<std::string>{"Shell", "OpenProcess"}));
    }
    {
        RecordingKernel kernel;
        kernel.closeResult = 2; // only exactly 1 is success
        EXPECT_FALSE(k.WaitShell(u"C:\\run.bat", 1));
        EXPECT_EQ(kernel.calls.back(), "CloseHandle");
    }
    {
        RecordingKernel kernel;
        // The missing file is noticed before the start, which is why not even the first call is
        // recorded.
        EXPECT_FALSE(k.WaitShell(u"C:\\missing.bat", 1));
        EXPECT_TRUE(kernel.calls.empty()); // nothing started
    }
}

// ---- WaitShell for real

TEST(WaitShellReal, WaitsForABatchFileToEnd) {
    TempDrive drive;
    const std::string marker = drive.NativeOf("done.txt");
    // The pause delays the marker, so a WaitShell that returned at once would find no file. The
    // blank in the batch file's name also shows that the path arrives as one piece.
    drive.Put("my setup.bat", "sleep 0.3\necho done > '" + marker + "'\n");
    toollib::KesparCmd k;
    EXPECT_TRUE(k.WaitShell(u"C:\\my setup.bat", 1));
    EXPECT_EQ(drive.Get("done.txt"), "done\n"); // written before WaitShell returned
}

TEST(WaitShellReal, RunsAProgramByItsNameAlone) {
    TempDrive drive;
    const std::string marker = drive.NativeOf("ran");
    // The program ends with 3 and WaitShell still gives true: the result tells that it ran and was
    // waited for, not how it ended.
    drive.Put("tool", "#!/bin/sh\ntouch '" + marker + "'\nexit 3\n");
    chmod(drive.NativeOf("tool").c_str(), 0755);
    toollib::KesparCmd k;
    EXPECT_TRUE(k.WaitShell(u"C:\\tool", 0));
    EXPECT_TRUE(drive.Exists("ran"));
}

TEST(WaitShellReal, NoShellParsesTheFileName) {
    TempDrive drive;
    // A name that a shell would take as two commands.
    drive.Put("x;touch pwned.bat", "true\n");
    toollib::KesparCmd k;
    const std::string cwd = std::filesystem::current_path().string();
    // The name is relative, so it is looked up in the current folder. A stray touch would create
    // its file there too, where the checks below look for it.
    std::filesystem::current_path(drive.Native());
    const bool ran = k.WaitShell(u"x;touch pwned.bat", 1);
    // Restored before the checks, so that a failing one cannot leave the other tests in the
    // drive's folder.
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(drive.Exists("pwned.bat"));
    EXPECT_FALSE(drive.Exists("pwned"));
}

TEST(WaitShellReal, MissingFileIsFalseAtOnce) {
    TempDrive drive;
    toollib::KesparCmd k;
    // No double is in place here, so the real system gives the false; an empty name is treated
    // like a missing file.
    EXPECT_FALSE(k.WaitShell(u"C:\\nothing.bat", 1));
    EXPECT_FALSE(k.WaitShell(u"", 1));
}

TEST(WaitShellReal, AFileThatCannotStartRaises) {
    TempDrive drive;
    drive.Put("plain", "not a program"); // readable, not executable
    toollib::KesparCmd k;
    // The file exists and so passes the check that turns a missing file into false. The failure to
    // start it is raised as an error instead, and callers have to expect both.
    EXPECT_THROW(k.WaitShell(u"C:\\plain", 1), core::RuntimeError);
}

} // namespace
