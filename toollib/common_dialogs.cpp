/*
 * Shows the system's file and folder dialogs through the current dialog service and turns their
 * byte buffers back into texts. Opening and saving share one helper that fills a single record and
 * differ only in the call made and the overwrite prompt. Texts go out encoded in code page 932,
 * and results are decoded and passed to StripTerminator.
 */
#include "toollib/common_dialogs.h"

#include <string>

#include "core/cp932.h"
#include "platform/file_dialogs.h"
#include "toollib/kespar_cmd.h"
#include "ui/form.h"

namespace toollib {
namespace {

// A text as the records carry it: code page 932 and two NULs.
std::string RecordText(const Text& text) {
    // The filter is a list of NUL-separated strings that ends at an empty one, so the single NUL
    // of c_str() would not be enough for a text without its own ending.
    std::string bytes = core::cp932::Encode(text);
    bytes.push_back('\0');
    bytes.push_back('\0');
    return bytes;
}

Text FileDialog(KesparCmd& k, ui::Form& Frm, const Text& Filter, const Text& DefDir, bool save) {
    // The record holds bare pointers into these strings, so they must be named locals that outlive
    // the dialog call.
    const std::string filter = RecordText(Filter);
    const std::string initialDir = RecordText(DefDir);
    // The buffer is both input and output: filled with NULs, it proposes no file name. Its size
    // must agree with nMaxFile below, which bounds what the dialog may write.
    std::string file(256, '\0');
    std::string fileTitle(256, '\0');
    platform::OPENFILENAMEA ofn;
    ofn.lStructSize = 76;
    ofn.hwndOwner = static_cast<platform::HWND>(Frm.hWnd());
    ofn.hInstance = platform::ProgramInstance();
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrCustomFilter = nullptr;
    ofn.nMaxCustFilter = 0;
    // Filter entries are counted from 1.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = 256;
    ofn.lpstrFileTitle = fileTitle.data();
    ofn.nMaxFileTitle = 256;
    ofn.lpstrInitialDir = initialDir.c_str();
    ofn.lpstrTitle = nullptr;
    ofn.Flags = platform::OFN_EXPLORER | platform::OFN_FILEMUSTEXIST | platform::OFN_PATHMUSTEXIST |
                platform::OFN_HIDEREADONLY | (save ? platform::OFN_OVERWRITEPROMPT : 0);
    ofn.nFileOffset = 0;
    ofn.nFileExtension = 0;
    ofn.lpstrDefExt = nullptr;
    ofn.lCustData = 0;
    ofn.lpfnHook = nullptr;
    ofn.lpTemplateName = nullptr;
    platform::DialogService& dialogs = platform::CurrentDialogService();
    const int32_t r = save ? dialogs.GetSaveFileNameA(&ofn) : dialogs.GetOpenFileNameA(&ofn);
    // Zero stands for a cancelled and a failed dialog alike, and the buffer is then not read.
    if (r == 0) {
        return Text();
    }
    return k.StripTerminator(core::cp932::Decode(file));
}

} // namespace

Text CommonDialogRoutines::ShowOpenFile(ui::Form& Frm, const Text& Filter, const Text& DefDir) {
    return FileDialog(SelfOf(this), Frm, Filter, DefDir, false);
}

Text CommonDialogRoutines::ShowSaveFile(ui::Form& Frm, const Text& Filter, const Text& DefDir) {
    return FileDialog(SelfOf(this), Frm, Filter, DefDir, true);
}

Text CommonDialogRoutines::SelectFolder(ui::Form& Frm, const int32_t& SelectType) {
    // A root item list cannot be had from the library, so any SelectType is the desktop.
    (void)SelectType;
    const std::string title = RecordText(u"ﾌｫﾙﾀﾞを選択してください");
    platform::BROWSEINFOA info;
    info.hwndOwner = static_cast<platform::HWND>(Frm.hWnd());
    info.pidlRoot = nullptr;
    info.pszDisplayName = nullptr;
    info.lpszTitle = title.c_str();
    // Limits the choice to file system folders, since other items of the name space have no path
    // to return.
    info.ulFlags = platform::BIF_RETURNONLYFSDIRS;
    info.lpfn = nullptr;
    info.lParam = 0;
    info.iImage = 0;
    platform::DialogService& dialogs = platform::CurrentDialogService();
    platform::ITEMIDLIST* list = dialogs.SHBrowseForFolderA(&info);
    // The buffer grows for a longer path, so a deep folder comes back whole.
    std::string path(256, '\0');
    dialogs.SHGetPathFromIDListA(list, path);
    // The browser allocates the item list and leaves it to the caller to free, which may happen
    // only after the path has been read from it.
    dialogs.SHFree(list);
    return SelfOf(this).StripTerminator(core::cp932::Decode(path));
}

} // namespace toollib
