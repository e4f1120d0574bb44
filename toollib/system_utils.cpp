/*
 * Finds drives, probes and measures them, ejects media, builds paths on the program's drive, ends
 * the session and runs other programs. System calls go through the platform's current service
 * objects, and helpers such as AddDirSep, ExistKill and Delay are reached through the KesparCmd
 * that SelfOf returns. Apart from one random generator the routines keep no state between calls.
 * GetDrive, GetWindowsSysDir and GetDiskSpace answer failure with an empty text, DriveCheck with
 * an error number and WaitShell with false, while ExitWindows shows a message.
 */
#include "toollib/system_utils.h"

#include <random>

#include "core/cp932.h"
#include "core/errors.h"
#include "platform/drives.h"
#include "platform/kernel.h"
#include "platform/paths.h"
#include "platform/session.h"
#include "toollib/kespar_cmd.h"
#include "ui/services.h"

namespace toollib {
namespace {

Text LetterText(char16_t letter, const char16_t* tail) {
    return Text(1, letter) + tail;
}

// Eight hexadecimal digits that no earlier probe of this process used.
Text FreshDigits() {
    // Seeded once per process and then advanced by each call, so the repeated attempts in
    // DriveCheck draw new digits instead of the same ones.
    static std::mt19937 random{std::random_device{}()};
    static const char16_t digits[] = u"0123456789ABCDEF";
    uint32_t n = static_cast<uint32_t>(random());
    Text out;
    for (int i = 0; i < 8; ++i) {
        // The lowest four bits come out first, so each digit goes in front of the earlier ones:
        // 0x1A2B gives 00001A2B, with leading zeros kept.
        out.insert(out.begin(), digits[n & 0xF]);
        n >>= 4;
    }
    return out;
}

} // namespace

Text SystemRoutines::GetDrive(const int32_t& DriveType) {
    // Types 1 and 2 both look for system type 2, the removable drives; they differ only in which
    // match is returned.
    const int32_t wanted = DriveType == 1 ? 2 : DriveType;
    int removable = 0;
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const uint32_t type = platform::CurrentDriveService().GetDriveTypeA(
            core::cp932::Encode(LetterText(letter, u":")));
        // Compared in 64 bits, because a negative DriveType turned into an unsigned 32-bit number
        // could equal a large type code.
        if (static_cast<int64_t>(type) != wanted) {
            continue;
        }
        // The counter moves only when DriveType is 2. With A: and B: removable, type 1 returns at
        // A: while type 2 counts A: as 1, goes on and returns B:\.
        if (DriveType != 2 || ++removable == 2) {
            return LetterText(letter, u":\\");
        }
    }
    return Text();
}

int16_t SystemRoutines::DriveCheck(const Text& Drive) {
    // Every failure is trapped and reported by the result. The probe has a name of its own,
    // created only when it does not exist yet, so a file already there is never replaced or
    // removed.
    try {
        KesparCmd& k = SelfOf(this);
        const Text folder = k.AddDirSep(Drive);
        Text probe;
        int error = 0;
        // Only a name clash leads to another attempt; success or any other error leaves the loop
        // at once with its number in error. The limit of 100 keeps the loop from running forever.
        for (int attempt = 0; attempt < 100; ++attempt) {
            probe = folder + u"Check" + FreshDigits() + u".Txt";
            bool clash = false;
            error = platform::CreateNewFile(probe, clash);
            if (!clash) {
                break;
            }
        }
        if (error == 0) {
            try {
                k.ExistKill(probe);
            } catch (...) {
                // A probe that cannot be removed does not change the result.
            }
        }
        return static_cast<int16_t>(error);
    } catch (const core::RuntimeError& e) {
        return static_cast<int16_t>(e.Number());
    } catch (...) {
        return core::kDeviceIo;
    }
}

Text SystemRoutines::GetWindowsSysDir() {
    // The buffer starts full of NULs and is decoded whole, so StripTerminator finds the end of the
    // path at the first NUL before the backslash is added.
    std::string buffer(255, '\0');
    const uint32_t n = platform::CurrentDriveService().GetSystemDirectoryA(buffer.data(), 255);
    if (n == 0) {
        return Text();
    }
    KesparCmd& k = SelfOf(this);
    return k.AddDirSep(k.StripTerminator(core::cp932::Decode(buffer)));
}

Text SystemRoutines::GetDiskSpace(const int32_t& GetMode, const Text& Drive) {
    uint32_t sectorsPerCluster = 0;
    uint32_t bytesPerSector = 0;
    uint64_t freeClusters = 0;
    uint64_t totalClusters = 0;
    const std::string root = core::cp932::Encode(SelfOf(this).AddDirSep(Drive));
    if (platform::CurrentDriveService().GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector,
                                                          &freeClusters, &totalClusters) == 0) {
        return Text();
    }
    // 64 bits hold every real disk exactly, where 32 would stop at 2 GiB.
    const uint64_t cluster = uint64_t{bytesPerSector} * sectorsPerCluster;
    // With 512 bytes per sector, 8 sectors per cluster and 1,000,000 free clusters this is 4096 *
    // 1,000,000 = 4,096,000,000 bytes.
    const uint64_t bytes = cluster * (GetMode == 1 ? totalClusters : freeClusters);
    return core::FromUtf8(std::to_string(bytes));
}

void SystemRoutines::MediaEject(const int32_t& DriveType) {
    KesparCmd& k = SelfOf(this);
    // Delay lets window events run, so the drive is looked up only after their handlers.
    // DelayCancel shortens this wait but does not stop the eject.
    k.Delay(1);
    const Text drive = k.GetDrive(DriveType);
    if (drive.empty()) {
        return; // no drive of that type: nothing to eject
    }
    platform::DIOC_REGISTERS regs;
    // Drive numbers count from 1 at A, whose code is 65: C, code 67, becomes 3.
    regs.reg_EBX = static_cast<uint32_t>(drive[0] - 64);
    regs.reg_EDX = 0;
    regs.reg_ECX = 0x0849;
    regs.reg_EAX = 0x440D;
    regs.reg_EDI = 0;
    regs.reg_ESI = 0;
    regs.reg_Flags = 0;
    platform::SECURITY_ATTRIBUTES security;
    platform::OVERLAPPED overlapped;
    uint32_t bytesReturned = 0;
    platform::KernelService& kernel = platform::CurrentKernelService();
    const platform::HANDLE device = kernel.CreateFileA("\\\\.\\vwin32", 0, 0, &security, 0, 0, 0);
    kernel.DeviceIoControl(device, platform::VWIN32_DIOC_DOS_IOCTL, &regs, sizeof regs, &regs,
                           sizeof regs, &bytesReturned, &overlapped);
    kernel.CloseHandle(device);
}

Text SystemRoutines::AddCurDrive(const Text& PathName) {
    // The first two characters of the program's folder are the drive letter and its colon.
    // PathName gets a backslash only when it does not begin with one, so an empty name gives the
    // root.
    const Text drive = platform::ProgramFolder().substr(0, 2);
    if (PathName.empty() || PathName[0] != u'\\') {
        return drive + u"\\" + PathName;
    }
    return drive + PathName;
}

void SystemRoutines::ExitWindows(const int32_t& Mode) {
    if (platform::CurrentSessionService().ExitWindowsEx(static_cast<uint32_t>(Mode), 0) != 1) {
        ui::MsgBox(u"ｼｽﾃﾑｴﾗｰが発生しました。", ui::vbOKOnly + ui::vbCritical, u"ExitWindows");
    }
}

bool SystemRoutines::WaitShell(const Text& FileName, int16_t Style) {
    if (!SelfOf(this).ExistFile(FileName)) {
        return false;
    }
    // Shorter names are taken whole, since size() - 3 would wrap round below zero. Only a to z are
    // raised to capitals, which is enough to compare with BAT.
    Text last = FileName.size() >= 3 ? FileName.substr(FileName.size() - 3) : FileName;
    for (char16_t& c : last) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - 32);
        }
    }
    // A batch file is no program of its own and needs the command interpreter: setup.bat is run as
    // Command.Com /C setup.bat.
    const Text commandLine = last == u"BAT" ? u"Command.Com /C " + FileName : FileName;
    platform::KernelService& kernel = platform::CurrentKernelService();
    const uint32_t id = kernel.Shell(commandLine, Style);
    if (id == 0) {
        return false;
    }
    // SYNCHRONIZE is the access right that waiting on a process handle requires.
    const platform::HANDLE process = kernel.OpenProcess(platform::SYNCHRONIZE, 1, id);
    if (process == 0) {
        return false;
    }
    // There is no time limit, and this routine pumps no window events while it waits, unlike
    // Delay.
    kernel.WaitForSingleObject(process, platform::INFINITE);
    return kernel.CloseHandle(process) == 1;
}

} // namespace toollib
