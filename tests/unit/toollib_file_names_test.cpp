/*
 * Checks the path helpers and the warning for a missing file. GetFileName cuts after the last
 * backslash or colon, and GetFileExt looks for the last dot within that name only. FormatPathName
 * replaces the middle of a long path with three dots so that it fits a width counted in code page
 * 932 bytes. FileFound looks for the file on a temporary drive and reports a missing one in a
 * message box, which a recording double captures for the test.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include <vector>

#include "core/cp932.h"
#include "tests/support/temp_drive.h"
#include "tests/support/ui_doubles.h"
#include "toollib/kespar_cmd.h"
#include "ui/services.h"

namespace {

using core::Text;

TEST(GetFileName, LastPart) {
    struct Row {
        const char* name;
        Text in;
        Text out;
    };
    // Whichever separator comes last wins, so C:\Data\x:y gives y. In code page 932 the second
    // byte of 表 and ソ equals the backslash, so a search by bytes would cut these names in two.
    const Row rows[] = {
        {"full_path", u"C:\\Data\\0105.edt", u"0105.edt"},
        {"drive_and_name", u"C:0105.edt", u"0105.edt"},
        {"ends_in_backslash", u"C:\\Data\\", u""},
        {"bare_name", u"0105.edt", u"0105.edt"},
        {"empty", u"", u""},
        {"colon_after_backslash", u"C:\\Data\\x:y", u"y"},
        {"backslash_after_colon", u"C:Data\\y", u"y"},
        {"double_byte_names", u"C:\\表示\\ソフト.txt", u"ソフト.txt"},
        {"slash_is_no_separator", u"C:\\a/b", u"a/b"},
        {"full_width_backslash_is_no_separator", u"a＼b", u"a＼b"},
        {"yen_sign_is_no_separator", u"a\u00A5b", u"a\u00A5b"},
    };
    toollib::KesparCmd k;
    for (const Row& r : rows) {
        EXPECT_EQ(k.GetFileName(r.in), r.out) << r.name;
    }
}

TEST(GetFileExt, ExtensionOfTheNamePart) {
    struct Row {
        const char* name;
        Text in;
        Text out;
    };
    // The folder is cut off first; otherwise the dot in Data.old would give old\readme as the
    // extension.
    const Row rows[] = {
        {"dot_in_folder_only", u"C:\\Data.old\\readme", u""},
        {"last_dot_counts", u"archive.tar.gz", u"gz"},
        {"trailing_dot", u"file.", u""},
        {"empty", u"", u""},
        {"case_kept", u"C:\\Data\\0105.EDT", u"EDT"},
        {"leading_only_dot", u".profile", u"profile"},
        {"after_drive", u"C:a.b", u"b"},
        {"no_dot", u"C:\\Data\\readme", u""},
        {"double_byte", u"日記.テキスト", u"テキスト"},
    };
    toollib::KesparCmd k;
    for (const Row& r : rows) {
        EXPECT_EQ(k.GetFileExt(r.in), r.out) << r.name;
    }
}

TEST(FormatPathName, ShortensToTheWidth) {
    toollib::KesparCmd k;
    const Text forty = u"C:\\" + Text(37, u'a');
    ASSERT_EQ(forty.size(), 40u);
    EXPECT_EQ(k.FormatPathName(40, forty), forty);

    // 3 + 18 + 1 + 19 = 41 characters, one more than the width, with X near the middle.
    const Text fortyOne = u"C:\\" + Text(18, u'a') + u"X" + Text(19, u'b');
    const Text shortened = k.FormatPathName(40, fortyOne);
    // 18 characters stay on each side and the five in between, X among them, give way to three
    // dots: 18 + 3 + 18 = 39.
    EXPECT_EQ(shortened, fortyOne.substr(0, 18) + u"..." + fortyOne.substr(23));
    EXPECT_EQ(shortened.size(), 39u);
    EXPECT_EQ(k.FormatPathName(41, fortyOne + u"c").size(), 39u);

    // Up to width 5 no character is kept on either side. The dots are returned even where they are
    // wider than the width asked for.
    for (const int16_t tiny : std::initializer_list<int16_t>{5, 4, 1, 0, -3}) {
        EXPECT_EQ(k.FormatPathName(tiny, u"C:\\abcdef"), u"...") << tiny;
    }
    EXPECT_EQ(k.FormatPathName(6, u"C:\\abcdef"), u"C...f");
    EXPECT_EQ(k.FormatPathName(0, u""), u"");
    // Empty text has width 0, which fits 0 but exceeds -1, so it is shortened like any other.
    EXPECT_EQ(k.FormatPathName(-1, u""), u"...");

    // Widths are bytes: ten kanji are 20 bytes, and a cut never splits one.
    const Text kanji = u"一二三四五六七八九十";
    EXPECT_EQ(k.FormatPathName(20, kanji), kanji);
    // Four kanji on each side make 8 + 3 + 8 = 19 bytes, exactly the width.
    EXPECT_EQ(k.FormatPathName(19, kanji), u"一二三四...七八九十");
    EXPECT_EQ(k.FormatPathName(11, kanji), u"一二...九十");
    // Half-width katakana count one byte each.
    EXPECT_EQ(k.FormatPathName(5, u"ｱｲｳｴｵ"), u"ｱｲｳｴｵ");
}

using testing_support::RecordingBoxes;

TEST(FileFound, WarnsOnlyWhenMissing) {
    // The file is created on this drive before the first call; b.edt never is.
    testing_support::TempDrive drive;
    drive.Put("data\\a.edt", "x");
    RecordingBoxes boxes;
    toollib::KesparCmd k;

    k.FileFound(u"C:\\data\\a.edt");
    EXPECT_TRUE(boxes.calls.empty());

    k.FileFound(u"c:\\data\\b.edt");
    // The count is asserted before the entry is read, since indexing a missing entry would be
    // undefined. Calls add up over the whole test.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].prompt, u"[ C:\\DATA\\B.EDT ] が見つかりません。");
    EXPECT_EQ(boxes.calls[0].title, u"警告");
    EXPECT_EQ(boxes.calls[0].buttons, ui::vbOKOnly + ui::vbCritical);
    EXPECT_EQ(boxes.calls[0].buttons, 16);

    // Letters in upper case, full-width ones too; kana and half-width katakana unchanged.
    k.FileFound(u"c:\\ｄａｔａ\\かなｶﾅ\\x.edt");
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].prompt, u"[ C:\\ＤＡＴＡ\\かなｶﾅ\\X.EDT ] が見つかりません。");
    // Every letter the code page holds in both cases: Greek, Cyrillic, small Roman numerals.
    k.FileFound(u"c:\\αω\\жё\\ⅰⅹ.edt");
    ASSERT_EQ(boxes.calls.size(), 3u);
    EXPECT_EQ(boxes.calls[2].prompt, u"[ C:\\ΑΩ\\ЖЁ\\ⅠⅩ.EDT ] が見つかりません。");

    // A folder is not a file, and an empty name is missing.
    k.FileFound(u"C:\\data");
    k.FileFound(u"");
    // Three earlier warnings plus one for the folder and one for the empty name.
    ASSERT_EQ(boxes.calls.size(), 5u);
    EXPECT_EQ(boxes.calls[4].prompt, u"[  ] が見つかりません。");
}

} // namespace
