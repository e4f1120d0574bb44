// ShowOpenFile, ShowSaveFile and SelectFolder: the records they hand to the dialogs (a
// recording double) and the texts they make of the answers.
#include <gtest/gtest.h>

#include "core/cp932.h"
#include "tests/gui/system_host.h"
#include "tests/support/system_doubles.h"
#include "toollib/kespar_cmd.h"

namespace {

using system_test::Host;
using testing_support::RecordingDialogs;

// Labels and patterns alternate, separated by NUL. The NULs are added as single characters because
// a literal converted through a pointer would end at its first NUL. Two labels and two patterns
// make the four strings counted below as c.filters.
const core::Text kFilter =
    core::Text(u"テキスト (*.txt)") + u'\0' + u"*.txt" + u'\0' + u"すべて (*.*)" + u'\0' + u"*.*";

TEST(ShowFile, OpenAndSaveFillTheRecordAsTheSystemExpects) {
    // The double is not passed to k and still receives its calls, so it has to be alive before k
    // runs.
    RecordingDialogs dialogs;
    dialogs.chosenFile = "C:\\Data\\a.txt";
    toollib::KesparCmd k;
    EXPECT_EQ(k.ShowOpenFile(Host(), kFilter, u"C:\\Data"), u"C:\\Data\\a.txt");
    EXPECT_EQ(k.ShowSaveFile(Host(), kFilter, u"C:\\Data"), u"C:\\Data\\a.txt");
    // Fatal on purpose: with no recorded calls the loop below would check nothing and pass.
    ASSERT_EQ(dialogs.fileCalls.size(), 2u);
    for (const auto& c : dialogs.fileCalls) {
        SCOPED_TRACE(c.save ? "save" : "open");
        // The two flag words differ in one bit, 0x2, which the save record has in addition.
        EXPECT_EQ(c.record.Flags, c.save ? 0x81806u : 0x81804u);
        EXPECT_EQ(c.record.lStructSize, 76u);
        EXPECT_EQ(c.record.hwndOwner, Host().hWnd());
        EXPECT_NE(c.record.hInstance, 0);
        EXPECT_EQ(c.record.nFilterIndex, 1u);
        EXPECT_EQ(c.record.nMaxFile, 256u);
        EXPECT_EQ(c.record.nMaxFileTitle, 256u);
        EXPECT_TRUE(c.fileBufferEmpty);
        EXPECT_TRUE(c.fileTitleBufferEmpty);
        EXPECT_EQ(c.record.lpstrCustomFilter, nullptr);
        EXPECT_EQ(c.record.nMaxCustFilter, 0u);
        EXPECT_EQ(c.record.lpstrTitle, nullptr);
        EXPECT_EQ(c.record.lpstrDefExt, nullptr);
        EXPECT_EQ(c.record.nFileOffset, 0);
        EXPECT_EQ(c.record.nFileExtension, 0);
        // The record carries code page 932 bytes, so the expected filter is encoded before the
        // comparison.
        EXPECT_EQ(c.filter, core::cp932::Encode(kFilter)); // unchanged, NULs included
        EXPECT_EQ(c.filters.size(), 4u);
        EXPECT_EQ(c.initialDir, "C:\\Data");
    }
}

TEST(ShowFile, CancelGivesEmpty) {
    RecordingDialogs dialogs;
    // A zero result is the dialog's cancel. The answer must then be an empty text, with no error
    // raised.
    dialogs.fileResult = 0;
    toollib::KesparCmd k;
    EXPECT_EQ(k.ShowOpenFile(Host(), kFilter, u""), u"");
    EXPECT_EQ(k.ShowSaveFile(Host(), kFilter, u""), u"");
}

TEST(ShowFile, DoubleBytePathComesBackAsTheSameText) {
    RecordingDialogs dialogs;
    // In code page 932 the second byte of both 表 and 予 is 0x5C, the same as a backslash. Code that
    // looked for separators byte by byte would cut this path in the middle of a character.
    dialogs.chosenFile = core::cp932::Encode(u"C:\\表計算\\ｿﾗ予定.txt");
    toollib::KesparCmd k;
    EXPECT_EQ(k.ShowOpenFile(Host(), kFilter, u"C:\\"), u"C:\\表計算\\ｿﾗ予定.txt");
}

TEST(SelectFolder, BrowsesTheDesktopUnderItsPromptAndReleasesTheList) {
    RecordingDialogs dialogs;
    dialogs.chosenFolder = u"C:\\Data\\予定";
    toollib::KesparCmd k;
    EXPECT_EQ(k.SelectFolder(Host(), 0), u"C:\\Data\\予定");
    ASSERT_EQ(dialogs.browseCalls.size(), 1u);
    const auto& b = dialogs.browseCalls[0];
    EXPECT_EQ(b.title, u"ﾌｫﾙﾀﾞを選択してください");
    EXPECT_EQ(b.record.hwndOwner, Host().hWnd());
    EXPECT_EQ(b.record.pidlRoot, nullptr);
    EXPECT_EQ(b.record.pszDisplayName, nullptr);
    EXPECT_EQ(b.record.ulFlags, 1u);
    EXPECT_EQ(b.record.lpfn, nullptr);
    EXPECT_EQ(b.record.lParam, 0);
    EXPECT_EQ(b.record.iImage, 0);
    // For a short path a single lookup with a buffer of 256 is expected.
    EXPECT_EQ(dialogs.pathBufferSizes, std::vector<size_t>{256});
    EXPECT_EQ(dialogs.pathLists, std::vector<const platform::ITEMIDLIST*>{&dialogs.item});
    // The list that the browse call returned belongs to the caller, so the same pointer must be
    // released, and exactly once.
    EXPECT_EQ(dialogs.freed, std::vector<platform::ITEMIDLIST*>{&dialogs.item});
}

TEST(SelectFolder, AnyOtherRootIsTheDesktopToo) {
    RecordingDialogs dialogs;
    dialogs.chosenFolder = u"C:\\";
    toollib::KesparCmd k;
    k.SelectFolder(Host(), 17);
    ASSERT_EQ(dialogs.browseCalls.size(), 1u);
    // A null root makes the shell start at the desktop, so the 17 must leave no trace in the
    // record.
    EXPECT_EQ(dialogs.browseCalls[0].record.pidlRoot, nullptr);
}

TEST(SelectFolder, CancelGivesEmptyAndStillReleases) {
    RecordingDialogs dialogs;
    dialogs.browseChooses = false;
    toollib::KesparCmd k;
    EXPECT_EQ(k.SelectFolder(Host(), 0), u"");
    // After a cancel the null list still goes through one lookup and one release, the same path as
    // a chosen folder.
    EXPECT_EQ(dialogs.pathLists, std::vector<const platform::ITEMIDLIST*>{nullptr});
    EXPECT_EQ(dialogs.freed, std::vector<platform::ITEMIDLIST*>{nullptr});
}

TEST(SelectFolder, PathsLongerThan255BytesComeBackWhole) {
    RecordingDialogs dialogs;
    // The text starts with 2 bytes and grows by 9 per folder, one for the backslash and two for
    // each of four characters. It stops at 34 folders, 2 + 34 * 9 = 308 bytes, although that is
    // just 172 characters.
    core::Text deep = u"C:";
    while (core::cp932::Encode(deep).size() < 300) {
        deep += u"\\フォルダ";
    }
    dialogs.chosenFolder = deep;
    toollib::KesparCmd k;
    EXPECT_EQ(k.SelectFolder(Host(), 0), deep);
}

} // namespace
