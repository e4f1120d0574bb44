// The open, save and folder dialogs on Qt, shown for real on the offscreen platform and
// answered from the test: the filter list, the start folder, the flags' checks, the path in
// Windows form and code page 932.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/cp932.h"
#include "platform/file_dialogs.h"
#include "platform/paths.h"
#include "tests/gui/system_host.h"
#include "tests/support/temp_drive.h"

namespace {

using system_test::AnswerModal;
using testing_support::TempDrive;

// The dialog's own accept, as its OK button runs it, with every check the dialog makes. Queued,
// so a box that it shows is seen by the next poll rather than inside this one.
void Accept(QFileDialog* dialog) {
    // QFileDialog declares accept protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

// Types a path into the dialog as a user would: its folder opened, its name in the name field
// (selectFile leaves a focused name field alone).
void Choose(QFileDialog* dialog, const std::string& native) {
    const QFileInfo info(QString::fromStdString(native));
    dialog->setDirectory(info.absolutePath());
    // The field is found by the object name it has in Qt's own dialog widget.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(info.fileName());
}

// What a dialog showed, copied while it is open, because the tests check it only after the dialog
// call has returned.
struct Seen {
    QString title;
    QStringList filters;
    QString selectedFilter;
    QString directory;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
};

// Answers the next file dialog: notes what it showed, then chooses `path` (or cancels when it
// is empty).
void AnswerFileDialog(Seen& seen, const QString& path) {
    // The callback is polled for each modal window: false means keep polling, true means the
    // answer is complete. It has to be set up before the dialog call, which blocks until answered.
    // The path is captured by value, but seen by reference, so the caller's object must live until
    // the dialog closes.
    AnswerModal([&seen, path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (dialog == nullptr) {
            return false;
        }
        seen.title = dialog->windowTitle();
        seen.filters = dialog->nameFilters();
        seen.selectedFilter = dialog->selectedNameFilter();
        seen.directory = dialog->directory().absolutePath();
        seen.mode = dialog->acceptMode();
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            Choose(dialog, path.toStdString());
            Accept(dialog);
        }
        return true;
    });
}

// An open or save request together with the buffers it points to. The pointers lead into this
// object's own strings, so a Record is used where it was built; a copy's ofn would still point
// into the first one.
struct Record {
    std::string filter;
    std::string dir;
    std::string file = std::string(256, '\0');
    std::string title = std::string(256, '\0');
    platform::OPENFILENAMEA ofn;
    Record(const core::Text& filterText, const core::Text& start, uint32_t flags) {
        // The filter list ends at an empty entry, that is, at two NULs in a row.
        filter = core::cp932::Encode(filterText) + std::string(2, '\0');
        dir = core::cp932::Encode(start) + std::string(2, '\0');
        ofn.lStructSize = 76;
        ofn.lpstrFilter = filter.c_str();
        // Filter entries are counted from 1, so this is the first pair.
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = 256;
        ofn.lpstrFileTitle = title.data();
        ofn.nMaxFileTitle = 256;
        ofn.lpstrInitialDir = dir.c_str();
        ofn.Flags = flags;
    }
    core::Text Path() const { return core::cp932::Decode(file.c_str()); }
};

// The NULs are appended one by one, since a literal with NULs inside would be cut at the first of
// them.
const core::Text kTwoPairs =
    core::Text(u"テキスト") + u'\0' + u"*.txt;*.log" + u'\0' + u"すべて" + u'\0' + u"*.*";

TEST(OpenDialog, OffersTheFilterEntriesAndReturnsTheChoice) {
    TempDrive drive;
    drive.Put("Data\\予定.txt", "x");
    Record r(kTwoPairs, u"C:\\Data", 0x81804);
    Seen seen;
    AnswerFileDialog(seen, QString::fromStdString(drive.NativeOf("Data\\予定.txt")));
    ASSERT_NE(platform::CurrentDialogService().GetOpenFileNameA(&r.ofn), 0);
    EXPECT_EQ(r.Path(), u"C:\\Data\\予定.txt");
    EXPECT_EQ(core::cp932::Decode(r.title.c_str()), u"予定.txt");
    EXPECT_EQ(r.ofn.nFilterIndex, 1u);
    EXPECT_EQ(seen.title, QStringLiteral("開く"));
    ASSERT_EQ(seen.filters.size(), 2);
    EXPECT_EQ(seen.filters[0], QStringLiteral("テキスト (*.txt *.log)"));
    EXPECT_EQ(seen.filters[1], QStringLiteral("すべて (*.*)"));
    // Compared as a prefix, so a selected filter reported without its pattern list matches too.
    EXPECT_TRUE(seen.filters[0].startsWith(seen.selectedFilter))
        << seen.selectedFilter.toStdString();
    EXPECT_EQ(r.ofn.nFileOffset, 8); // after "C:\Data\"
    // Offsets count code page 932 bytes, not characters: 8 for the folder, 4 for the two kanji and
    // 1 for the dot make 13, where characters would give 11.
    EXPECT_EQ(r.ofn.nFileExtension, 13);
    EXPECT_EQ(seen.directory.toStdString(), drive.NativeOf("Data"));
    EXPECT_EQ(seen.mode, QFileDialog::AcceptOpen);
}

TEST(OpenDialog, CancelGivesZero) {
    TempDrive drive;
    Record r(kTwoPairs, u"C:\\", 0x81804);
    Seen seen;
    AnswerFileDialog(seen, QString());
    EXPECT_EQ(platform::CurrentDialogService().GetOpenFileNameA(&r.ofn), 0);
    EXPECT_EQ(r.file[0], '\0');
}

TEST(OpenDialog, AFileThatMustExistIsAskedForAgain) {
    TempDrive drive;
    drive.Put("real.txt", "x");
    Record r(kTwoPairs, u"C:\\", 0x81804);
    // First a name that does not exist: a warning, the dialog stays; then a real one.
    bool warned = false;
    int step = 0;
    // The polls go through three stages: the missing name is entered once, the warning box is
    // clicked away, and only then is the real name entered. Clicking the box returns false because
    // the dialog behind it still waits for an answer.
    AnswerModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            warned = true;
            box->buttons().constFirst()->click();
            return false;
        }
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (dialog == nullptr) {
            return false;
        }
        if (step++ == 0) {
            Choose(dialog, drive.NativeOf("missing.txt"));
            Accept(dialog);
            return false;
        }
        // Until the warning has been seen the dialog is left alone; entering the real name sooner
        // would skip the case under test.
        if (!warned) {
            return false;
        }
        Choose(dialog, drive.NativeOf("real.txt"));
        Accept(dialog);
        return true;
    });
    ASSERT_NE(platform::CurrentDialogService().GetOpenFileNameA(&r.ofn), 0);
    EXPECT_TRUE(warned);
    EXPECT_EQ(r.Path(), u"C:\\real.txt");
}

TEST(SaveDialog, AsksBeforeOverwritingAndHonoursTheAnswer) {
    TempDrive drive;
    drive.Put("old.txt", "x");
    // These flags differ from the 0x81804 of the open tests by the 0x2 bit alone.
    Record r(kTwoPairs, u"C:\\", 0x81806);
    QString question;
    int step = 0;
    AnswerModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            question = box->text();
            // The button is picked by its label, "Yes", so the test also fails if the box is not
            // in Japanese.
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == QStringLiteral("はい(&Y)")) {
                    b->click();
                    return true;
                }
            }
            return false;
        }
        auto* dialog = qobject_cast<QFileDialog*>(w);
        // The name is entered on the first poll only; later polls that find the dialog again wait
        // for the question box.
        if (dialog == nullptr || step++ > 0) {
            return false;
        }
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("名前を付けて保存"));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        Choose(dialog, drive.NativeOf("old.txt"));
        Accept(dialog);
        return false;
    });
    ASSERT_NE(platform::CurrentDialogService().GetSaveFileNameA(&r.ofn), 0);
    EXPECT_TRUE(question.contains(QStringLiteral("上書きしますか")));
    EXPECT_EQ(r.Path(), u"C:\\old.txt");
}

TEST(SaveDialog, TakesANewNameInAnExistingFolderWhateverTheMustExistFlag) {
    TempDrive drive;
    Record r(kTwoPairs, u"C:\\", 0x81806); // must-exist among the flags, as the library passes
    bool boxShown = false;
    int step = 0;
    // In the good case no poll returns true, because no box appears and the dialog simply closes,
    // so the timer is still running afterwards. The QPointer turns null if the timer has been
    // deleted already.
    const QPointer<QTimer> answering = AnswerModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxShown = true;
            box->buttons().constFirst()->click();
            return false;
        }
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (dialog == nullptr) {
            return false;
        }
        if (step++ == 0) {
            Choose(dialog, drive.NativeOf("new.txt"));
            Accept(dialog);
        } else if (boxShown) {
            // Without this the blocking call below would never return, and the test would hang
            // instead of failing.
            dialog->reject(); // the name was refused and the dialog stayed: give up
            return true;
        }
        return false;
    });
    // The result is kept and checked after the timer is deleted, since a failing ASSERT would
    // leave the test at once with the timer still polling and its captured locals gone.
    const int32_t chosen = platform::CurrentDialogService().GetSaveFileNameA(&r.ofn);
    delete answering.data();
    EXPECT_FALSE(boxShown);
    ASSERT_NE(chosen, 0);
    EXPECT_EQ(r.Path(), u"C:\\new.txt");
}

TEST(FolderDialog, ShowsThePromptAndGivesTheFolderWhole) {
    TempDrive drive;
    std::string deep = "Data";
    // Each turn adds 9 bytes in code page 932, one for the backslash and two for each of four
    // characters. From the 4 of "Data", 33 turns give 301; with "C:\" in front the path has 304
    // bytes, well over the 256 of the buffer passed below.
    while (core::cp932::Encode(core::FromUtf8(deep)).size() < 300) {
        deep += "\\フォルダ";
    }
    std::filesystem::create_directories(drive.NativeOf(deep));
    const std::string title =
        core::cp932::Encode(u"ﾌｫﾙﾀﾞを選択してください") + std::string(2, '\0');
    platform::BROWSEINFOA bi;
    bi.lpszTitle = title.c_str();
    bi.ulFlags = platform::BIF_RETURNONLYFSDIRS;
    QString shownTitle;
    bool dirsOnly = false;
    AnswerModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (dialog == nullptr) {
            return false;
        }
        shownTitle = dialog->windowTitle();
        dirsOnly = dialog->fileMode() == QFileDialog::Directory;
        Choose(dialog, drive.NativeOf(deep));
        Accept(dialog);
        return true;
    });
    platform::DialogService& d = platform::CurrentDialogService();
    platform::ITEMIDLIST* list = d.SHBrowseForFolderA(&bi);
    ASSERT_NE(list, nullptr);
    std::string path(256, '\0');
    // The string is passed whole, not as a bare pointer, so the call can make it longer than the
    // 256 bytes it starts with.
    EXPECT_EQ(d.SHGetPathFromIDListA(list, path), 1);
    // The list belongs to the caller once returned and is freed after the path has been read from
    // it.
    d.SHFree(list);
    EXPECT_EQ(shownTitle, QStringLiteral("ﾌｫﾙﾀﾞを選択してください"));
    EXPECT_TRUE(dirsOnly);
    const core::Text got = core::cp932::Decode(path.c_str());
    EXPECT_GT(std::strlen(path.c_str()), 255u);
    EXPECT_EQ(got, u"C:\\" + core::FromUtf8(deep));
}

TEST(FolderDialog, CancelGivesNoListAndAnUntouchedBuffer) {
    platform::BROWSEINFOA bi;
    AnswerModal([](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (dialog != nullptr) {
            dialog->reject();
        }
        // Polling goes on until a file dialog has really been found and cancelled.
        return dialog != nullptr;
    });
    platform::DialogService& d = platform::CurrentDialogService();
    platform::ITEMIDLIST* list = d.SHBrowseForFolderA(&bi);
    EXPECT_EQ(list, nullptr);
    std::string path(256, '\0');
    // A null list must give 0 and leave all 256 bytes as they were.
    EXPECT_EQ(d.SHGetPathFromIDListA(list, path), 0);
    EXPECT_EQ(path, std::string(256, '\0'));
    // Freeing the null list is part of the check: a caller may do so after a cancel without
    // testing for it.
    d.SHFree(list);
}

} // namespace
