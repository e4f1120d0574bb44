/*
 * Carries out a few Win32-style kernel calls on Linux: ejecting a drive's medium through a DOS
 * device handle, starting a program, and waiting for a process to end. Handles are keys into one
 * table of objects, and DeviceIoControl and WaitForSingleObject check the object's kind before
 * using it. Shell returns a process id, OpenProcess turns it into a handle, and
 * WaitForSingleObject polls that. They share the sets of running and reaped children, so a child's
 * end stays known after waitpid has collected it.
 */
#include "platform/kernel.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <scsi/sg.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "platform/files.h"
#include "platform/mounts_p.h"
#include "platform/paths.h"
#include "platform/posix_p.h"
#include "platform/service.h"

extern char** environ;

namespace platform {
namespace {

constexpr uint32_t kGenericBlockIoctl = 0x440D; // AX of the DOS block-device control call
constexpr uint32_t kEjectMedium = 0x0849;       // CX: category 08h (disk), minor code 49h
constexpr uint32_t kCarryFlag = 1;

// A SCSI command without data through the generic SCSI interface of the block device.
bool ScsiCommand(int fd, const unsigned char* cdb, unsigned char length) {
    unsigned char sense[32] = {};
    sg_io_hdr_t io{};
    io.interface_id = 'S';
    io.dxfer_direction = SG_DXFER_NONE;
    io.cmd_len = length;
    io.cmdp = const_cast<unsigned char*>(cdb);
    io.mx_sb_len = sizeof sense;
    io.sbp = sense;
    io.timeout = 10000;
    // A successful ioctl only means that the request was carried out; the device, host adapter and
    // driver each report their own failure in a status field, so all three must be 0 too.
    return ioctl(fd, SG_IO, &io) == 0 && io.status == 0 && io.host_status == 0 &&
           io.driver_status == 0;
}

// Asks the device behind the drive's mount to give up its medium. Nothing is unmounted: a
// device that refuses (busy, locked, no medium) simply keeps it.
bool EjectDrive(uint32_t driveNumber) {
    if (driveNumber < 1 || driveNumber > 26) {
        return false;
    }
    // Drive numbers count from 1, so 3 gives u'A' + 3 - 1, the letter C.
    const std::string folder = DriveFolder(static_cast<char16_t>(u'A' + driveNumber - 1));
    mounts::Mount m;
    if (folder.empty() || !mounts::MountOf(folder, m)) {
        return false;
    }
    const std::string sys = mounts::DiskFolder(mounts::BlockDeviceFolder(m));
    if (sys.empty()) {
        return false;
    }
    const std::string name = posix::BaseName(sys);
    // O_NONBLOCK lets an optical drive be opened even when it holds no readable medium.
    const posix::Fd device(open(("/dev/" + name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!device.Valid()) {
        return false;
    }
    const int fd = device.Get();
    bool ok;
    // rfind with position 0 tests for the prefix alone, so "sr0" matches. The file system type
    // catches optical media under other device names.
    if (name.rfind("sr", 0) == 0 || m.fsType == "iso9660" || m.fsType == "udf") {
        ok = ioctl(fd, CDROMEJECT, 0) == 0;
    } else {
        // PREVENT ALLOW MEDIUM REMOVAL (allow), then START STOP UNIT with the eject bit.
        const unsigned char allow[6] = {0x1E, 0, 0, 0, 0, 0};
        const unsigned char eject[6] = {0x1B, 0, 0, 0, 0x02, 0};
        // The answer to the allow command is ignored; the eject command alone decides the result.
        ScsiCommand(fd, allow, sizeof allow);
        ok = ScsiCommand(fd, eject, sizeof eject);
    }
    return ok;
}

// Folds ASCII letters only, so the comparison doesn't depend on the locale; other characters must
// match exactly.
bool StartsWithNoCase(core::TextView text, core::TextView prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t a = text[i];
        char16_t b = prefix[i];
        if (a >= u'a' && a <= u'z') {
            a = static_cast<char16_t>(a - 32);
        }
        if (b >= u'a' && b <= u'z') {
            b = static_cast<char16_t>(b - 32);
        }
        if (a != b) {
            return false;
        }
    }
    return true;
}

class LinuxKernelService final : public KernelService {
public:
    HANDLE CreateFileA(const std::string& lpFileName, uint32_t, uint32_t, SECURITY_ATTRIBUTES*,
                       uint32_t, uint32_t, HANDLE) override {
        // Only the DOS services device is known; plain files go through files.h.
        std::string upper = lpFileName;
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 32);
            }
        }
        if (upper != "\\\\.\\VWIN32") {
            return INVALID_HANDLE_VALUE;
        }
        return Add(Object{Kind::DosDevice, 0});
    }

    int32_t DeviceIoControl(HANDLE hDevice, uint32_t dwIoControlCode, void* lpInBuffer,
                            uint32_t nInBufferSize, void* lpOutBuffer, uint32_t nOutBufferSize,
                            uint32_t* lpBytesReturned, OVERLAPPED*) override {
        const auto it = objects_.find(hDevice);
        if (it == objects_.end() || it->second.kind != Kind::DosDevice ||
            dwIoControlCode != VWIN32_DIOC_DOS_IOCTL || lpInBuffer == nullptr ||
            nInBufferSize < sizeof(DIOC_REGISTERS)) {
            return 0;
        }
        // Works on a copy, so the caller may pass the same buffer for input and output.
        DIOC_REGISTERS regs = *static_cast<const DIOC_REGISTERS*>(lpInBuffer);
        const bool known = (regs.reg_EAX & 0xFFFF) == kGenericBlockIoctl &&
                           (regs.reg_ECX & 0xFFFF) == kEjectMedium;
        // The drive number is the low byte of EBX: EAX 0x440D, ECX 0x0849 and EBX 3 eject drive C.
        // An unknown request skips the eject and is reported as failed through the carry flag.
        const bool done = known && EjectDrive(regs.reg_EBX & 0xFF);
        // As the DOS call does, the carry flag tells a failed request.
        regs.reg_Flags = done ? (regs.reg_Flags & ~kCarryFlag) : (regs.reg_Flags | kCarryFlag);
        if (lpOutBuffer != nullptr && nOutBufferSize >= sizeof(DIOC_REGISTERS)) {
            *static_cast<DIOC_REGISTERS*>(lpOutBuffer) = regs;
            if (lpBytesReturned != nullptr) {
                *lpBytesReturned = sizeof(DIOC_REGISTERS);
            }
        }
        // The call itself succeeded even if the eject did not; callers must look at the carry flag
        // in the output registers.
        return 1;
    }

    // Forgets the handle only: a process behind it runs on, and its entry in the child sets stays
    // for other handles.
    int32_t CloseHandle(HANDLE hObject) override { return objects_.erase(hObject) == 1 ? 1 : 0; }

    uint32_t Shell(const core::Text& commandLine, int16_t) override {
        // Linux desktops offer no way to hand a show state to an arbitrary program; no window
        // is ever asked for, so a hidden start is what every start is.
        static const core::Text batchPrefix = u"Command.Com /C ";
        std::vector<std::string> args;
        core::TextView file = commandLine;
        if (StartsWithNoCase(commandLine, batchPrefix)) {
            // For "Command.Com /C run.bat" this leaves "run.bat", and the arguments become /bin/sh
            // and ./run.bat.
            file = core::TextView(commandLine).substr(batchPrefix.size());
            args.emplace_back("/bin/sh");
        }
        std::string native;
        if (file.empty() || !ToNative(file, native)) {
            throw core::RuntimeError(core::kFileNotFound, commandLine);
        }
        // The name is one argument as it stands: no shell splits or expands it.
        // A relative name is taken from the current folder, never searched for along PATH nor
        // read as an option.
        if (native.front() != '/') {
            native.insert(0, "./");
        }
        args.push_back(native);
        // The pointers are taken only once args is complete, since a later push_back could move
        // the strings and leave them dangling. posix_spawn needs the closing null pointer.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);

        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // Blocked and ignored signals are inherited across exec, so the child gets an empty mask
        // and the default handling of SIGPIPE and SIGCHLD, whatever this process has set.
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        // posix_spawn returns the error number instead of setting errno.
        const int err = posix_spawn(&pid, argv[0], nullptr, &attr, argv.data(), environ);
        posix_spawnattr_destroy(&attr);
        if (err != 0) {
            throw core::RuntimeError(err == ENOENT ? core::kFileNotFound : ErrorNumberFor(err),
                                     commandLine);
        }
        children_.insert(pid);
        // The system may reuse the id of a child reaped earlier; a stale entry would make the new
        // process look ended.
        reaped_.erase(pid);
        return static_cast<uint32_t>(pid);
    }

    HANDLE OpenProcess(uint32_t, int32_t, uint32_t dwProcessId) override {
        const pid_t pid = static_cast<pid_t>(dwProcessId);
        // kill treats 0 and negative ids as process groups, so they are turned away first.
        if (pid <= 0) {
            return 0;
        }
        // Signal 0 only tests for existence, and EPERM means that the process exists but belongs
        // to someone else. A child already reaped gets no handle unless its id is in use again.
        if (children_.count(pid) == 0 && kill(pid, 0) != 0 && errno != EPERM) {
            return 0;
        }
        return Add(Object{Kind::Process, pid});
    }

    uint32_t WaitForSingleObject(HANDLE hHandle, uint32_t dwMilliseconds) override {
        const auto it = objects_.find(hHandle);
        if (it == objects_.end() || it->second.kind != Kind::Process) {
            return WAIT_FAILED;
        }
        const pid_t pid = it->second.pid;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
        for (;;) {
            // The end is tested before the deadline, so a wait of 0 milliseconds still checks
            // once. INFINITE blocks in waitpid for a child; any other process is polled every 10
            // milliseconds.
            if (Ended(pid, dwMilliseconds == INFINITE)) {
                return WAIT_OBJECT_0;
            }
            if (dwMilliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) {
                return WAIT_TIMEOUT;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    enum class Kind { DosDevice, Process };
    struct Object {
        Kind kind;
        pid_t pid;
    };

    HANDLE Add(const Object& object) {
        // The first handle is 0x104 and values are not reused after closing, so a closed handle
        // doesn't come to name a newer object.
        next_ += 4;
        objects_.emplace(next_, object);
        return next_;
    }

    // True once the process has ended; a child of ours is reaped on the way.
    bool Ended(pid_t pid, bool block) {
        if (children_.count(pid) != 0) {
            int status = 0;
            pid_t r;
            do {
                r = waitpid(pid, &status, block ? 0 : WNOHANG);
            } while (r < 0 && errno == EINTR);
            // With WNOHANG, waitpid returns 0 while the child still runs. ECHILD means there is no
            // such child left to wait for, which counts as ended.
            if (r == pid || (r < 0 && errno == ECHILD)) {
                children_.erase(pid);
                reaped_.insert(pid);
                return true;
            }
            return false;
        }
        // Asked before kill, because a reaped id may by now belong to an unrelated process.
        if (reaped_.count(pid) != 0) {
            return true;
        }
        return kill(pid, 0) != 0 && errno == ESRCH;
    }

    std::map<HANDLE, Object> objects_;
    std::set<pid_t> children_;
    std::set<pid_t> reaped_;
    HANDLE next_ = 0x100;
};

} // namespace

std::unique_ptr<KernelService> MakeLinuxKernelService() {
    return std::make_unique<LinuxKernelService>();
}

KernelService& CurrentKernelService() {
    return ServiceSeam<KernelService, MakeLinuxKernelService>::Current();
}

void SetKernelService(KernelService* service) {
    ServiceSeam<KernelService, MakeLinuxKernelService>::Set(service);
}

} // namespace platform
