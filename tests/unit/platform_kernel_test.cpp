// The Linux kernel-object realisation: programs started without a shell, process handles and
// waits, and the DOS services device, which never ejects anything here (the drives it is
// asked about are unmapped or have no block device).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/errors.h"
#include "platform/kernel.h"
#include "platform/paths.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::TempDrive;

// gtest builds a new fixture object for each test, so each one has its own service and no handle
// is carried over from another test.
class KernelTest : public testing::Test {
protected:
    std::unique_ptr<platform::KernelService> kernel = platform::MakeLinuxKernelService();
};

TEST_F(KernelTest, StartsWaitsAndClosesAProcess) {
    TempDrive drive;
    drive.Put("quick", "#!/bin/sh\nexit 0\n");
    // The mode is set by hand before Shell runs the file; plain.txt further down gets no such call
    // and is refused.
    chmod(drive.NativeOf("quick").c_str(), 0755);
    const uint32_t pid = kernel->Shell(u"C:\\quick", platform::vbHide);
    ASSERT_NE(pid, 0u);
    const platform::HANDLE h = kernel->OpenProcess(platform::SYNCHRONIZE, 1, pid);
    ASSERT_NE(h, 0);
    EXPECT_EQ(kernel->WaitForSingleObject(h, platform::INFINITE), platform::WAIT_OBJECT_0);
    EXPECT_EQ(kernel->WaitForSingleObject(h, 0), platform::WAIT_OBJECT_0); // still ended
    EXPECT_EQ(kernel->CloseHandle(h), 1);
    // The first close ends the handle's life, so a second one returns 0 and a wait gives
    // WAIT_FAILED instead of the ended state seen just before.
    EXPECT_EQ(kernel->CloseHandle(h), 0);
    EXPECT_EQ(kernel->WaitForSingleObject(h, 0), platform::WAIT_FAILED);
}

TEST_F(KernelTest, WaitWithATimeOutReturnsWhileTheProgramRuns) {
    TempDrive drive;
    const std::string go = drive.NativeOf("go");
    // Runs until the test creates the file "go", so no timing decides the outcome.
    drive.Put("wait.bat", "while [ ! -e '" + go + "' ]; do sleep 0.02; done\n");
    // The batch file has neither a #! line nor a chmod; it runs because of the Command.Com /C
    // prefix.
    const uint32_t pid = kernel->Shell(u"Command.Com /C C:\\wait.bat", platform::vbNormalFocus);
    const platform::HANDLE h = kernel->OpenProcess(platform::SYNCHRONIZE, 1, pid);
    EXPECT_EQ(kernel->WaitForSingleObject(h, 20), platform::WAIT_TIMEOUT);
    // Ends the script's loop. Without this file the INFINITE wait that follows would never return.
    drive.Put("go", "");
    EXPECT_EQ(kernel->WaitForSingleObject(h, platform::INFINITE), platform::WAIT_OBJECT_0);
    kernel->CloseHandle(h);
}

TEST_F(KernelTest, BatchPrefixIsRecognisedInAnyCase) {
    TempDrive drive;
    drive.Put("a b.bat", "touch '" + drive.NativeOf("ran") + "'\n");
    // The path holds a blank and has no quotes, so what follows /c must be taken as one path, not
    // cut at the blank.
    const uint32_t pid = kernel->Shell(u"COMMAND.COM /c C:\\a b.bat", 1);
    const platform::HANDLE h = kernel->OpenProcess(platform::SYNCHRONIZE, 1, pid);
    // The script has to be over before the check for "ran", or the check could come before the
    // touch.
    kernel->WaitForSingleObject(h, platform::INFINITE);
    kernel->CloseHandle(h);
    EXPECT_TRUE(drive.Exists("ran"));
}

TEST_F(KernelTest, ProgramsThatCannotStartRaise) {
    TempDrive drive;
    drive.Put("plain.txt", "text");
    EXPECT_THROW(kernel->Shell(u"C:\\missing", 1), core::RuntimeError);
    EXPECT_THROW(kernel->Shell(u"C:\\plain.txt", 1), core::RuntimeError);
    EXPECT_THROW(kernel->Shell(u"", 1), core::RuntimeError);
    // Q has no folder behind it, so the path cannot be turned into a native one.
    EXPECT_THROW(kernel->Shell(u"Q:\\tool", 1), core::RuntimeError);
}

TEST_F(KernelTest, NoHandleForProcessesThatDoNotExist) {
    EXPECT_EQ(kernel->OpenProcess(platform::SYNCHRONIZE, 1, 0), 0);
    // 0x7FFFFFF0 is 2147483632, far above 4194304, the highest limit Linux allows for process ids,
    // so no running process can have it.
    EXPECT_EQ(kernel->OpenProcess(platform::SYNCHRONIZE, 1, 0x7FFFFFF0), 0);
}

TEST_F(KernelTest, DosDeviceTakesTheEjectRequestAndReportsByTheCarryFlag) {
    platform::MapDrive(u'Q', "");
    const platform::HANDLE h = kernel->CreateFileA("\\\\.\\vwin32", 0, 0, nullptr, 0, 0, 0);
    ASSERT_NE(h, platform::INVALID_HANDLE_VALUE);
    platform::DIOC_REGISTERS regs;
    // Drives count from A as 1: 'Q' is 81, and 81 - 64 gives 17.
    regs.reg_EBX = 'Q' - 64;
    regs.reg_ECX = 0x0849;
    regs.reg_EAX = 0x440D;
    uint32_t bytes = 0;
    // The return value says only that the device took the request. How the drive fared comes back
    // in the registers, which serve as input and output at once, so the carry bit has to be read
    // separately.
    EXPECT_EQ(kernel->DeviceIoControl(h, 1, &regs, 28, &regs, 28, &bytes, nullptr), 1);
    EXPECT_EQ(bytes, 28u);
    EXPECT_EQ(regs.reg_Flags & 1u, 1u); // no such drive: carry set
    EXPECT_EQ(kernel->DeviceIoControl(h, 2, &regs, 28, &regs, 28, &bytes, nullptr), 0);
    EXPECT_EQ(kernel->CloseHandle(h), 1);
    // Control code 1 was accepted above, so this 0 comes from the closed handle.
    EXPECT_EQ(kernel->DeviceIoControl(h, 1, &regs, 28, &regs, 28, &bytes, nullptr), 0);
    EXPECT_EQ(kernel->CreateFileA("\\\\.\\other", 0, 0, nullptr, 0, 0, 0),
              platform::INVALID_HANDLE_VALUE);
}

} // namespace
