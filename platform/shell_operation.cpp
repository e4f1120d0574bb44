/*
 * Carries out a shell copy, move or delete request with POSIX and std::filesystem calls, asking
 * and reporting through ShellPrompts. Run expands pFrom into native source paths, then passes
 * control to Delete or Transfer, which take the sources in order and stop at the first failure;
 * what was done before stays done. TransferOne and TransferFolder call each other to work down a
 * folder tree. A cancel is no error: the methods return 0 and set cancelled_, so a loop over
 * sources or entries has to look at both before it goes on.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/posix_p.h"
#include "platform/shell_operation_p.h"

namespace platform {
namespace {

using posix::BaseName;
using posix::Parent;

// A native name that really holds * or ? counts as a pattern too.
bool HasWildcard(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

core::Text Display(const std::string& native) {
    return FromNativeName(BaseName(native));
}

// Takes errno values and also the values of std::error_code from std::filesystem, which are errno
// numbers here. Anything unlisted, such as ENOTDIR, becomes DE_ERROR.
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

// The default sentence serves DE_INVALIDFILES as well as DE_ERROR, for instance when pTo names no
// destination.
core::Text ReasonFor(int32_t result) {
    switch (result) {
    case DE_FILENOTFOUND:
        return u"指定されたファイルが見つかりません。";
    case DE_ACCESSDENIED:
        return u"アクセスが拒否されました。";
    case DE_DISKFULL:
        return u"ディスクの空き領域が不足しています。";
    case DE_SAMEFILE:
        return u"コピー元とコピー先のファイル名が同じです。";
    case DE_DESTSUBTREE:
        return u"コピー先のフォルダはコピー元のフォルダのサブフォルダです。";
    case DE_FILEDESTISFLD:
        return u"同じ名前のファイルまたはフォルダが既に存在します。";
    default:
        return u"ファイルを処理できません。";
    }
}

// Holds the state of a single request, so an object is run once. It keeps references to the
// request, the prompts and the trash function, which must outlive it.
class FileOperation {
public:
    FileOperation(SHFILEOPSTRUCTA& op, ShellPrompts& prompts, const MoveToTrash& trash)
        : op_(op), prompts_(prompts), trash_(trash), canShow_(prompts.CanShow()) {}

    int32_t Run() {
        // Cleared first, so a value left in the caller's structure from an earlier call is not
        // taken for a cancel.
        op_.fAnyOperationsAborted = 0;
        int32_t result;
        if (op_.wFunc != FO_COPY && op_.wFunc != FO_MOVE && op_.wFunc != FO_DELETE) {
            result = DE_INVALIDFILES;
        } else {
            // All names are resolved before anything is changed: if the third of three is missing,
            // the first two are still untouched.
            result = Expand();
            if (result == 0) {
                result = op_.wFunc == FO_DELETE ? Delete() : Transfer();
            }
        }
        if (cancelled_) {
            op_.fAnyOperationsAborted = 1;
        }
        return result;
    }

private:
    // Silences progress and failure notices but not questions. With FOF_SILENT alone, replacing
    // and deleting still ask; only FOF_NOCONFIRMATION stops that.
    bool Silent() const { return (op_.fFlags & FOF_SILENT) != 0 || !canShow_; }
    bool NoQuestions() const { return (op_.fFlags & FOF_NOCONFIRMATION) != 0; }
    bool Moving() const { return op_.wFunc == FO_MOVE; }
    // Knows only move and copy, and would answer copy for a delete, which is why Fail supplies its
    // own word there.
    core::Text Verb() const { return Moving() ? u"移動" : u"コピー"; }

    // The sources: every name of pFrom, a wildcard in its last part expanded.
    int32_t Expand() {
        const std::vector<core::Text> names = core::cp932::DecodeNulList(op_.pFrom);
        if (names.empty()) {
            return DE_INVALIDFILES;
        }
        for (const core::Text& name : names) {
            std::string native;
            if (!ToNative(name, native)) {
                return Fail(DE_FILENOTFOUND, core::ToUtf8(name));
            }
            native = posix::StripSlashes(native);
            const std::string pattern = BaseName(native);
            if (!HasWildcard(pattern)) {
                struct stat st {};
                // lstat looks at the link itself, so a symlink whose target is gone is still a
                // valid source.
                if (lstat(native.c_str(), &st) != 0) {
                    return Fail(ResultFor(errno), native);
                }
                sources_.push_back(native);
                continue;
            }
            // Set even if the pattern matches a single file, because Transfer must then treat the
            // destination as a folder: *.txt copied to a missing "out" gives out/a.txt, not a file
            // called out.
            wildcard_ = true;
            const std::string folder = Parent(native);
            // "*.*" takes every name, dotted or not, as the system's search does.
            const core::Text match = pattern == "*.*" ? core::Text(u"*") : FromNativeName(pattern);
            posix::Dir dir(folder);
            if (!dir.Valid()) {
                return Fail(ResultFor(errno), native);
            }
            const size_t before = sources_.size();
            while (const dirent* e = dir.Next()) {
                const std::string entry = e->d_name;
                if (entry == "." || entry == ".." || !WildcardMatch(match, FromNativeName(entry))) {
                    continue;
                }
                const std::string path = folder == "/" ? "/" + entry : folder + "/" + entry;
                struct stat st {};
                // Only wildcard matches are filtered; a folder given by its full name passes
                // despite FOF_FILESONLY. stat follows links, so a link to a regular file is kept
                // while a link to a folder or to nothing is dropped.
                if ((op_.fFlags & FOF_FILESONLY) != 0 &&
                    (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) {
                    continue;
                }
                sources_.push_back(path);
            }
            // Compared with the count before this pattern, since earlier names may already have
            // filled the list. A pattern that matches nothing fails the whole operation.
            if (sources_.size() == before) {
                return Fail(DE_FILENOTFOUND, native);
            }
        }
        return 0;
    }

    void ShowProgress(const core::Text& title) {
        if (Silent()) {
            return;
        }
        // Stays false in a silent run, which keeps Step and Advance away from a progress dialog
        // that was never opened. The total counts the named sources, not the files inside them.
        progress_ = true;
        prompts_.Progress(
            op_.lpszProgressTitle != nullptr ? core::cp932::Decode(op_.lpszProgressTitle) : title,
            static_cast<int>(sources_.size()));
    }

    // Shows the name at work; false once the user has cancelled the progress.
    bool Step(const std::string& native) {
        if (!progress_) {
            return true;
        }
        if (!prompts_.Step(Display(native))) {
            cancelled_ = true;
            return false;
        }
        return true;
    }

    void Advance() {
        if (progress_) {
            prompts_.Advance();
        }
    }

    // Tells the user what failed, unless the operation is silent; returns the result.
    int32_t Fail(int32_t result, const std::string& native) {
        // The result passes through unchanged, so callers can report and return in one statement.
        if (!Silent()) {
            const core::Text verb = op_.wFunc == FO_DELETE ? u"削除" : Verb();
            prompts_.Fail(u"'" + Display(native) + u"' を" + verb + u"できません: " +
                          ReasonFor(result));
        }
        return result;
    }

    ShellAnswer Ask(const core::Text& title, const core::Text& text, bool offerAll) {
        if (!canShow_) {
            return ShellAnswer::Cancel; // nobody to ask: change nothing
        }
        return prompts_.Ask(title, text, offerAll);
    }

    // Asks before replacing; false to leave the target (No) or to stop (Cancel sets the flag).
    bool MayReplace(const std::string& target, bool folder) {
        // A Yes to all given once covers every later conflict of the request, files and folders
        // alike and at any depth.
        if (NoQuestions() || yesToAll_) {
            return true;
        }
        const core::Text text =
            folder ? u"このフォルダには既にフォルダ '" + Display(target) +
                         u"' が存在します。\n\n同じ名前のファイルは置き換えられます。フォルダの" +
                         Verb() + u"を続けますか?"
                   : u"このフォルダには既にファイル '" + Display(target) +
                         u"' が存在します。\n\n既存のファイルを置き換えますか?";
        switch (Ask(folder ? u"フォルダ上書きの確認" : u"ファイル上書きの確認", text, true)) {
        case ShellAnswer::YesToAll:
            yesToAll_ = true;
            return true;
        case ShellAnswer::Yes:
            return true;
        case ShellAnswer::No:
            return false;
        case ShellAnswer::Cancel:
            cancelled_ = true;
            return false;
        }
        return false;
    }

    int32_t Transfer() {
        const std::vector<core::Text> targets = core::cp932::DecodeNulList(op_.pTo);
        std::string dest;
        // Only the first name in pTo is used; further ones are ignored.
        if (targets.empty() || !ToNative(targets.front(), dest)) {
            return Fail(DE_INVALIDFILES, std::string());
        }
        dest = posix::StripSlashes(dest);
        struct stat st {};
        // stat follows links, so a symlink to a folder is accepted as a destination folder.
        const bool destIsFolder = stat(dest.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        // One named source and a destination that does not exist: the copy takes that name.
        const bool rename = !destIsFolder && sources_.size() == 1 && !wildcard_;
        // Several sources, or a wildcard, need a folder to go into, so it is made with any missing
        // parents. In the rename case nothing is made here, and an existing file at dest is left
        // for TransferOne to ask about.
        if (!destIsFolder && !rename) {
            std::error_code ec;
            std::filesystem::create_directories(dest, ec);
            if (ec) {
                return Fail(ResultFor(ec.value()), dest);
            }
        }
        ShowProgress(Moving() ? u"移動しています..." : u"コピーしています...");
        for (const std::string& src : sources_) {
            const std::string target = rename ? dest : dest + "/" + BaseName(src);
            const int32_t r = TransferOne(src, target);
            if (r != 0) {
                return r;
            }
            // A result of 0 can mean done, kept by a No, or cancelled. Only the flag tells the
            // last apart; a source kept by a No still counts as progress.
            if (cancelled_) {
                return 0;
            }
            Advance();
        }
        return 0;
    }

    int32_t TransferOne(const std::string& src, const std::string& target) {
        if (!Step(src)) {
            return 0;
        }
        struct stat from {};
        // A symlink is examined as itself, so one that points to a folder is handled below as a
        // single item and its contents are not walked.
        if (lstat(src.c_str(), &from) != 0) {
            return Fail(ResultFor(errno), src);
        }
        struct stat to {};
        const bool exists = lstat(target.c_str(), &to) == 0;
        // Equal device and inode mean one and the same file however the two paths are spelled,
        // hard links included. This has to come before any replacing, or a file could be copied
        // over itself and then unlinked as the source.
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
        // Tried first because rename needs no copying and replaces the target in one step. Any
        // failure, such as EXDEV between two file systems, falls through to copy and unlink.
        if (Moving() && ::rename(src.c_str(), target.c_str()) == 0) {
            posix::SyncFolder(Parent(target));
            return 0;
        }
        const int err = posix::CopyAtomically(src, target);
        if (err != 0) {
            return Fail(ResultFor(err), src);
        }
        // The copy is complete and on disk; only now may the source go.
        if (Moving() && unlink(src.c_str()) != 0) {
            return Fail(ResultFor(errno), src);
        }
        return 0;
    }

    int32_t TransferFolder(const std::string& src, const std::string& target,
                           const struct stat* existing) {
        std::error_code ec;
        // Resolves links and dots, so a target that reaches into the source through a symlink is
        // caught too; the target need not exist yet.
        const std::string real = std::filesystem::weakly_canonical(src, ec).string();
        const std::string realTarget = std::filesystem::weakly_canonical(target, ec).string();
        // The added slash limits the match to whole path parts. For source /a/b, the target /a/b/c
        // begins with "/a/b/" and is refused, while /a/bc does not and goes on. Without this check
        // the mkdir below would place the target among the entries to copy, and the recursion
        // would feed itself.
        if (realTarget.compare(0, real.size() + 1, real + "/") == 0) {
            return Fail(DE_DESTSUBTREE, target);
        }
        if (existing != nullptr) {
            // The stat data comes from lstat, so a symlink standing at the target is refused here
            // even when it points to a folder.
            if (!S_ISDIR(existing->st_mode)) {
                return Fail(DE_FILEDESTISFLD, target);
            }
            if (!MayReplace(target, true)) {
                return 0;
            }
        } else {
            // The whole tree moves at once only where no target exists. Into an existing folder
            // the entries are merged one by one, so that each conflict can be asked about.
            if (Moving() && ::rename(src.c_str(), target.c_str()) == 0) {
                return 0;
            }
            struct stat st {};
            stat(src.c_str(), &st);
            // The owner's rights are added so that the new folder can be filled even if the source
            // is read-only: 0555 becomes 0755, before the umask applies.
            if (mkdir(target.c_str(), (st.st_mode & 07777) | S_IRWXU) != 0) {
                return Fail(ResultFor(errno), target);
            }
        }
        // The names are gathered in full before any is worked on, since a move takes entries out
        // of the folder being read. The inner scope ends the Dir before the recursion starts.
        std::vector<std::string> entries;
        {
            posix::Dir dir(src);
            if (!dir.Valid()) {
                return Fail(ResultFor(errno), src);
            }
            while (const dirent* e = dir.Next()) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") {
                    entries.push_back(name);
                }
            }
        }
        for (const std::string& name : entries) {
            // Each entry goes through Step, so a cancel takes effect inside a large folder, but
            // Advance is left to Transfer because the bar counts named sources only.
            const int32_t r = TransferOne(src + "/" + name, target + "/" + name);
            if (r != 0 || cancelled_) {
                return r;
            }
        }
        // rmdir removes only an empty folder, so its failure is the expected outcome when
        // something was kept and is not reported.
        if (Moving()) {
            // Whatever the user chose to keep (answered No) stays, and so does its folder.
            rmdir(src.c_str());
        }
        return 0;
    }

    int32_t Delete() {
        const bool trash = (op_.fFlags & FOF_ALLOWUNDO) != 0;
        if (!NoQuestions()) {
            const core::Text verb = trash ? u"ごみ箱に移動" : u"削除";
            const core::Text text =
                sources_.size() == 1
                    ? u"'" + Display(sources_.front()) + u"' を" + verb + u"しますか?"
                    : u"これらの " + core::NumberText(static_cast<long long>(sources_.size())) +
                          u" 個の項目を" + verb + u"しますか?";
            const ShellAnswer a =
                Ask(sources_.size() == 1 ? u"ファイルの削除の確認" : u"複数ファイルの削除の確認",
                    text, false);
            // Anything but Yes counts as a cancel, including the answer Ask gives when nothing can
            // be shown. An unattended delete therefore needs FOF_NOCONFIRMATION.
            if (a != ShellAnswer::Yes) {
                cancelled_ = true;
                return 0;
            }
        }
        ShowProgress(u"削除しています...");
        for (const std::string& src : sources_) {
            if (!Step(src)) {
                return 0;
            }
            if (trash) {
                // Never deleted for good when the trash cannot take it.
                if (!trash_(src)) {
                    return Fail(DE_ACCESSDENIED, src);
                }
            } else {
                struct stat st {};
                // lstat keeps a symlink to a folder out of remove_all: the link is unlinked and
                // the folder behind it stays. If lstat itself fails, unlink is tried and supplies
                // the errno to report.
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

    // Also the way back to the caller: Run writes fAnyOperationsAborted into it.
    SHFILEOPSTRUCTA& op_;
    ShellPrompts& prompts_;
    const MoveToTrash& trash_;
    bool canShow_;
    // Native paths in the order of pFrom, filled by Expand and only read afterwards.
    std::vector<std::string> sources_;
    bool wildcard_ = false;
    bool progress_ = false;
    bool yesToAll_ = false;
    // Set by a cancelled Step, by Cancel in MayReplace and by a declined delete. It is never
    // cleared, so each level of the recursion sees it and unwinds.
    bool cancelled_ = false;
};

} // namespace

int32_t RunShellOperation(SHFILEOPSTRUCTA& op, ShellPrompts& prompts, const MoveToTrash& trash) {
    return FileOperation(op, prompts, trash).Run();
}

} // namespace platform
