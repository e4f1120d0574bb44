// Kernel objects under their classic calls: the DOS services device that ejects a removable
// medium, starting a program and waiting for it, and the handles of both. Handles are numbers
// handed out by the service; CloseHandle gives any of them back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/text.h"
#include "platform/handles.h"

namespace platform {

struct SECURITY_ATTRIBUTES {
    uint32_t nLength = 0;
    void* lpSecurityDescriptor = nullptr;
    int32_t bInheritHandle = 0;
};

struct OVERLAPPED {
    uintptr_t Internal = 0;
    uintptr_t InternalHigh = 0;
    uint32_t Offset = 0;
    uint32_t OffsetHigh = 0;
    HANDLE hEvent = 0;
};

// The register block of a DOS service request, seven 32-bit fields in the system's order.
struct DIOC_REGISTERS {
    uint32_t reg_EBX = 0;
    uint32_t reg_EDX = 0;
    uint32_t reg_ECX = 0;
    uint32_t reg_EAX = 0;
    uint32_t reg_EDI = 0;
    uint32_t reg_ESI = 0;
    uint32_t reg_Flags = 0;
};
static_assert(sizeof(DIOC_REGISTERS) == 28);

inline constexpr uint32_t VWIN32_DIOC_DOS_IOCTL = 1;
inline constexpr uint32_t SYNCHRONIZE = 0x00100000;
inline constexpr uint32_t INFINITE = 0xFFFFFFFF;
inline constexpr uint32_t WAIT_OBJECT_0 = 0;
inline constexpr uint32_t WAIT_TIMEOUT = 0x102;
inline constexpr uint32_t WAIT_FAILED = 0xFFFFFFFF;

// Window show states of a started program.
inline constexpr int16_t vbHide = 0;
inline constexpr int16_t vbNormalFocus = 1;
inline constexpr int16_t vbMinimizedFocus = 2;
inline constexpr int16_t vbMaximizedFocus = 3;
inline constexpr int16_t vbNormalNoFocus = 4;
inline constexpr int16_t vbMinimizedNoFocus = 6;

class KernelService {
public:
    KernelService() = default;
    KernelService(const KernelService&) = delete;
    KernelService& operator=(const KernelService&) = delete;
    virtual ~KernelService() = default;
    // Opens a device by its name in code page 932 ("\\.\vwin32"); INVALID_HANDLE_VALUE if none.
    virtual HANDLE CreateFileA(const std::string& lpFileName, uint32_t dwDesiredAccess,
                               uint32_t dwShareMode, SECURITY_ATTRIBUTES* lpSecurityAttributes,
                               uint32_t dwCreationDisposition, uint32_t dwFlagsAndAttributes,
                               HANDLE hTemplateFile) = 0;
    // Sends a control request to an opened device; non-zero when the device carried it out.
    virtual int32_t DeviceIoControl(HANDLE hDevice, uint32_t dwIoControlCode, void* lpInBuffer,
                                    uint32_t nInBufferSize, void* lpOutBuffer,
                                    uint32_t nOutBufferSize, uint32_t* lpBytesReturned,
                                    OVERLAPPED* lpOverlapped) = 0;
    // Gives a handle back; 1 on success, 0 for a handle that is not open.
    virtual int32_t CloseHandle(HANDLE hObject) = 0;
    // Starts the command line with a window show state and returns the process identifier;
    // a command line that cannot be started raises core::RuntimeError.
    virtual uint32_t Shell(const core::Text& commandLine, int16_t windowStyle) = 0;
    // A handle on a running (or ended, not yet waited for) process, or 0.
    virtual HANDLE OpenProcess(uint32_t dwDesiredAccess, int32_t bInheritHandle,
                               uint32_t dwProcessId) = 0;
    // Waits until the process ends or the time (INFINITE: none) runs out.
    virtual uint32_t WaitForSingleObject(HANDLE hHandle, uint32_t dwMilliseconds) = 0;
};

// The Linux realisation: the eject request goes to the block device behind the drive's
// mount, programs start with posix_spawn (no shell parses the name), processes are waited
// for with waitpid.
std::unique_ptr<KernelService> MakeLinuxKernelService();

// The service the library calls: the Linux one unless a test installed another (not owned);
// nullptr restores it.
KernelService& CurrentKernelService();
void SetKernelService(KernelService* service);

} // namespace platform
