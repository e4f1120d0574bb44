/*
 * Carries out one copy, move or delete request on the calling thread. The service wraps each
 * request in a fresh FileOperation: Run first expands the source names into native paths, then
 * hands the list to Transfer or Delete, and TransferOne and TransferFolder call each other to walk
 * down a tree. Errors travel back as DE_ codes and stop the work at the first failure, leaving
 * finished items as they are. A cancel travels separately, as a flag beside a result of 0, so
 * loops have to check both.
 */
#include "platform/shell_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "core/cp932.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/qt_windows.h"
#include "platform/service.h"

namespace platform {
namespace {

// Walks the list name by name: for "a\0b\0\0" the pointer moves by 2 each time and then meets the
// closing NUL, giving two names. A null pointer or an empty first name gives an empty list. The
// second NUL is a precondition, as nothing else stops the walk.
std::vector<core::Text> NameList(const char* list) {
    std::vector<core::Text> names;
    if (list == nullptr) {
        return names;
    }
    for (const char* p = list; *p != '\0';) {
        const std::string name(p);
        names.push_back(core::cp932::Decode(name));
        p += name.size() + 1;
    }
    return names;
}

bool HasWildcard(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

// Needed before BaseName and Parent: for "/a/b/" they would otherwise give an empty name and
// "/a/b". The size check keeps "/" whole.
std::string StripSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string Parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

QString Display(const std::string& native) {
    return QString::fromStdString(BaseName(native));
}

// Folds an errno into the few codes callers know. It also takes the value of a std::filesystem
// error_code, which holds an errno on this platform.
int32_t ResultFor(int err) {
    switch (err) {
    case ENOENT:
        return DE_FILENOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return DE_ACCESSDENIED;
    case ENOSPC:
    case EDQUOT:
        return DE_DISKFULL;
    default:
        return DE_ERROR;
    }
}

QString ReasonFor(int32_t result) {
    switch (result) {
    case DE_FILENOTFOUND:
        return QStringLiteral("指定されたファイルが見つかりません。");
    case DE_ACCESSDENIED:
        return QStringLiteral("アクセスが拒否されました。");
    case DE_DISKFULL:
        return QStringLiteral("ディスクの空き領域が不足しています。");
    case DE_SAMEFILE:
        return QStringLiteral("コピー元とコピー先のファイル名が同じです。");
    case DE_DESTSUBTREE:
        return QStringLiteral("コピー先のフォルダはコピー元のフォルダのサブフォルダです。");
    case DE_FILEDESTISFLD:
        return QStringLiteral("同じ名前のファイルまたはフォルダが既に存在します。");
    default:
        return QStringLiteral("ファイルを処理できません。");
    }
}

bool FsyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // EINVAL is what a file system without folder sync answers, so it counts as done. errno is
    // read before close can change it.
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return ok;
}

// Copies one file (or symbolic link) beside the target under a temporary name, puts it on
// disk, and renames it over the target: the target is the old file or the whole new one.
int32_t CopyOneFile(const std::string& src, const std::string& target) {
    struct stat st {};
    if (lstat(src.c_str(), &st) != 0) {
        return ResultFor(errno);
    }
    // The temporary file sits in the target's own folder because rename is atomic only within one
    // file system. For "/a/b.txt" the template is "/a/.b.txt.copy-XXXXXX".
    std::string temp = Parent(target) + "/." + BaseName(target) + ".copy-XXXXXX";
    if (S_ISLNK(st.st_mode)) {
        // readlink adds no terminating NUL, so the string is cut to the returned length
        // afterwards.
        std::string link(static_cast<size_t>(st.st_size) + 1, '\0');
        const ssize_t n = readlink(src.c_str(), link.data(), link.size());
        if (n < 0) {
            return ResultFor(errno);
        }
        link.resize(static_cast<size_t>(n));
        // mkostemp is used here only to find a free name. Its file has to go again at once, since
        // symlink refuses a path that exists.
        const int fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) {
            return ResultFor(errno);
        }
        close(fd);
        unlink(temp.c_str());
        if (symlink(link.c_str(), temp.c_str()) != 0 || rename(temp.c_str(), target.c_str()) != 0) {
            // Saved first, because the clean-up unlink may overwrite errno.
            const int err = errno;
            unlink(temp.c_str());
            return ResultFor(err);
        }
        return FsyncFolder(Parent(target)) ? 0 : DE_ERROR;
    }
    if (!S_ISREG(st.st_mode)) {
        return DE_ACCESSDENIED; // a device or pipe is no file to copy (and could block the read)
    }
    const int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return ResultFor(errno);
    }
    const int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        const int err = errno;
        close(in);
        return ResultFor(err);
    }
    // Holds the first errno of the regular-file path; the later steps run only while it is 0,
    // apart from the closes, which happen either way.
    int err = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
            err = errno;
            break;
        }
    }
    close(in);
    if (err == 0) {
        // Mode and times go on before the fsync, so they reach the disk with the contents.
        // mkostemp creates the file for its owner alone, so without the fchmod the copy would lose
        // the source's permissions.
        const timespec times[2] = {st.st_atim, st.st_mtim};
        fchmod(out, st.st_mode & 07777);
        futimens(out, times);
        if (fsync(out) != 0) {
            err = errno;
        }
    }
    // close can report a write error that came late, so it is checked before the rename. An
    // earlier error keeps precedence.
    if (close(out) != 0 && err == 0) {
        err = errno;
    }
    if (err == 0 && rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
    }
    if (err != 0) {
        unlink(temp.c_str());
        return ResultFor(err);
    }
    // The target is already the new file here, but a failed folder sync still counts as an error.
    // TransferOne then returns before its unlink, so a move keeps its source.
    return FsyncFolder(Parent(target)) ? 0 : DE_ERROR;
}

// One request, run once. The object holds a reference to the caller's record, which must outlive
// it, and keeps the answers and the progress that the whole request shares.
class FileOperation {
public:
    explicit FileOperation(SHFILEOPSTRUCTA& op)
        : op_(op), owner_(qt::WidgetOf(op.hwnd)), canShow_(qt::CanShowWidgets()) {}

    int32_t Run() {
        // Cleared at the start so that a value left from an earlier use of the record cannot look
        // like a cancel.
        op_.fAnyOperationsAborted = 0;
        int32_t result;
        if (op_.wFunc != FO_COPY && op_.wFunc != FO_MOVE && op_.wFunc != FO_DELETE) {
            result = DE_INVALIDFILES;
        } else {
            result = Expand();
            if (result == 0) {
                result = op_.wFunc == FO_DELETE ? Delete() : Transfer();
            }
        }
        // Takes the progress dialog down before returning, whichever way the work ended.
        progress_.reset();
        if (cancelled_) {
            op_.fAnyOperationsAborted = 1;
        }
        return result;
    }

private:
    // Governs the progress dialog and error messages only. Questions depend on NoQuestions
    // instead, so a silent request without FOF_NOCONFIRMATION still asks.
    bool Silent() const { return (op_.fFlags & FOF_SILENT) != 0 || !canShow_; }
    bool NoQuestions() const { return (op_.fFlags & FOF_NOCONFIRMATION) != 0; }
    bool Moving() const { return op_.wFunc == FO_MOVE; }

    // The sources: every name of pFrom, a wildcard in its last part expanded.
    int32_t Expand() {
        // The list is resolved in full before anything is touched, so one missing name fails the
        // request with no file changed.
        const std::vector<core::Text> names = NameList(op_.pFrom);
        if (names.empty()) {
            return DE_INVALIDFILES;
        }
        for (const core::Text& name : names) {
            std::string native;
            if (!ToNative(name, native)) {
                return Fail(DE_FILENOTFOUND, core::ToUtf8(name));
            }
            // With the slash gone, lstat sees a link itself instead of the folder it points to,
            // and BaseName yields a real name.
            native = StripSlashes(native);
            const std::string pattern = BaseName(native);
            if (!HasWildcard(pattern)) {
                struct stat st {};
                // lstat, so a link whose target is missing still counts as a source.
                if (lstat(native.c_str(), &st) != 0) {
                    return Fail(ResultFor(errno), native);
                }
                sources_.push_back(native);
                continue;
            }
            // Remembered even if the pattern matches a single file: Transfer then treats the
            // destination as a folder, not as the new name.
            wildcard_ = true;
            const std::string folder = Parent(native);
            // "*.*" takes every name, dotted or not, as the system's search does.
            const core::Text match = pattern == "*.*" ? core::Text(u"*") : core::FromUtf8(pattern);
            DIR* dir = opendir(folder.c_str());
            if (dir == nullptr) {
                return Fail(ResultFor(errno), native);
            }
            // Lets the check after the loop see whether this pattern added anything; one without a
            // match fails the request even when other names were found.
            size_t before = sources_.size();
            while (const dirent* e = readdir(dir)) {
                const std::string entry = e->d_name;
                if (entry == "." || entry == ".." || !WildcardMatch(match, core::FromUtf8(entry))) {
                    continue;
                }
                const std::string path = folder == "/" ? "/" + entry : folder + "/" + entry;
                struct stat st {};
                // The filter applies to wildcard matches only; a folder named outright was
                // accepted above. stat follows links, so a link to a regular file stays in.
                if ((op_.fFlags & FOF_FILESONLY) != 0 &&
                    (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) {
                    continue;
                }
                sources_.push_back(path);
            }
            closedir(dir);
            if (sources_.size() == before) {
                return Fail(DE_FILENOTFOUND, native);
            }
        }
        return 0;
    }

    void ShowProgress(const QString& title) {
        if (Silent()) {
            return;
        }
        // The range counts top-level sources, not the files inside folders, so one large folder is
        // a single step.
        progress_ = std::make_unique<QProgressDialog>(QString(), QStringLiteral("キャンセル"), 0,
                                                      static_cast<int>(sources_.size()), owner_);
        progress_->setWindowTitle(
            op_.lpszProgressTitle != nullptr
                ? QString::fromStdString(core::ToUtf8(core::cp932::Decode(op_.lpszProgressTitle)))
                : title);
        progress_->setWindowModality(Qt::ApplicationModal);
        // Holds the dialog back for half a second, so that a short operation does not flash it.
        progress_->setMinimumDuration(500);
        progress_->setValue(0);
    }

    // Shows the name at work; false once the user has cancelled the progress dialog.
    bool Step(const std::string& native) {
        // Without a dialog there is nothing to cancel, and the work goes on.
        if (progress_ == nullptr) {
            return true;
        }
        if (progress_->wasCanceled()) {
            cancelled_ = true;
            return false;
        }
        progress_->setLabelText(Display(native));
        // The work occupies the calling thread, so the dialog repaints and takes clicks only when
        // events are processed here. The flag is checked again afterwards to catch a click that
        // has just arrived.
        QCoreApplication::processEvents();
        if (progress_->wasCanceled()) {
            cancelled_ = true;
            return false;
        }
        return true;
    }

    // Called once per entry of sources_, never for the contents of a folder, so the value ends at
    // the dialog's maximum.
    void Advance() {
        if (progress_ != nullptr) {
            progress_->setValue(++done_);
        }
    }

    // Tells the user what failed, unless the operation is silent; returns the result.
    int32_t Fail(int32_t result, const std::string& native) {
        // The result passes through unchanged, so callers can report and return in one statement.
        if (!Silent()) {
            const QString verb = op_.wFunc == FO_DELETE ? QStringLiteral("削除")
                                 : Moving()             ? QStringLiteral("移動")
                                                        : QStringLiteral("コピー");
            // The three-argument arg() fills the places in one pass, so a file name that contains
            // "%2" is shown as it is.
            QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"),
                            QStringLiteral("'%1' を%2できません: %3")
                                .arg(Display(native), verb, ReasonFor(result)),
                            QMessageBox::NoButton, owner_);
            box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            box.exec();
        }
        return result;
    }

    enum class Answer { Yes, YesToAll, No, Cancel };

    // With offerAll the box has four buttons, Yes being the default and Escape meaning Cancel.
    // Without it there are only Yes and No, and No serves as both default and Escape, so a stray
    // key does not confirm a deletion.
    Answer Ask(const QString& title, const QString& text, bool offerAll) {
        if (!canShow_) {
            return Answer::Cancel; // nobody to ask: change nothing
        }
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, owner_);
        QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        QPushButton* all =
            offerAll ? box.addButton(QStringLiteral("すべて(&A)"), QMessageBox::YesRole) : nullptr;
        QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        QPushButton* cancel =
            offerAll ? box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole)
                     : nullptr;
        box.setDefaultButton(offerAll ? yes : no);
        box.setEscapeButton(offerAll ? cancel : no);
        box.exec();
        const QAbstractButton* clicked = box.clickedButton();
        if (clicked == yes) {
            return Answer::Yes;
        }
        // `all` is null when it was not offered, and clickedButton may be null too; without the
        // first test those two would compare equal and read as "yes to all".
        if (clicked != nullptr && clicked == all) {
            return Answer::YesToAll;
        }
        if (clicked == no) {
            return Answer::No;
        }
        return Answer::Cancel;
    }

    // Asks before replacing; false to leave the target (No) or to stop (Cancel sets the flag).
    bool MayReplace(const std::string& target, bool folder) {
        // One "yes to all" covers later files and folders alike, down through every level, until
        // the request ends.
        if (NoQuestions() || yesToAll_) {
            return true;
        }
        const QString text =
            folder ? QStringLiteral("このフォルダには既にフォルダ '%1' が存在します。\n\n"
                                    "同じ名前のファイルは置き換えられます。"
                                    "フォルダの%2を続けますか?")
                         .arg(Display(target),
                              Moving() ? QStringLiteral("移動") : QStringLiteral("コピー"))
                   : QStringLiteral("このフォルダには既にファイル '%1' が存在します。\n\n"
                                    "既存のファイルを置き換えますか?")
                         .arg(Display(target));
        switch (Ask(folder ? QStringLiteral("フォルダ上書きの確認")
                           : QStringLiteral("ファイル上書きの確認"),
                    text, true)) {
        case Answer::YesToAll:
            yesToAll_ = true;
            return true;
        case Answer::Yes:
            return true;
        case Answer::No:
            return false;
        case Answer::Cancel:
            // The caller gets false for No as well and skips the item either way; this flag is
            // what ends the loops above it.
            cancelled_ = true;
            return false;
        }
        return false;
    }

    int32_t Transfer() {
        const std::vector<core::Text> targets = NameList(op_.pTo);
        std::string dest;
        // Only the first name of pTo is used; it is the destination for every source.
        if (targets.empty() || !ToNative(targets.front(), dest)) {
            return Fail(DE_INVALIDFILES, std::string());
        }
        dest = StripSlashes(dest);
        struct stat st {};
        const bool destIsFolder = stat(dest.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        // One named source and a destination that does not exist: the copy takes that name.
        const bool rename = !destIsFolder && sources_.size() == 1 && !wildcard_;
        if (!destIsFolder && !rename) {
            std::error_code ec;
            std::filesystem::create_directories(dest, ec);
            if (ec) {
                return Fail(ResultFor(ec.value()), dest);
            }
        }
        ShowProgress(Moving() ? QStringLiteral("移動しています...")
                              : QStringLiteral("コピーしています..."));
        for (const std::string& src : sources_) {
            const std::string target = rename ? dest : dest + "/" + BaseName(src);
            const int32_t r = TransferOne(src, target);
            if (r != 0) {
                return r;
            }
            // A cancelled item returns 0 like a finished one, so the flag is checked before the
            // progress moves on.
            if (cancelled_) {
                return 0;
            }
            Advance();
        }
        return 0;
    }

    // Handles one item of either kind, from the top-level list or from within a folder. A 0 can
    // mean done, left alone after No, or cancelled.
    int32_t TransferOne(const std::string& src, const std::string& target) {
        if (!Step(src)) {
            return 0;
        }
        struct stat from {};
        // Both sides are examined with lstat: a link is copied as a link, and a link standing at
        // the target counts as existing even if it leads nowhere.
        if (lstat(src.c_str(), &from) != 0) {
            return Fail(ResultFor(errno), src);
        }
        struct stat to {};
        const bool exists = lstat(target.c_str(), &to) == 0;
        // Device and inode identify the file whatever its path looks like, so a second spelling or
        // a hard link to the same file is caught as well.
        if (exists && from.st_dev == to.st_dev && from.st_ino == to.st_ino) {
            return Fail(DE_SAMEFILE, src);
        }
        if (S_ISDIR(from.st_mode)) {
            return TransferFolder(src, target, exists ? &to : nullptr);
        }
        if (exists && S_ISDIR(to.st_mode)) {
            return Fail(DE_FILEDESTISFLD, target);
        }
        if (exists && !MayReplace(target, false)) {
            return 0;
        }
        // Within one file system a rename moves the file without copying its data. If it fails, as
        // it does across file systems, the copy below takes over.
        if (Moving() && ::rename(src.c_str(), target.c_str()) == 0) {
            FsyncFolder(Parent(target));
            return 0;
        }
        const int32_t r = CopyOneFile(src, target);
        if (r != 0) {
            return Fail(r, src);
        }
        // The copy is complete and on disk; only now may the source go.
        if (Moving() && unlink(src.c_str()) != 0) {
            return Fail(ResultFor(errno), src);
        }
        return 0;
    }

    // Copies or moves a folder by handing its entries back to TransferOne. `existing` is the
    // target's lstat data, or null if there is no target; an existing folder is merged into, not
    // replaced.
    int32_t TransferFolder(const std::string& src, const std::string& target,
                           const struct stat* existing) {
        std::error_code ec;
        const std::string real = std::filesystem::weakly_canonical(src, ec).string();
        const std::string realTarget = std::filesystem::weakly_canonical(target, ec).string();
        // Both paths have their links resolved first, so a target reached through a link is
        // recognised too. The added slash keeps siblings apart: for source "/a/b" the target
        // "/a/b/c" is refused but "/a/bc" is not. Without this check the copy would find itself
        // among its own entries and keep descending.
        if (realTarget.compare(0, real.size() + 1, real + "/") == 0) {
            return Fail(DE_DESTSUBTREE, target);
        }
        if (existing != nullptr) {
            if (!S_ISDIR(existing->st_mode)) {
                return Fail(DE_FILEDESTISFLD, target);
            }
            // A No here leaves the whole folder alone, with everything below it.
            if (!MayReplace(target, true)) {
                return 0;
            }
        } else {
            // Tried only when the target does not exist: one rename then moves the entire tree. If
            // it fails, the folder is created and its entries are moved one by one.
            if (Moving() && ::rename(src.c_str(), target.c_str()) == 0) {
                return 0;
            }
            struct stat st {};
            stat(src.c_str(), &st);
            // The owner's rights are added so that entries can be written into the new folder: a
            // source mode of 0555 becomes 0755, before the umask applies.
            if (mkdir(target.c_str(), (st.st_mode & 07777) | S_IRWXU) != 0) {
                return Fail(ResultFor(errno), target);
            }
        }
        // The names are collected before any work starts, because a move removes entries from the
        // folder being listed. It also means no listing stays open while deeper levels run.
        std::vector<std::string> entries;
        if (DIR* dir = opendir(src.c_str())) {
            while (const dirent* e = readdir(dir)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") {
                    entries.push_back(name);
                }
            }
            closedir(dir);
        } else {
            return Fail(ResultFor(errno), src);
        }
        for (const std::string& name : entries) {
            const int32_t r = TransferOne(src + "/" + name, target + "/" + name);
            // Returns the error, or 0 with cancelled_ set. Leaving here also skips the removal of
            // the source folder.
            if (r != 0 || cancelled_) {
                return r;
            }
        }
        if (Moving()) {
            // Whatever the user chose to keep (answered No) stays, and so does its folder.
            rmdir(src.c_str());
        }
        return 0;
    }

    // Asks once for the whole list, then removes the sources in order, either to the trash or for
    // good, as FOF_ALLOWUNDO says.
    int32_t Delete() {
        const bool trash = (op_.fFlags & FOF_ALLOWUNDO) != 0;
        if (!NoQuestions()) {
            const QString text =
                sources_.size() == 1
                    ? QStringLiteral("'%1' を%2しますか?")
                          .arg(Display(sources_.front()),
                               trash ? QStringLiteral("ごみ箱に移動") : QStringLiteral("削除"))
                    : QStringLiteral("これらの %1 個の項目を%2しますか?")
                          .arg(sources_.size())
                          .arg(trash ? QStringLiteral("ごみ箱に移動") : QStringLiteral("削除"));
            const Answer a = Ask(sources_.size() == 1 ? QStringLiteral("ファイルの削除の確認")
                                                      : QStringLiteral("複数ファイルの削除の確認"),
                                 text, false);
            // No is treated like Cancel and reported as aborted. Ask also answers Cancel when no
            // widgets can be shown, so such a request deletes nothing unless FOF_NOCONFIRMATION is
            // set.
            if (a != Answer::Yes) {
                cancelled_ = true;
                return 0;
            }
        }
        ShowProgress(QStringLiteral("削除しています..."));
        for (const std::string& src : sources_) {
            // Stops before this source; the ones already handled stay deleted or in the trash.
            if (!Step(src)) {
                return 0;
            }
            if (trash) {
                // Never deleted for good when the trash cannot take it.
                if (!QFile::moveToTrash(QString::fromStdString(src))) {
                    // moveToTrash reports only success or failure, so there is no errno to map and
                    // one fixed code is used.
                    return Fail(DE_ACCESSDENIED, src);
                }
            } else {
                struct stat st {};
                // lstat keeps a link to a folder out of the recursive branch: the link is unlinked
                // and the folder behind it stays. If lstat itself fails, unlink is still tried and
                // supplies the errno.
                if (lstat(src.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                    std::error_code ec;
                    std::filesystem::remove_all(src, ec);
                    if (ec) {
                        return Fail(ResultFor(ec.value()), src);
                    }
                } else if (unlink(src.c_str()) != 0) {
                    return Fail(ResultFor(errno), src);
                }
            }
            Advance();
        }
        return 0;
    }

    // The caller's own record, not a copy, so that the aborted flag set in Run reaches the caller.
    SHFILEOPSTRUCTA& op_;
    QWidget* owner_;
    bool canShow_;
    // Native paths without trailing slashes, filled by Expand and not changed afterwards.
    std::vector<std::string> sources_;
    bool wildcard_ = false;
    std::unique_ptr<QProgressDialog> progress_;
    bool yesToAll_ = false;
    // Set when the user cancels, and by a No to the delete question; it is never cleared, so the
    // object cannot serve a second request.
    bool cancelled_ = false;
    int done_ = 0;
};

class LinuxShellFileService final : public ShellFileService {
public:
    int32_t SHFileOperationA(SHFILEOPSTRUCTA* lpFileOp) override {
        if (lpFileOp == nullptr) {
            return DE_INVALIDFILES;
        }
        // A new FileOperation per call, so a "yes to all" or a cancel does not carry over to the
        // next request.
        return FileOperation(*lpFileOp).Run();
    }
};

} // namespace

std::unique_ptr<ShellFileService> MakeLinuxShellFileService() {
    return std::make_unique<LinuxShellFileService>();
}

// The seam creates the Linux service on first use and keeps it for the life of the process, so the
// reference stays valid; an installed service has to be kept alive by whoever set it.
ShellFileService& CurrentShellFileService() {
    return ServiceSeam<ShellFileService, MakeLinuxShellFileService>::Current();
}

void SetShellFileService(ShellFileService* service) {
    ServiceSeam<ShellFileService, MakeLinuxShellFileService>::Set(service);
}

} // namespace platform
