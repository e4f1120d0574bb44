// The open, save and folder dialogs under their classic calls. Every text in the records is
// code page 932 ended by a NUL (a list by a second NUL); paths come back in Windows form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/text.h"
#include "platform/handles.h"

namespace platform {

inline constexpr uint32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr uint32_t OFN_HIDEREADONLY = 0x4;
inline constexpr uint32_t OFN_PATHMUSTEXIST = 0x800;
inline constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;
inline constexpr uint32_t OFN_EXPLORER = 0x80000;
inline constexpr uint32_t BIF_RETURNONLYFSDIRS = 0x1;

struct OPENFILENAMEA {
    uint32_t lStructSize = 0;
    HWND hwndOwner = 0;
    std::intptr_t hInstance = 0;
    const char* lpstrFilter = nullptr; // description NUL patterns NUL ... NUL
    char* lpstrCustomFilter = nullptr;
    uint32_t nMaxCustFilter = 0;
    uint32_t nFilterIndex = 0; // from 1; the chosen entry on return
    char* lpstrFile = nullptr; // the start name in, the chosen path out
    uint32_t nMaxFile = 0;
    char* lpstrFileTitle = nullptr; // the chosen file's name alone
    uint32_t nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    uint32_t Flags = 0;
    uint16_t nFileOffset = 0;
    uint16_t nFileExtension = 0;
    const char* lpstrDefExt = nullptr;
    std::intptr_t lCustData = 0;
    void* lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};

// An item of the shell's name space: here, a folder by its Windows-form path.
struct ITEMIDLIST {
    core::Text path;
};

struct BROWSEINFOA {
    HWND hwndOwner = 0;
    const ITEMIDLIST* pidlRoot = nullptr; // nullptr: the desktop, the whole name space
    char* pszDisplayName = nullptr;
    const char* lpszTitle = nullptr;
    uint32_t ulFlags = 0;
    void* lpfn = nullptr;
    std::intptr_t lParam = 0;
    int32_t iImage = 0;
};

class DialogService {
public:
    DialogService() = default;
    DialogService(const DialogService&) = delete;
    DialogService& operator=(const DialogService&) = delete;
    virtual ~DialogService() = default;
    // Shows the open dialog modally; non-zero with the path in lpstrFile when a file was chosen.
    virtual int32_t GetOpenFileNameA(OPENFILENAMEA* lpofn) = 0;
    // Shows the save dialog modally; as GetOpenFileNameA.
    virtual int32_t GetSaveFileNameA(OPENFILENAMEA* lpofn) = 0;
    // Shows the folder browser modally; the chosen folder, or nullptr when cancelled.
    virtual ITEMIDLIST* SHBrowseForFolderA(BROWSEINFOA* lpbi) = 0;
    // Writes the folder's path and a NUL into the buffer, growing it when the path needs more
    // room; 0 (buffer untouched) for nullptr or a path code page 932 cannot hold.
    virtual int32_t SHGetPathFromIDListA(const ITEMIDLIST* pidl, std::string& pszPath) = 0;
    // Releases what SHBrowseForFolderA returned; nullptr is allowed.
    virtual void SHFree(ITEMIDLIST* pv) = 0;
};

// The running program's instance handle, for the records that carry one.
std::intptr_t ProgramInstance();

// The Linux realisation on QFileDialog (Qt's own dialog, so every flag is honoured the same
// way on every desktop).
std::unique_ptr<DialogService> MakeLinuxDialogService();

// The service the library calls: the Linux one unless a test installed another (not owned);
// nullptr restores it.
DialogService& CurrentDialogService();
void SetDialogService(DialogService* service);

} // namespace platform
