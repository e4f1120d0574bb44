/*
 * Checks the path and file helpers of KesparCmd against real folders that a TempDrive shows as
 * drive C:. The pure text helpers come first, then DirMake, which completes the path in the
 * caller's variable and creates the levels one by one, then the look-up and deletion of files.
 * Tests reach the drive by its Windows path through KesparCmd and by its native path through
 * TempDrive, so each result is confirmed from the other side. Tests with relative names also move
 * the current folder, which belongs to the whole process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/errors.h"
#include "tests/support/error_of.h"
#include "tests/support/scripted_pump.h"
#include "tests/support/temp_drive.h"
#include "toollib/kespar_cmd.h"

namespace {

using core::Text;
using testing_support::TempDrive;

using testing_support::ErrorOf;

// Runs a test body with the current folder moved into a temporary drive's folder.
class InFolder {
public:
    // The old folder is stored in the initializer, before the body moves away; stored later, it
    // would be the new folder and nothing would be restored.
    explicit InFolder(const std::string& folder) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    // Going back in the destructor also covers a test that leaves early. Declare an InFolder after
    // its TempDrive, so that it is destroyed first and the process has left the folder before the
    // drive object goes.
    ~InFolder() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

// Records the folders that exist each time the event pump runs.
using PumpRecorder = testing_support::ScriptedPump;

TEST(AddDirSep, EndsInOneBackslash) {
    toollib::KesparCmd k;
    struct Row {
        Text in, want;
    };
    // Only a backslash at the end counts as a separator: a slash gets a backslash added behind it,
    // and empty text becomes a lone backslash.
    const Row rows[] = {{u"", u"\\"},
                        {u"C:", u"C:\\"},
                        {u"C:\\", u"C:\\"},
                        {u"C:\\Tmp\\", u"C:\\Tmp\\"},
                        {u"C:\\Tmp", u"C:\\Tmp\\"},
                        {u"ソ", u"ソ\\"}, // the second byte of ソ is 0x5C, not a separator
                        {u"表", u"表\\"},
                        {u"C:\\Tmp/", u"C:\\Tmp/\\"}};
    for (const Row& r : rows) {
        EXPECT_EQ(k.AddDirSep(r.in), r.want) << core::ToUtf8(r.in);
    }
}

TEST(GetPathName, FolderPart) {
    toollib::KesparCmd k;
    struct Row {
        Text in, want;
    };
    // The result keeps its closing backslash, and a name without one gives empty text. Of two
    // backslashes at the end only the last is dropped. The two long rows mark the limit of the
    // search: a last part of 260 characters is still split off, while 261 give empty text.
    const Row rows[] = {
        {u"C:\\Data\\0105.edt", u"C:\\Data\\"},
        {u"C:\\Data\\", u"C:\\Data\\"},
        {u"0105.edt", u""},
        {u"", u""},
        {u"\\\\", u"\\"},
        {u"\\", u""}, // the window never reaches the first character
        {u"C:\\Data\\\\", u"C:\\Data\\"},
        {u"\\x", u"\\"},
        {u"C:\\ソ表\\表ソ", u"C:\\ソ表\\"},
        {u"C:\\ソ", u"C:\\"},
        {u"C:\\" + Text(260, u'a'), u"C:\\"},
        {u"C:\\" + Text(261, u'a'), u""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(k.GetPathName(r.in), r.want) << core::ToUtf8(r.in);
    }
}

TEST(DirMake, CreatesLevelsTopDown) {
    TempDrive c;
    toollib::KesparCmd k;
    std::vector<std::vector<bool>> seen; // A and A\B existing at each pump
    // The callback runs inside DirMake, so every entry is a snapshot of the disk at that moment
    // and the list shows the order of pumping and creating.
    PumpRecorder pump([&] { seen.push_back({c.Exists("A"), c.Exists("A/B")}); });
    Text dir = u"C:\\A\\B";
    k.DirMake(dir);
    EXPECT_EQ(dir, u"C:\\A\\B\\");
    EXPECT_TRUE(std::filesystem::is_directory(c.NativeOf("A/B")));
    // One pump before each level: before C:\A and before C:\A\B (the drive part is no level).
    EXPECT_EQ(seen, (std::vector<std::vector<bool>>{{false, false}, {true, false}}));

    // An existing level is passed over without an error.
    Text again = u"C:\\A\\B\\C\\";
    k.DirMake(again);
    EXPECT_EQ(again, u"C:\\A\\B\\C\\");
    EXPECT_TRUE(std::filesystem::is_directory(c.NativeOf("A/B/C")));
}

TEST(DirMake, WritesBackBeforeTheFirstLevel) {
    TempDrive c;
    toollib::KesparCmd k;
    Text dir = u"C:\\X";
    Text seenAtPump;
    PumpRecorder pump([&] {
        // Keeps only the first pump's view. The callback reads the very variable that DirMake was
        // given, so it sees whether the closing backslash was written back before any level was
        // made.
        if (seenAtPump.empty()) {
            seenAtPump = dir;
        }
    });
    k.DirMake(dir);
    EXPECT_EQ(seenAtPump, u"C:\\X\\");
}

TEST(DirMake, ShortAndUnreachablePaths) {
    TempDrive c;
    toollib::KesparCmd k;
    // The relative rows would otherwise create their folders wherever the test program was
    // started.
    InFolder here(c.Native());
    struct Row {
        const char* name;
        Text in, after;
        const char* created; // relative to the drive, or nullptr
    };
    // The path gets its closing backslash in every row, even where nothing can be created. A
    // relative name of two characters creates no folder while one of three does, and a name with a
    // colon at the end is treated like a drive.
    const Row rows[] = {
        {"drive_root", u"C:\\", u"C:\\", nullptr},
        {"relative_two_chars", u"ab", u"ab\\", nullptr},
        {"relative", u"abc", u"abc\\", "abc"},
        {"relative_two_levels", u"rel\\sub", u"rel\\sub\\", "rel/sub"},
        {"missing_drive", u"Q:\\A\\B", u"Q:\\A\\B\\", nullptr},
        {"colon_before_last_separator", u"AB:", u"AB:\\", nullptr},
        {"kana_trail_byte", u"C:\\ソ\\表", u"C:\\ソ\\表\\", "ソ/表"},
    };
    for (const Row& r : rows) {
        Text dir = r.in;
        EXPECT_NO_THROW(k.DirMake(dir)) << r.name;
        EXPECT_EQ(dir, r.after) << r.name;
        // A null pointer only skips the check for a created folder, so the two relative rows that
        // must create nothing are checked by name after the loop.
        if (r.created != nullptr) {
            EXPECT_TRUE(std::filesystem::is_directory(c.NativeOf(r.created))) << r.name;
        }
    }
    EXPECT_FALSE(c.Exists("ab"));
    EXPECT_FALSE(c.Exists("AB:"));
}

TEST(DirMake, MoreThanTenLevels) {
    TempDrive c;
    toollib::KesparCmd k;
    Text dir = u"C:";
    std::string native;
    for (int i = 0; i < 14; ++i) {
        dir += u"\\L";
        // Builds the same fourteen levels for the native side, relative to the drive's folder,
        // hence no slash before the first one.
        native += (i ? "/L" : "L");
    }
    k.DirMake(dir);
    EXPECT_TRUE(std::filesystem::is_directory(c.NativeOf(native)));
}

TEST(DirMake, UncreatableLevelIsPassedOver) {
    TempDrive c;
    toollib::KesparCmd k;
    c.Put("file", "x"); // a file where a folder should be
    Text dir = u"C:\\file\\sub";
    // The level that cannot be made raises nothing, and neither does the one below it; a caller
    // learns of the failure only by looking for the folder.
    EXPECT_NO_THROW(k.DirMake(dir));
    EXPECT_FALSE(c.Exists("file/sub"));
}

TEST(ExistFile, OpensForReading) {
    TempDrive c;
    toollib::KesparCmd k;
    c.Put("0105.edt", "a\r\n");
    c.Put(".hidden", "x");
    c.Put("empty", "");
    c.Put("ro", "x");
    chmod(c.NativeOf("ro").c_str(), 0444);
    c.Put("dir/inner", "");
    struct Row {
        Text path;
        bool want;
    };
    // Only a file that opens for reading counts: a folder does not, and wildcards are not
    // expanded. The last row gives its length, 11 characters of path plus a NUL and an x, because
    // a plain literal would end at the NUL and name the existing file.
    const Row rows[] = {
        {u"C:\\0105.edt", true},  {u"C:\\.hidden", true},    {u"C:\\empty", true},
        {u"C:\\ro", true},        {u"C:\\dir", false},       {u"", false},
        {u"C:\\*.edt", false},    {u"C:\\01?5.edt", false},  {u"C:\\none", false},
        {u"Q:\\0105.edt", false}, {u"C:\\dir\\inner", true}, {Text(u"C:\\0105.edt\0x", 13), false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(k.ExistFile(r.path), r.want) << core::ToUtf8(r.path);
    }
}

TEST(ExistKill, DeletesMatchingPlainFiles) {
    TempDrive c;
    toollib::KesparCmd k;
    c.Put("Tmp/0105.edt", "x");
    c.Put("Tmp/0106.EDT", "x");
    c.Put("Tmp/.0107.edt", "x"); // hidden
    c.Put("Tmp/Soravintheque.Ini", "x");
    c.Put("Tmp/sub.edt/inner", "x"); // a folder
    // The pattern fits five names' worth of cases but deletes only plain visible files: 0106.EDT
    // goes in spite of its case, while the hidden file and the folder sub.edt stay.
    k.ExistKill(u"C:\\Tmp\\*.edt");
    EXPECT_FALSE(c.Exists("Tmp/0105.edt"));
    EXPECT_FALSE(c.Exists("Tmp/0106.EDT"));
    EXPECT_TRUE(c.Exists("Tmp/.0107.edt"));
    EXPECT_TRUE(c.Exists("Tmp/Soravintheque.Ini"));
    EXPECT_TRUE(c.Exists("Tmp/sub.edt/inner"));

    // Without wildcards: the one file, matched without regard to case.
    k.ExistKill(u"C:\\Tmp\\soravintheque.ini");
    EXPECT_FALSE(c.Exists("Tmp/Soravintheque.Ini"));

    // Nothing to match: no error.
    EXPECT_NO_THROW(k.ExistKill(u"C:\\Tmp\\none.edt"));
    EXPECT_NO_THROW(k.ExistKill(u"C:\\Missing\\*.edt"));
    EXPECT_NO_THROW(k.ExistKill(u""));
    EXPECT_NO_THROW(k.ExistKill(u"Q:\\*.*"));
    // A name without a last part matches nothing.
    c.Put("Tmp/keep", "x");
    k.ExistKill(u"C:\\Tmp\\");
    EXPECT_TRUE(c.Exists("Tmp/keep"));
}

TEST(ExistKill, DosStarDotStarMatchesNamesWithoutExtension) {
    TempDrive c;
    toollib::KesparCmd k;
    c.Put("T/noext", "x");
    c.Put("T/a.b.c", "x");
    // The pattern also takes a name with no dot at all and one with several, which a literal
    // reading of the dot would miss or split differently.
    k.ExistKill(u"C:\\T\\*.*");
    EXPECT_FALSE(c.Exists("T/noext"));
    EXPECT_FALSE(c.Exists("T/a.b.c"));
}

TEST(ExistKill, MatchesEveryLetterWithoutRegardToCase) {
    TempDrive c;
    toollib::KesparCmd k;
    c.Put("T/ΑΩ.edt", "x");
    c.Put("T/ЖЁ.edt", "x");
    c.Put("T/ⅠⅩ.edt", "x");
    c.Put("T/ＡＢ.edt", "x");
    // The files have capital names and the patterns small letters, in Greek, Cyrillic, Roman
    // numerals and full-width Latin. Folding only the ASCII letters would leave all four files in
    // place.
    k.ExistKill(u"C:\\T\\αω.EDT");
    k.ExistKill(u"C:\\T\\жё.*");
    k.ExistKill(u"C:\\T\\ⅰⅹ.edt");
    k.ExistKill(u"C:\\T\\ａｂ.edt");
    EXPECT_FALSE(c.Exists("T/ΑΩ.edt"));
    EXPECT_FALSE(c.Exists("T/ЖЁ.edt"));
    EXPECT_FALSE(c.Exists("T/ⅠⅩ.edt"));
    EXPECT_FALSE(c.Exists("T/ＡＢ.edt"));
}

TEST(ExistKill, RelativeName) {
    TempDrive c;
    toollib::KesparCmd k;
    InFolder here(c.Native());
    c.Put("0105.edt", "x");
    k.ExistKill(u"0105.edt");
    EXPECT_FALSE(c.Exists("0105.edt"));
}

TEST(ExistKill, ReadOnlyFileRaisesAndLeavesTheRest) {
    TempDrive c;
    toollib::KesparCmd k;
    c.Put("T/a.edt", "x");
    c.Put("T/b.edt", "x");
    c.Put("T/c.edt", "x");
    // On a POSIX system the rights of the folder decide whether a file can be deleted, not the
    // mode of the file, so a plain unlink would succeed here. The error has to come from a check
    // of the file itself.
    chmod(c.NativeOf("T/b.edt").c_str(), 0444);
    EXPECT_EQ(ErrorOf([&] { k.ExistKill(u"C:\\T\\*.edt"); }), 75);
    EXPECT_TRUE(c.Exists("T/b.edt"));
    // The listing order decides which of the others went first; the read-only one stays.
    k.ExistKill(u"C:\\T\\a.edt");
    k.ExistKill(u"C:\\T\\c.edt");
    EXPECT_FALSE(c.Exists("T/a.edt"));
    EXPECT_FALSE(c.Exists("T/c.edt"));
}

TEST(ExistKill, UnreadableFileIsLeftWithoutNotice) {
    // File modes do not stop the superuser from reading, so the file would not be unreadable and
    // the test would prove nothing.
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads every file";
    }
    TempDrive c;
    toollib::KesparCmd k;
    c.Put("T/locked.edt", "x");
    // Writable but not readable, the reverse of the read-only case above: that one raises, this
    // one is skipped in silence and the file stays.
    chmod(c.NativeOf("T/locked.edt").c_str(), 0200);
    EXPECT_NO_THROW(k.ExistKill(u"C:\\T\\*.edt"));
    EXPECT_TRUE(c.Exists("T/locked.edt"));
}

} // namespace
