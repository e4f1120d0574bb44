// Recording doubles of the system services: each installs itself for its lifetime, records the
// values every call receives and answers what the test scripted. Nothing reaches the system.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "platform/drives.h"
#include "platform/file_dialogs.h"
#include "platform/kernel.h"
#include "platform/session.h"
#include "platform/shell_files.h"
#include "platform/window_manager.h"
#include "tests/support/ui_doubles.h"

namespace testing_support {

// Keep one instance alive at a time: the destructor passes nullptr and does not bring back a
// double installed earlier. The same holds for the other doubles here.
class RecordingDrives final : public platform::DriveService {
public:
    RecordingDrives() { platform::SetDriveService(this); }
    ~RecordingDrives() override { platform::SetDriveService(nullptr); }

    std::map<char, uint32_t> types; // letter -> type; others answer 1
    std::vector<std::string> typeQueries;
    // Returned as it stands and not derived from the figures below, so a test of a failing call
    // sets it to 0 itself.
    int32_t freeSpaceResult = 1;
    uint32_t sectorsPerCluster = 0, bytesPerSector = 0;
    uint64_t freeClusters = 0, totalClusters = 0;
    std::vector<std::string> freeSpaceRoots;
    std::string systemDirectory; // code page 932 bytes
    uint32_t systemDirectoryResult = 0;
    std::vector<uint32_t> systemDirectorySizes;

    uint32_t GetDriveTypeA(const std::string& root) override {
        typeQueries.push_back(root);
        // Only the first character counts and its case matters: "C:\" finds an entry for 'C' but
        // not one for 'c'. An empty root is looked up as '\0', which keeps root[0] from standing
        // for a drive.
        const auto it = types.find(root.empty() ? '\0' : root[0]);
        return it == types.end() ? platform::DRIVE_NO_ROOT_DIR : it->second;
    }
    int32_t GetDiskFreeSpaceA(const std::string& root, uint32_t* spc, uint32_t* bps,
                              uint64_t* freeC, uint64_t* totalC) override {
        // The four figures are written even when the scripted result is 0, so a caller that
        // ignores the result still sees the scripted values. All four pointers must be valid.
        freeSpaceRoots.push_back(root);
        *spc = sectorsPerCluster;
        *bps = bytesPerSector;
        *freeC = freeClusters;
        *totalC = totalClusters;
        return freeSpaceResult;
    }
    uint32_t GetSystemDirectoryA(char* buffer, uint32_t size) override {
        systemDirectorySizes.push_back(size);
        // Copies at most size bytes and adds no NUL of its own; the caller has to go by the
        // returned length or by a buffer it cleared. That length is scripted separately: for a
        // directory of 10 bytes the test also sets systemDirectoryResult to 10, or to another
        // value to play a failure or a short buffer.
        std::memcpy(buffer, systemDirectory.data(), std::min<size_t>(systemDirectory.size(), size));
        return systemDirectoryResult;
    }
};

// One list, calls, keeps the order across all the functions, while the other lists keep the
// arguments per function. The default answers differ from one another, so a test can follow them:
// 4242 from Shell should come back as the pid in opened, and 0x88 from OpenProcess as the handle
// in waits and closed.
class RecordingKernel final : public platform::KernelService {
public:
    RecordingKernel() { platform::SetKernelService(this); }
    ~RecordingKernel() override { platform::SetKernelService(nullptr); }

    struct CreateCall {
        std::string name;
        uint32_t access, share, disposition, flags;
        platform::HANDLE templateFile;
        bool securityAllZero;
    };
    struct IoCall {
        platform::HANDLE device;
        uint32_t code;
        platform::DIOC_REGISTERS in;
        uint32_t inSize, outSize;
        bool sameBuffer, overlappedAllZero, hasByteCount;
    };
    std::vector<std::string> calls; // the order of the calls by name
    std::vector<CreateCall> creates;
    std::vector<IoCall> ioCalls;
    std::vector<platform::HANDLE> closed;
    std::vector<std::pair<core::Text, int16_t>> started;
    std::vector<std::vector<uint32_t>> opened; // access, inherit, pid
    std::vector<std::pair<platform::HANDLE, uint32_t>> waits;
    platform::HANDLE deviceHandle = 0x44;
    uint32_t processId = 4242;
    platform::HANDLE processHandle = 0x88;
    int32_t closeResult = 1;

    platform::HANDLE CreateFileA(const std::string& name, uint32_t access, uint32_t share,
                                 platform::SECURITY_ATTRIBUTES* sa, uint32_t disposition,
                                 uint32_t flags, platform::HANDLE templ) override {
        calls.push_back("CreateFileA");
        // True only when a record was passed and its three fields are zero; a null pointer gives
        // false. It is worked out during the call because the record belongs to the caller.
        const bool zero = sa != nullptr && sa->nLength == 0 &&
                          sa->lpSecurityDescriptor == nullptr && sa->bInheritHandle == 0;
        creates.push_back({name, access, share, disposition, flags, templ, zero});
        return deviceHandle;
    }
    int32_t DeviceIoControl(platform::HANDLE device, uint32_t code, void* in, uint32_t inSize,
                            void* out, uint32_t outSize, uint32_t* bytes,
                            platform::OVERLAPPED* ov) override {
        calls.push_back("DeviceIoControl");
        // As with the security record, a null pointer gives false, so true proves that a cleared
        // record was handed over.
        const bool zero = ov != nullptr && ov->Internal == 0 && ov->InternalHigh == 0 &&
                          ov->Offset == 0 && ov->OffsetHigh == 0 && ov->hEvent == 0;
        // The registers are copied by value, so later changes by the caller don't alter the
        // record; in must point to a full DIOC_REGISTERS. Neither out nor the byte count is
        // written although the call reports success: a caller using one buffer for both reads back
        // its own input registers.
        ioCalls.push_back({device, code, *static_cast<platform::DIOC_REGISTERS*>(in), inSize,
                           outSize, in == out, zero, bytes != nullptr});
        return 1;
    }
    int32_t CloseHandle(platform::HANDLE h) override {
        calls.push_back("CloseHandle");
        closed.push_back(h);
        return closeResult;
    }
    uint32_t Shell(const core::Text& commandLine, int16_t style) override {
        calls.push_back("Shell");
        started.emplace_back(commandLine, style);
        return processId;
    }
    platform::HANDLE OpenProcess(uint32_t access, int32_t inherit, uint32_t pid) override {
        calls.push_back("OpenProcess");
        // The list holds unsigned values, so an inherit flag of -1 is recorded as 4294967295.
        opened.push_back({access, static_cast<uint32_t>(inherit), pid});
        return processHandle;
    }
    uint32_t WaitForSingleObject(platform::HANDLE h, uint32_t ms) override {
        calls.push_back("WaitForSingleObject");
        waits.emplace_back(h, ms);
        // Reports the process as ended at once, so a loop that waits with a short timeout stops
        // after its first wait.
        return platform::WAIT_OBJECT_0;
    }
};

class RecordingSession final : public platform::SessionService {
public:
    RecordingSession() { platform::SetSessionService(this); }
    ~RecordingSession() override { platform::SetSessionService(nullptr); }
    std::vector<std::pair<uint32_t, uint32_t>> requests;
    // Nonzero means the request was accepted; 0 plays a refusal.
    int32_t answer = 1;
    int32_t ExitWindowsEx(uint32_t flags, uint32_t reserved) override {
        requests.emplace_back(flags, reserved);
        return answer;
    }
};

class RecordingShellFiles final : public platform::ShellFileService {
public:
    RecordingShellFiles() { platform::SetShellFileService(this); }
    ~RecordingShellFiles() override { platform::SetShellFileService(nullptr); }
    struct Call {
        platform::HWND hwnd;
        uint32_t func;
        std::vector<core::Text> from;
        bool hasTo;
        std::vector<core::Text> to;
        uint16_t flags;
        // The flag as the caller left it before the call, which shows whether it was cleared.
        int32_t abortedOnInput;
        bool nameMappingsNull, progressTitleNull;
    };
    std::vector<Call> calls;
    int32_t result = 0;
    // Separate from result, because a user's cancel can come with a result of 0 and only this flag
    // set.
    int32_t setAborted = 0;
    int32_t SHFileOperationA(platform::SHFILEOPSTRUCTA* op) override {
        // The name lists are decoded now, since their buffers belong to the caller and may be gone
        // when the test looks. hasTo records whether a target pointer was given at all. This must
        // come before the abort flag is overwritten below, or abortedOnInput would hold the
        // scripted answer.
        calls.push_back({op->hwnd, op->wFunc, core::cp932::DecodeNulList(op->pFrom),
                         op->pTo != nullptr, core::cp932::DecodeNulList(op->pTo), op->fFlags,
                         op->fAnyOperationsAborted, op->hNameMappings == nullptr,
                         op->lpszProgressTitle == nullptr});
        op->fAnyOperationsAborted = setAborted;
        return result;
    }
};

class RecordingDialogs final : public platform::DialogService {
public:
    RecordingDialogs() { platform::SetDialogService(this); }
    ~RecordingDialogs() override { platform::SetDialogService(nullptr); }
    struct FileCall {
        bool save;
        platform::OPENFILENAMEA record;  // pointers not to be followed after the call
        std::string filter;              // the filter bytes up to the closing double NUL
        std::vector<core::Text> filters; // its entries
        std::string initialDir;
        bool fileBufferEmpty, fileTitleBufferEmpty;
    };
    std::vector<FileCall> fileCalls;
    int32_t fileResult = 1;
    std::string chosenFile; // code page 932, written into lpstrFile on success

    struct BrowseCall {
        platform::BROWSEINFOA record;
        core::Text title;
    };
    std::vector<BrowseCall> browseCalls;
    bool browseChooses = true;
    core::Text chosenFolder;
    // The one item every successful browse returns. It belongs to the double, so its address stays
    // the same and the next browse overwrites its path.
    platform::ITEMIDLIST item;
    std::vector<size_t> pathBufferSizes;
    std::vector<const platform::ITEMIDLIST*> pathLists;
    std::vector<platform::ITEMIDLIST*> freed;

    int32_t GetOpenFileNameA(platform::OPENFILENAMEA* ofn) override { return File(ofn, false); }
    int32_t GetSaveFileNameA(platform::OPENFILENAMEA* ofn) override { return File(ofn, true); }
    platform::ITEMIDLIST* SHBrowseForFolderA(platform::BROWSEINFOA* bi) override {
        // The title is decoded during the call because the copied record still points into the
        // caller's memory.
        browseCalls.push_back({*bi, core::cp932::Decode(bi->lpszTitle)});
        item.path = chosenFolder;
        return browseChooses ? &item : nullptr;
    }
    int32_t SHGetPathFromIDListA(const platform::ITEMIDLIST* pidl, std::string& path) override {
        // The string's size on entry is the buffer size the caller offers, so it is noted before
        // the resize below.
        pathBufferSizes.push_back(path.size());
        pathLists.push_back(pidl);
        // A cancelled browse yields a null list; the call is still recorded, and path is left
        // untouched.
        if (pidl == nullptr) {
            return 0;
        }
        const std::string bytes = core::cp932::Encode(pidl->path);
        // Grows the string if needed but never shrinks it: with 260 bytes offered and a path of
        // 10, the size stays 260 and the NUL lands at index 10. The caller has to cut at the first
        // NUL.
        path.resize(std::max(path.size(), bytes.size() + 1), '\0');
        std::memcpy(path.data(), bytes.c_str(), bytes.size() + 1);
        return 1;
    }
    // Only records the pointer, as the item is a member and not on the heap. A test can compare
    // the entry with &item to see that the list was given back once.
    void SHFree(platform::ITEMIDLIST* pv) override { freed.push_back(pv); }

private:
    int32_t File(platform::OPENFILENAMEA* ofn, bool save) {
        std::string filter;
        // Single NULs between entries are kept and the closing pair is left out: "A\0*.a\0\0"
        // gives the five bytes "A\0*.a". The filter must be non-null and end in two NULs, since
        // nothing else stops the loop.
        for (const char* p = ofn->lpstrFilter; !(p[0] == '\0' && p[1] == '\0'); ++p) {
            filter.push_back(*p);
        }
        // Checks the whole of nMaxFile and not just the first byte, so leftovers behind a leading
        // NUL count as not empty.
        const bool fileEmpty =
            std::string(ofn->lpstrFile, ofn->nMaxFile).find_first_not_of('\0') == std::string::npos;
        const bool titleEmpty =
            std::string(ofn->lpstrFileTitle, ofn->nMaxFileTitle).find_first_not_of('\0') ==
            std::string::npos;
        // Recorded before the chosen name is written, so the empty flags describe the buffers as
        // the caller passed them. The initial directory must not be null, because it is copied
        // into a string.
        fileCalls.push_back({save, *ofn, filter, core::cp932::DecodeNulList(ofn->lpstrFilter),
                             ofn->lpstrInitialDir, fileEmpty, titleEmpty});
        // On a scripted cancel the file buffer stays as it came. The title buffer is not filled in
        // either case, so callers see a name only through lpstrFile.
        if (fileResult != 0) {
            std::memcpy(ofn->lpstrFile, chosenFile.c_str(), chosenFile.size() + 1);
        }
        return fileResult;
    }
};

class RecordingWindowManager final : public platform::WindowManagerService {
public:
    RecordingWindowManager() { platform::SetWindowManagerService(this); }
    ~RecordingWindowManager() override { platform::SetWindowManagerService(nullptr); }
    std::vector<std::string> calls;
    std::vector<std::pair<platform::HWND, int32_t>> systemMenus;
    struct MenuStringCall {
        platform::HMENU menu;
        uint32_t item;
        int32_t maxCount;
        uint32_t flag;
    };
    std::vector<MenuStringCall> menuStrings;
    struct ModifyCall {
        platform::HMENU menu;
        uint32_t position, flags;
        uintptr_t newId;
        std::string text;
    };
    std::vector<ModifyCall> modifies;
    std::vector<platform::HWND> drawn;
    std::vector<std::pair<int32_t, int32_t>> cursor;
    struct PosCall {
        platform::HWND hwnd, after;
        int32_t x, y, cx, cy;
        uint32_t flags;
    };
    std::vector<PosCall> positions;
    struct MessageCall {
        platform::HWND hwnd;
        uint32_t msg;
        uintptr_t wParam;
        int32_t lParamTarget;
    };
    std::vector<MessageCall> messages;
    platform::HMENU menu = 0x77;
    // Held as code page 932 bytes, the form in which the menu functions here pass text.
    std::string closeText = core::cp932::Encode(u"閉じる(&C)");

    platform::HMENU GetSystemMenu(platform::HWND hwnd, int32_t revert) override {
        calls.push_back("GetSystemMenu");
        systemMenus.emplace_back(hwnd, revert);
        return menu;
    }
    int32_t GetMenuStringA(platform::HMENU m, uint32_t item, char* text, int32_t max,
                           uint32_t flag) override {
        calls.push_back("GetMenuStringA");
        menuStrings.push_back({m, item, max, flag});
        // Copies the closing NUL too, but the returned length leaves it out: the default text is
        // 10 bytes, three two-byte characters and "(&C)", so 11 are written and 10 returned. The
        // max argument is only recorded and does not shorten the text.
        std::memcpy(text, closeText.c_str(), closeText.size() + 1);
        return static_cast<int32_t>(closeText.size());
    }
    int32_t ModifyMenuA(platform::HMENU m, uint32_t pos, uint32_t flags, uintptr_t id,
                        const char* text) override {
        calls.push_back("ModifyMenuA");
        // The text is copied into a string, so the caller may free its buffer afterwards; it must
        // not be null.
        modifies.push_back({m, pos, flags, id, text});
        return 1;
    }
    int32_t DrawMenuBar(platform::HWND hwnd) override {
        calls.push_back("DrawMenuBar");
        drawn.push_back(hwnd);
        return 1;
    }
    int32_t SetCursorPos(int32_t x, int32_t y) override {
        calls.push_back("SetCursorPos");
        cursor.emplace_back(x, y);
        return 1;
    }
    int32_t SetWindowPos(platform::HWND hwnd, platform::HWND after, int32_t x, int32_t y,
                         int32_t cx, int32_t cy, uint32_t flags) override {
        calls.push_back("SetWindowPos");
        positions.push_back({hwnd, after, x, y, cx, cy, flags});
        return 1;
    }
    std::intptr_t SendMessageA(platform::HWND hwnd, uint32_t msg, uintptr_t w,
                               std::intptr_t l) override {
        calls.push_back("SendMessageA");
        // Here lParam is taken as the address of a 32-bit integer, and the value found there is
        // kept, because the address may be a local of the caller. A message that carries a plain
        // number or 0 in lParam can't go through this double.
        messages.push_back({hwnd, msg, w, *reinterpret_cast<const int32_t*>(l)});
        return 0;
    }
};

} // namespace testing_support
