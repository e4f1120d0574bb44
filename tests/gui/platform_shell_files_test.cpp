// The shell file operation on Linux, for real, in temporary folders: copies, moves (across
// file systems too), wildcards, questions answered from the test, and deletion into a trash
// that HOME and XDG_DATA_HOME point into the test's own folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/cp932.h"
#include "platform/paths.h"
#include "platform/shell_files.h"
#include "tests/gui/system_host.h"

namespace {

namespace fs = std::filesystem;

// Builds small file trees in a fresh temporary folder, sends requests through Run and checks both
// the result code and what is then on disk. The fixture maps drive C to the folder's drive
// subfolder, so C:\A\x.txt in a request and Native("A/x.txt") in a check name the same file.
// Environment variables and drive mappings belong to the whole process, so the fixture changes
// them before a test and puts the variables back after it. A test that expects a question calls
// AnswerBox before Run, because Run waits while the box is open.
std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? std::nullopt : std::optional<std::string>(v);
}

// A variable that was unset before is removed again, not set to an empty string; nullopt keeps the
// two cases apart.
void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

class ShellFiles : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string and
        // not a constant.
        std::string templ = (fs::temp_directory_path() / "sora-shell-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        base = templ;
        fs::create_directories(base + "/home");
        fs::create_directories(base + "/data");
        fs::create_directories(base + "/drive");
        // Both values must be read before the setenv calls below, or TearDown would restore the
        // test's own folders.
        oldHome = Env("HOME");
        oldData = Env("XDG_DATA_HOME");
        setenv("HOME", (base + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
        // Nothing may reach the user's own trash: stop here unless Qt sees the test's folders.
        ASSERT_EQ(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString(),
            base + "/data");
        ASSERT_EQ(QDir::homePath().toStdString(), base + "/home");
        platform::MapDrive(u'C', base + "/drive");
    }
    void TearDown() override {
        platform::MapDrive(u'C', "");
        Restore("HOME", oldHome);
        Restore("XDG_DATA_HOME", oldData);
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        fs::remove_all(base, ec);
    }

    // Takes a path relative to drive C, with forward slashes and no leading one.
    std::string Native(const std::string& rel) const { return base + "/drive/" + rel; }
    void Put(const std::string& rel, const std::string& bytes) const {
        fs::create_directories(fs::path(Native(rel)).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the bytes are on disk before the next call. An existing file is replaced.
        std::ofstream(Native(rel), std::ios::binary) << bytes;
    }
    // Takes a full path, unlike Put and Exists, because the trash lies outside the mapped drive. A
    // file that can't be opened reads as an empty string, so compare with non-empty text to prove
    // that it exists.
    std::string Get(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& rel) const { return fs::exists(Native(rel)); }

    // Runs one operation; `aborted` receives the flag the shell set.
    int32_t Run(uint32_t func, const core::Text& from, const core::Text& to, uint16_t flags,
                int32_t* aborted = nullptr) {
        // The operation takes a list of names: one zero ends a name and a further zero ends the
        // list. The structure holds only pointers, so both strings must live until the call
        // returns.
        std::string fromList = core::cp932::Encode(from) + std::string(2, '\0');
        std::string toList = core::cp932::Encode(to) + std::string(2, '\0');
        platform::SHFILEOPSTRUCTA op;
        op.wFunc = func;
        op.pFrom = fromList.c_str();
        // A delete has no destination; the tests pass an empty text for it, which becomes a null
        // pointer here.
        op.pTo = to.empty() ? nullptr : toList.c_str();
        op.fFlags = flags;
        const int32_t r = platform::CurrentShellFileService().SHFileOperationA(&op);
        if (aborted != nullptr) {
            *aborted = op.fAnyOperationsAborted;
        }
        return r;
    }

    std::string base;
    std::optional<std::string> oldHome, oldData;
};

// Tests that want a question pass FOF_SILENT alone, since FOF_NOCONFIRMATION suppresses it.
constexpr uint16_t kQuiet = platform::FOF_SILENT | platform::FOF_NOCONFIRMATION;

// Answers the next question box by the text of one of its buttons.
void AnswerBox(const QString& button, QString* text = nullptr) {
    // Returning false keeps the timer polling, so another widget or a box without the wanted
    // button is left open. Use this only when a box will appear: the timer outlives the test and
    // could answer a later one, and `text` must stay valid until then.
    system_test::AnswerModal([button, text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box == nullptr) {
            return false;
        }
        if (text != nullptr) {
            *text = box->text();
        }
        for (QAbstractButton* b : box->buttons()) {
            // The whole label must match, including the mnemonic part such as (&N).
            if (b->text() == button) {
                b->click();
                return true;
            }
        }
        return false;
    });
}

TEST_F(ShellFiles, CopiesAFileAndAFolderTree) {
    Put("A/x.txt", "hello");
    Put("A/sub/y.txt", "deep");
    fs::create_directories(Native("B"));
    EXPECT_EQ(Run(platform::FO_COPY, u"C:\\A\\x.txt", u"C:\\B", kQuiet), 0);
    EXPECT_EQ(Get(Native("B/x.txt")), "hello");
    // An existing destination folder receives the source under its own name, so A lands in B/A.
    // The trailing backslash must make no difference.
    EXPECT_EQ(Run(platform::FO_COPY, u"C:\\A", u"C:\\B\\", kQuiet), 0);
    EXPECT_EQ(Get(Native("B/A/sub/y.txt")), "deep");
    EXPECT_EQ(Get(Native("A/x.txt")), "hello"); // the source stays
}

TEST_F(ShellFiles, WildcardsTakeFoldersUnlessFilesOnly) {
    Put("A/1.txt", "1");
    Put("A/2.TXT", "2");
    Put("A/dir.txt/inner", "i");
    Put("A/other.log", "o");
    fs::create_directories(Native("F"));
    fs::create_directories(Native("G"));
    // The pattern matches 1.txt, 2.TXT and the folder dir.txt; FOF_FILESONLY drops the folder,
    // which leaves two files.
    EXPECT_EQ(Run(platform::FO_COPY, u"C:\\A\\*.txt", u"C:\\F", kQuiet | platform::FOF_FILESONLY),
              0);
    EXPECT_TRUE(Exists("F/1.txt"));
    EXPECT_TRUE(Exists("F/2.TXT")); // matched without regard to case
    EXPECT_FALSE(Exists("F/dir.txt"));
    EXPECT_FALSE(Exists("F/other.log"));
    EXPECT_EQ(Run(platform::FO_COPY, u"C:\\A\\*.txt", u"C:\\G", kQuiet), 0);
    EXPECT_TRUE(Exists("G/dir.txt/inner"));
    // A pattern that matches nothing is an error, not an empty success.
    EXPECT_NE(Run(platform::FO_COPY, u"C:\\A\\*.none", u"C:\\G", kQuiet), 0);
}

TEST_F(ShellFiles, MovesFilesAndFolders) {
    Put("A/x.txt", "x");
    Put("A/T/y.txt", "y");
    Put("B/x.txt", "old");
    // B/x.txt already exists, and with confirmation off it is replaced without a question.
    EXPECT_EQ(Run(platform::FO_MOVE, u"C:\\A\\x.txt", u"C:\\B", kQuiet), 0);
    EXPECT_EQ(Get(Native("B/x.txt")), "x");
    EXPECT_FALSE(Exists("A/x.txt"));
    EXPECT_EQ(Run(platform::FO_MOVE, u"C:\\A\\T", u"C:\\B", kQuiet), 0);
    EXPECT_EQ(Get(Native("B/T/y.txt")), "y");
    EXPECT_FALSE(Exists("A/T"));
}

TEST_F(ShellFiles, MoveAcrossFileSystemsCopiesThenDeletes) {
    if (!fs::is_directory("/dev/shm")) {
        GTEST_SKIP() << "no /dev/shm";
    }
    // The process id keeps test runs at the same time out of each other's folder.
    const std::string other = "/dev/shm/sora-move-" + std::to_string(getpid());
    fs::create_directories(other + "/T");
    std::ofstream(other + "/T/a.txt") << "across";
    platform::MapDrive(u'D', other);
    fs::create_directories(Native("B"));
    EXPECT_EQ(Run(platform::FO_MOVE, u"D:\\T", u"C:\\B", kQuiet), 0);
    EXPECT_EQ(Get(Native("B/T/a.txt")), "across");
    EXPECT_FALSE(fs::exists(other + "/T"));
    // TearDown handles only drive C and `base`, so this test clears drive D and its folder itself.
    // The checks above are EXPECT, not ASSERT, so a failed one still gets here.
    platform::MapDrive(u'D', "");
    fs::remove_all(other);
}

TEST_F(ShellFiles, FailedMoveKeepsTheSource) {
    Put("A/T/y.txt", "keep");
    // A plain file holds the name the moved folder needs, so the move can't finish. Neither side
    // may lose data, which rules out deleting the source or the obstacle first.
    Put("B/T", "a file where the folder would go");
    EXPECT_NE(Run(platform::FO_MOVE, u"C:\\A\\T", u"C:\\B", kQuiet), 0);
    EXPECT_EQ(Get(Native("A/T/y.txt")), "keep");
    EXPECT_EQ(Get(Native("B/T")), "a file where the folder would go");
}

TEST_F(ShellFiles, RefusesToCopyIntoItselfOrOntoItself) {
    Put("A/x.txt", "x");
    // The destination lies below the source, so a copy would keep meeting its own output.
    EXPECT_EQ(Run(platform::FO_COPY, u"C:\\A", u"C:\\A\\Sub", kQuiet), platform::DE_DESTSUBTREE);
    EXPECT_FALSE(Exists("A/Sub/A"));
    // Copying x.txt into the folder it is already in gives the source path as the target. Reading
    // the text back afterwards shows the file wasn't emptied.
    EXPECT_EQ(Run(platform::FO_COPY, u"C:\\A\\x.txt", u"C:\\A", kQuiet), platform::DE_SAMEFILE);
    EXPECT_EQ(Get(Native("A/x.txt")), "x");
}

TEST_F(ShellFiles, MissingSourcesAndUnknownOperationsFail) {
    fs::create_directories(Native("B"));
    EXPECT_NE(Run(platform::FO_COPY, u"C:\\nothing.txt", u"C:\\B", kQuiet), 0);
    EXPECT_NE(Run(platform::FO_DELETE, u"C:\\nothing.txt", u"", kQuiet), 0);
    EXPECT_NE(Run(platform::FO_COPY, u"Q:\\x.txt", u"C:\\B", kQuiet), 0);
    Put("A/x.txt", "x");
    // Zero is none of the FO_ operations, so the call must fail and leave the file alone.
    EXPECT_NE(Run(0, u"C:\\A\\x.txt", u"C:\\B", kQuiet), 0);
    EXPECT_TRUE(Exists("A/x.txt"));
}

TEST_F(ShellFiles, OverwriteQuestionAnsweredNoLeavesBothFiles) {
    Put("A/x.txt", "new");
    Put("B/x.txt", "old");
    QString asked;
    AnswerBox(QStringLiteral("いいえ(&N)"), &asked);
    // Starts at a value the test doesn't expect, so the 0 checked below must have come from the
    // call.
    int32_t aborted = -1;
    // No skips this one file but doesn't count as an abort: the result and the flag are both 0,
    // and the move keeps its source.
    EXPECT_EQ(Run(platform::FO_MOVE, u"C:\\A\\x.txt", u"C:\\B", platform::FOF_SILENT, &aborted), 0);
    EXPECT_EQ(aborted, 0);
    EXPECT_TRUE(asked.contains(QStringLiteral("x.txt")));
    EXPECT_EQ(Get(Native("B/x.txt")), "old");
    EXPECT_EQ(Get(Native("A/x.txt")), "new");
}

TEST_F(ShellFiles, OverwriteQuestionAnsweredYesReplaces) {
    Put("A/x.txt", "new");
    Put("B/x.txt", "old");
    AnswerBox(QStringLiteral("はい(&Y)"));
    EXPECT_EQ(Run(platform::FO_COPY, u"C:\\A\\x.txt", u"C:\\B", platform::FOF_SILENT), 0);
    EXPECT_EQ(Get(Native("B/x.txt")), "new");
}

TEST_F(ShellFiles, CancelSetsTheAbortedFlagAndStops) {
    Put("A/x.txt", "new");
    Put("B/x.txt", "old");
    AnswerBox(QStringLiteral("キャンセル"));
    int32_t aborted = 0;
    // Cancel also returns 0, so only the aborted flag tells it from a finished copy.
    EXPECT_EQ(Run(platform::FO_COPY, u"C:\\A\\x.txt", u"C:\\B", platform::FOF_SILENT, &aborted), 0);
    EXPECT_EQ(aborted, 1);
    EXPECT_EQ(Get(Native("B/x.txt")), "old");
}

TEST_F(ShellFiles, DeleteWithUndoGoesToTheTrash) {
    Put("A/x.txt", "precious");
    Put("A/y.tmp", "y");
    EXPECT_EQ(Run(platform::FO_DELETE, u"C:\\A\\x.txt", u"", kQuiet | platform::FOF_ALLOWUNDO), 0);
    EXPECT_FALSE(Exists("A/x.txt"));
    // The trash keeps the content under files and a matching .trashinfo record under info; both
    // must be there for the entry to be complete.
    EXPECT_EQ(Get(base + "/data/Trash/files/x.txt"), "precious");
    EXPECT_TRUE(fs::exists(base + "/data/Trash/info/x.txt.trashinfo"));
    // The same call without FOF_ALLOWUNDO bypasses the trash.
    EXPECT_EQ(Run(platform::FO_DELETE, u"C:\\A\\*.tmp", u"", kQuiet), 0);
    EXPECT_FALSE(Exists("A/y.tmp"));
    EXPECT_FALSE(fs::exists(base + "/data/Trash/files/y.tmp")); // for good
}

TEST_F(ShellFiles, DeleteQuestionAnsweredNoKeepsTheFile) {
    Put("A/x.txt", "x");
    QString asked;
    AnswerBox(QStringLiteral("いいえ(&N)"), &asked);
    int32_t aborted = 0;
    EXPECT_EQ(Run(platform::FO_DELETE, u"C:\\A\\x.txt", u"",
                  platform::FOF_SILENT | platform::FOF_ALLOWUNDO, &aborted),
              0);
    // No to a delete question sets the flag, unlike No to an overwrite question, which leaves it
    // 0.
    EXPECT_EQ(aborted, 1);
    // FOF_ALLOWUNDO was passed, so the question must name the trash.
    EXPECT_TRUE(asked.contains(QStringLiteral("ごみ箱")));
    EXPECT_TRUE(Exists("A/x.txt"));
}

TEST_F(ShellFiles, DeleteQuestionAnsweredYesDeletes) {
    Put("A/x.txt", "x");
    AnswerBox(QStringLiteral("はい(&Y)"));
    // Leaving out FOF_NOCONFIRMATION is enough to bring up the question, even without
    // FOF_ALLOWUNDO.
    EXPECT_EQ(Run(platform::FO_DELETE, u"C:\\A\\x.txt", u"", platform::FOF_SILENT), 0);
    EXPECT_FALSE(Exists("A/x.txt"));
}

} // namespace
