/*
 * Copies, moves and deletes files through the shell's file operation service. Each routine first
 * refuses names that code page 932 cannot hold, then translates its mode into an operation and
 * flags, fills one record and maps the outcome to 1 for done, -1 for failed or refused and -9 for
 * aborted. The record points into local name lists, which must live until the call returns.
 */
#include "toollib/file_ops.h"

#include <string>

#include "core/cp932.h"
#include "platform/shell_files.h"
#include "toollib/kespar_cmd.h"
#include "ui/form.h"

namespace toollib {
namespace {

// A name list of one name: the name in code page 932 and two NULs.
std::string NameList(const Text& name) {
    // The shell reads names up to an empty one, so the second NUL is what ends the list.
    std::string list = core::cp932::Encode(name);
    list.push_back('\0');
    list.push_back('\0');
    return list;
}

// True when code page 932 lacks a character of the name: it would become "?", which the shell
// reads as a wildcard, so the operation would take other files than the one named.
bool LosesCharacters(const Text& name) {
    return core::cp932::UnheldUnits(name) > 0;
}

} // namespace

int16_t FileOpRoutines::Copy(ui::Form& Frm, const int32_t& CopyMode, Text& FileName,
                             const Text& DestPath) {
    // FileName is the caller's own text, so the caller sees the trailing backslash removed. Only
    // one is taken off.
    if (!FileName.empty() && FileName.back() == u'\\') {
        FileName.pop_back();
    }
    // Checked before DirMake, so a refused name leaves no new folder behind.
    if (LosesCharacters(FileName) || LosesCharacters(DestPath)) {
        return -1;
    }
    Text made = DestPath;
    SelfOf(this).DirMake(made);

    uint32_t func = 0;
    uint16_t flags = 0;
    // Even modes copy and odd modes move. Modes 0 and 1 run with neither progress display nor
    // confirmation, 2 and 3 show progress, and 4 and 5 also let the shell ask.
    switch (CopyMode) {
    case 0:
        func = platform::FO_COPY;
        flags = platform::FOF_SILENT | platform::FOF_NOCONFIRMATION;
        break;
    case 1:
        func = platform::FO_MOVE;
        flags = platform::FOF_SILENT | platform::FOF_NOCONFIRMATION;
        break;
    case 2:
        func = platform::FO_COPY;
        flags = platform::FOF_NOCONFIRMATION;
        break;
    case 3:
        func = platform::FO_MOVE;
        flags = platform::FOF_NOCONFIRMATION;
        break;
    case 4:
        func = platform::FO_COPY;
        break;
    case 5:
        func = platform::FO_MOVE;
        break;
    default:
        break;
    }
    const std::string from = NameList(FileName);
    const std::string to = NameList(DestPath);
    platform::SHFILEOPSTRUCTA op;
    op.hwnd = static_cast<platform::HWND>(Frm.hWnd());
    op.wFunc = func;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    op.fFlags = flags;
    const int32_t r = platform::CurrentShellFileService().SHFileOperationA(&op);
    int16_t result = r == 0 ? 1 : -1;
    // An abort overrides the return value here, so -9 replaces 1 and -1 alike. Trash tests the
    // return value first, so there a failure wins over an abort.
    if (op.fAnyOperationsAborted != 0) {
        result = -9;
    }
    return result;
}

int16_t FileOpRoutines::Trash(ui::Form& Frm, const int32_t& TrashMode, const bool& MsgFlag,
                              const Text& FileName) {
    if (LosesCharacters(FileName)) {
        return -1;
    }
    uint16_t flags = 0;
    // Modes 1 and 3 ask the shell to keep the deletion undoable; 0 and the values not listed do
    // not. FOF_FILESONLY is added for 0 and 1 only.
    switch (TrashMode) {
    case 0:
        flags = platform::FOF_FILESONLY;
        break;
    case 1:
        flags = platform::FOF_FILESONLY | platform::FOF_ALLOWUNDO;
        break;
    case 3:
        flags = platform::FOF_ALLOWUNDO;
        break;
    default:
        break;
    }
    // Added on top of the mode's flags, so MsgFlag decides about the confirmation for every
    // TrashMode.
    if (!MsgFlag) {
        flags |= platform::FOF_NOCONFIRMATION;
    }
    const std::string from = NameList(FileName);
    platform::SHFILEOPSTRUCTA op;
    op.hwnd = static_cast<platform::HWND>(Frm.hWnd());
    op.wFunc = platform::FO_DELETE;
    op.pFrom = from.c_str();
    // A deletion has no destination.
    op.pTo = nullptr;
    op.fFlags = flags;
    if (platform::CurrentShellFileService().SHFileOperationA(&op) != 0) {
        return -1;
    }
    return op.fAnyOperationsAborted != 0 ? -9 : 1;
}

} // namespace toollib
