/*
 * Runs the open, save and folder dialogs on Qt and translates between the classic records and Qt's
 * types. Texts come in as code page 932 and are decoded for the dialog; a chosen native path is
 * turned into Windows form, and for files it is encoded and checked before it goes into the
 * caller's buffers. Open and save share RunFileDialog, whose FileDialog checks the choice while
 * the dialog is still open. The folder browser instead returns an allocated item, which
 * SHGetPathFromIDListA reads and SHFree must release.
 */
#include "platform/file_dialogs.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "core/cp932.h"
#include "platform/handle_widgets_p.h"
#include "platform/paths.h"
#include "platform/service.h"

namespace platform {
namespace {

QString ToQt(const core::Text& text) {
    return QString::fromStdU16String(text);
}

core::Text FromQt(const QString& text) {
    return text.toStdU16String();
}

// A null pointer becomes an empty string, so an optional field of a record can be passed without a
// check.
QString Decode(const char* bytes) {
    return bytes == nullptr ? QString() : ToQt(core::cp932::Decode(bytes));
}

// The entries of a NUL-separated list that ends in two NULs.
std::vector<QString> Entries(const char* list) {
    std::vector<QString> out;
    for (const core::Text& entry : core::cp932::DecodeNulList(list)) {
        out.push_back(ToQt(entry));
    }
    return out;
}

// "Text files" NUL "*.txt;*.log" becomes "Text files (*.txt *.log)"; the dialog shows only the
// description, as the system's own does.
QStringList QtFilters(const char* filter) {
    const std::vector<QString> entries = Entries(filter);
    QStringList out;
    // Entries come in pairs, description then patterns; a last description without patterns is
    // treated as having empty ones.
    for (size_t i = 0; i < entries.size(); i += 2) {
        QString patterns = i + 1 < entries.size() ? entries[i + 1] : QString();
        patterns.replace(u';', u' ');
        // Collapses the blanks left by the replacement: "*.txt; *.log" has two spaces after it and
        // ends as "*.txt *.log".
        patterns = patterns.simplified();
        // Empty patterns would match nothing useful, so such an entry shows all files.
        if (patterns.isEmpty()) {
            patterns = QStringLiteral("*");
        }
        out << entries[i] + QStringLiteral(" (") + patterns + u')';
    }
    return out;
}

// The native folder of a Windows-form path when it exists, else empty.
QString ExistingFolder(const QString& windowsPath) {
    std::string native;
    if (windowsPath.isEmpty() || !ToNative(FromQt(windowsPath), native)) {
        return QString();
    }
    const QString folder = QString::fromStdString(native);
    // A path that names a file, not a folder, also gives the empty result.
    return QFileInfo(folder).isDir() ? folder : QString();
}

// The Windows form of a chosen native path in code page 932; false when the code page
// cannot hold it (the text would name another file).
bool AnsiPath(const QString& native, std::string& bytes) {
    const core::Text windows = FromNative(native.toStdString());
    bytes = core::cp932::Encode(windows);
    // The round trip is the test: a character the code page lacks does not come back the same. The
    // bytes are filled in either case, so callers must look at the result before using them.
    return core::cp932::Decode(bytes) == windows;
}

// True only when the yes button was clicked. "No" is both the default and the escape button, so
// pressing Enter at once, pressing Esc or closing the box all keep the existing file.
bool Ask(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() != no;
}

void Warn(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

// Qt's file dialog with the checks of the flags made before a choice is accepted.
class FileDialog final : public QFileDialog {
public:
    FileDialog(QWidget* parent, uint32_t flags, bool save)
        : QFileDialog(parent), flags_(flags), save_(save) {}

    // Called when the user confirms. Returning without the base call leaves the dialog open for
    // another choice; only the base call can end exec() in RunFileDialog with Accepted.
    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo info(files.constFirst());
            // A folder skips the checks, since confirming one in a file dialog opens it instead of
            // choosing it.
            if (!info.isDir()) {
                // Looks at the folder that would hold the file, not at the file, so a new name in
                // an existing folder passes.
                if ((flags_ & OFN_PATHMUSTEXIST) != 0 && !info.absoluteDir().exists()) {
                    Warn(this, windowTitle(),
                         QStringLiteral("%1\nパスが存在しません。\n"
                                        "パスが正しいかどうか確認してください。")
                             .arg(info.fileName()));
                    return;
                }
                // A save dialog is there to name a new file, so only an open dialog holds a
                // missing file back; the library's save call passes must-exist as well.
                if (!save_ && (flags_ & OFN_FILEMUSTEXIST) != 0 && !info.exists()) {
                    Warn(this, windowTitle(),
                         QStringLiteral("%1\nファイルが見つかりません。\n"
                                        "ファイル名を確認して再実行してください。")
                             .arg(info.fileName()));
                    return;
                }
                // The question comes last in the condition, so it is shown only for a save with
                // the prompt flag set and a file already there.
                if (save_ && (flags_ & OFN_OVERWRITEPROMPT) != 0 && info.exists() &&
                    !Ask(this, windowTitle(),
                         QStringLiteral("%1 は既に存在します。\n上書きしますか?")
                             .arg(info.fileName()))) {
                    return;
                }
            }
        }
        QFileDialog::accept();
    }

private:
    uint32_t flags_;
    bool save_;
};

int32_t RunFileDialog(OPENFILENAMEA* ofn, bool save) {
    // Zero also stands for a cancelled dialog, so the caller cannot tell the two apart.
    if (ofn == nullptr || !qt::CanShowWidgets()) {
        return 0;
    }
    FileDialog dialog(qt::WidgetOf(ofn->hwndOwner), ofn->Flags, save);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // FileDialog::accept asks about overwriting itself, and only when the flag is set; without
    // this option Qt would ask as well.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // AnyFile lets a name through that does not exist yet, which leaves the must-exist decision to
    // the flags in FileDialog::accept.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setWindowTitle(ofn->lpstrTitle != nullptr ? Decode(ofn->lpstrTitle)
                          : save                     ? QStringLiteral("名前を付けて保存")
                                                     : QStringLiteral("開く"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("ファイルの場所(&I):"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名(&N):"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類(&T):"));
    dialog.setLabelText(QFileDialog::Accept,
                        save ? QStringLiteral("保存(&S)") : QStringLiteral("開く(&O)"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));

    const QStringList filters = QtFilters(ofn->lpstrFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The record counts from 1 and Qt's list from 0. With three filters, 2 selects index 1,
        // while 0 or 4 falls back to index 0, the first.
        const qsizetype index =
            ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= static_cast<uint32_t>(filters.size())
                ? ofn->nFilterIndex - 1
                : 0;
        dialog.selectNameFilter(filters.at(index));
    }
    const QString start = ExistingFolder(Decode(ofn->lpstrInitialDir));
    // A missing or unusable start folder is passed over, and the dialog keeps the folder it opens
    // with.
    if (!start.isEmpty()) {
        dialog.setDirectory(start);
    }
    if (ofn->lpstrFile != nullptr && ofn->lpstrFile[0] != '\0') {
        dialog.selectFile(Decode(ofn->lpstrFile));
    }

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return 0;
    }
    std::string path;
    // A path that the code page cannot hold is refused here, before anything is written to the
    // record.
    if (!AnsiPath(dialog.selectedFiles().constFirst(), path) || ofn->lpstrFile == nullptr) {
        return 0;
    }
    if (path.size() + 1 > ofn->nMaxFile) {
        // As the system does: the size needed goes into the buffer's first two bytes.
        if (ofn->nMaxFile >= 2) {
            // The low byte goes first: a path of 299 bytes needs 300, or 0x12C, stored as 0x2C and
            // then 0x01.
            const size_t need = path.size() + 1;
            ofn->lpstrFile[0] = static_cast<char>(need & 0xFF);
            ofn->lpstrFile[1] = static_cast<char>((need >> 8) & 0xFF);
        }
        return 0;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    // Offsets count bytes; the name is measured as a text, since a trail byte of a double-byte
    // character may look like a backslash.
    const core::Text fileName = FromQt(QFileInfo(dialog.selectedFiles().constFirst()).fileName());
    const std::string name = core::cp932::Encode(fileName);
    // The name is the tail of the path, so its start is the difference of the byte lengths. For
    // "Z:\home\a.txt", 13 - 5 gives 8; the dot is at 1 in the name, so the extension starts at 8 +
    // 1 + 1 = 10. A name without a dot gives 13, the position of the closing NUL.
    const size_t nameAt = path.size() - name.size();
    const size_t dot = fileName.rfind(u'.');
    ofn->nFileOffset = static_cast<uint16_t>(nameAt);
    ofn->nFileExtension = static_cast<uint16_t>(
        dot == core::Text::npos ? path.size()
                                : nameAt + core::cp932::Encode(fileName.substr(0, dot)).size() + 1);
    // A title that does not fit is left out and its buffer stays as it was; the call still
    // succeeds, because the full path has been delivered.
    if (ofn->lpstrFileTitle != nullptr && name.size() + 1 <= ofn->nMaxFileTitle) {
        std::memcpy(ofn->lpstrFileTitle, name.c_str(), name.size() + 1);
    }
    if (!filters.isEmpty()) {
        // The dialog names its filter by the description alone, as it shows it.
        const QString chosen = dialog.selectedNameFilter();
        // Finds the chosen filter's place and stores it counted from 1. The added " (" ends the
        // description, so "Text" does not match "Text files (*.txt)". When two filters share a
        // description, the first one wins.
        for (qsizetype i = 0; i < filters.size(); ++i) {
            if (filters[i] == chosen || filters[i].startsWith(chosen + QStringLiteral(" ("))) {
                ofn->nFilterIndex = static_cast<uint32_t>(i + 1);
                break;
            }
        }
    }
    return 1;
}

class LinuxDialogService final : public DialogService {
public:
    int32_t GetOpenFileNameA(OPENFILENAMEA* lpofn) override { return RunFileDialog(lpofn, false); }
    int32_t GetSaveFileNameA(OPENFILENAMEA* lpofn) override { return RunFileDialog(lpofn, true); }

    ITEMIDLIST* SHBrowseForFolderA(BROWSEINFOA* lpbi) override {
        if (lpbi == nullptr || !qt::CanShowWidgets()) {
            return nullptr;
        }
        QFileDialog dialog(qt::WidgetOf(lpbi->hwndOwner));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setWindowTitle(lpbi->lpszTitle != nullptr ? Decode(lpbi->lpszTitle)
                                                         : QStringLiteral("フォルダの参照"));
        dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("フォルダの場所(&I):"));
        dialog.setLabelText(QFileDialog::FileName, QStringLiteral("フォルダ(&N):"));
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
        dialog.setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
        // The desktop is the top of the name space; its nearest folder here is the home.
        const QString root =
            lpbi->pidlRoot != nullptr ? ExistingFolder(ToQt(lpbi->pidlRoot->path)) : QString();
        // A root that is missing on disk falls back to the home folder too, just as a null one
        // does.
        dialog.setDirectory(root.isEmpty() ? QDir::homePath() : root);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return nullptr;
        }
        const QString chosen = dialog.selectedFiles().constFirst();
        // Only the last part of the path goes here, cut to 259 bytes plus the NUL, so the caller's
        // buffer must have room for 260. For the native root the name is empty.
        if (lpbi->pszDisplayName != nullptr) {
            std::string name = core::cp932::Encode(FromQt(QFileInfo(chosen).fileName()));
            name.resize(std::min<size_t>(name.size(), 259));
            std::memcpy(lpbi->pszDisplayName, name.c_str(), name.size() + 1);
        }
        // The caller owns this item and hands it back to SHFree. The path is kept as a text, so
        // whether the code page can hold it is checked only in SHGetPathFromIDListA.
        return new ITEMIDLIST{FromNative(chosen.toStdString())};
    }

    int32_t SHGetPathFromIDListA(const ITEMIDLIST* pidl, std::string& pszPath) override {
        if (pidl == nullptr) {
            return 0;
        }
        const std::string bytes = core::cp932::Encode(pidl->path);
        if (core::cp932::Decode(bytes) != pidl->path) {
            return 0;
        }
        // The string only grows. An empty one becomes 11 bytes for a 10-byte path, but one of 260
        // bytes stays at 260 with its old content after the NUL, so the caller must read up to the
        // NUL and not rely on size().
        if (pszPath.size() < bytes.size() + 1) {
            pszPath.resize(bytes.size() + 1, '\0');
        }
        std::memcpy(pszPath.data(), bytes.c_str(), bytes.size() + 1);
        return 1;
    }

    // Matches the new in SHBrowseForFolderA; an item allocated in any other way must not be
    // passed.
    void SHFree(ITEMIDLIST* pv) override { delete pv; }
};

} // namespace

std::intptr_t ProgramInstance() {
    // dlopen with a null name gives the handle of the main program. It is fetched once and never
    // closed, so the value stays the same for the whole run.
    static const std::intptr_t handle = reinterpret_cast<std::intptr_t>(dlopen(nullptr, RTLD_LAZY));
    return handle;
}

std::unique_ptr<DialogService> MakeLinuxDialogService() {
    return std::make_unique<LinuxDialogService>();
}

DialogService& CurrentDialogService() {
    return ServiceSeam<DialogService, MakeLinuxDialogService>::Current();
}

void SetDialogService(DialogService* service) {
    ServiceSeam<DialogService, MakeLinuxDialogService>::Set(service);
}

} // namespace platform
