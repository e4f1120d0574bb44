// The shell's file operation under its classic call: copying, moving and deleting files and
// folders, with wildcards, the shell's progress dialog and its questions, and the trash.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/handles.h"

namespace platform {

inline constexpr uint32_t FO_MOVE = 1;
inline constexpr uint32_t FO_COPY = 2;
inline constexpr uint32_t FO_DELETE = 3;

inline constexpr uint16_t FOF_SILENT = 0x0004;
inline constexpr uint16_t FOF_NOCONFIRMATION = 0x0010;
inline constexpr uint16_t FOF_ALLOWUNDO = 0x0040;
inline constexpr uint16_t FOF_FILESONLY = 0x0080;

// Results other than 0 (success).
inline constexpr int32_t DE_FILENOTFOUND = 0x02;
inline constexpr int32_t DE_ACCESSDENIED = 0x05;
inline constexpr int32_t DE_DISKFULL = 0x70;
inline constexpr int32_t DE_SAMEFILE = 0x71;
inline constexpr int32_t DE_DESTSUBTREE = 0x76;
inline constexpr int32_t DE_INVALIDFILES = 0x7C;
inline constexpr int32_t DE_FILEDESTISFLD = 0x80;
inline constexpr int32_t DE_ERROR = 0x402;

// The operation record. A name list is paths in code page 932, each ended by a NUL, the
// list ended by a second NUL.
struct SHFILEOPSTRUCTA {
    HWND hwnd = 0;
    uint32_t wFunc = 0;
    const char* pFrom = nullptr;
    const char* pTo = nullptr;
    uint16_t fFlags = 0;
    int32_t fAnyOperationsAborted = 0;
    void* hNameMappings = nullptr;
    const char* lpszProgressTitle = nullptr;
};

class ShellFileService {
public:
    ShellFileService() = default;
    ShellFileService(const ShellFileService&) = delete;
    ShellFileService& operator=(const ShellFileService&) = delete;
    virtual ~ShellFileService() = default;
    // Carries out the operation modally; 0 on success, and fAnyOperationsAborted set when the
    // user cancelled a dialog.
    virtual int32_t SHFileOperationA(SHFILEOPSTRUCTA* lpFileOp) = 0;
};

// The Linux realisation on Qt Widgets: QProgressDialog, message-box questions, the
// freedesktop trash (QFile::moveToTrash). A move deletes a source only after its copy is
// complete and on disk.
std::unique_ptr<ShellFileService> MakeLinuxShellFileService();

// The service the library calls: the Linux one unless a test installed another (not owned);
// nullptr restores it.
ShellFileService& CurrentShellFileService();
void SetShellFileService(ShellFileService* service);

} // namespace platform
