/*
 * Drives the store's day files and settings file against a temporary drive whose folders stand
 * under C: paths. Raw bytes are put into the Event folder, the store is called, and either the
 * decoded result or the bytes left on disk are compared. The Event folder path is state shared by
 * the store's calls, so the fixture sets it before each test, and a fake clock fixes the day that
 * look-ahead scans start from. Several tests change permissions, file times or file kinds through
 * native paths, because the store must tell a missing file from one it may not read or replace.
 */
#include "store/event_store.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>

#include "core/cp932.h"
#include "core/errors.h"
#include "platform/paths.h"
#include "tests/support/error_of.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_drive.h"

namespace {

using core::Text;
using store::DaySlots;
using testing_support::FakeClock;
using testing_support::TempDrive;

// Gives the code page 932 bytes of a literal, so that what a save wrote can be compared byte for
// byte with the file.
std::string Sjis(const Text& t) {
    return core::cp932::Encode(t);
}

// A program folder at C:\Cal with its Event folder, as Main sets it up.
class Store : public ::testing::Test {
protected:
    // The folder path must be set before any store call. The .keep file makes the Event folder
    // exist while it holds no day yet, which the tests that change its mode or put links in it
    // rely on.
    void SetUp() override {
        store::SetEventDir(store::EventDirFor(u"C:\\Cal"));
        c.Put("Cal\\Event\\.keep", "");
    }
    // Writes the bytes unencoded, so a test can lay down broken code page 932, missing line ends
    // or a lone LF.
    void Day(const std::string& key, const std::string& bytes) {
        c.Put("Cal\\Event\\" + key + ".edt", bytes);
    }
    void Ini(const std::string& bytes) { c.Put("Cal\\Event\\Soravintheque.Ini", bytes); }

    TempDrive c;
    // Today is 23 January 2000: key 0123 is 0 days ahead in a scan, 0124 is 1 and 0126 is 3.
    FakeClock clock{{2000, 1, 23}};
};

// Ends each line with CR LF, the last one too, which is the form a save leaves on disk.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const std::string& l : lines) {
        bytes += l + "\r\n";
    }
    return bytes;
}

// Sets access and modification time one hour back, enough for the store to count a temporary as
// stale. A symlink would itself be aged, not the file it names.
void MakeOld(const std::string& native) {
    const timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, native.c_str(), old, AT_SYMLINK_NOFOLLOW);
}

TEST_F(Store, EventDirEndsInBackslash) {
    EXPECT_EQ(store::EventDir(), u"C:\\Cal\\Event\\");
    EXPECT_EQ(store::EventDirFor(u"D:\\"), u"D:\\Event\\");
    EXPECT_EQ(store::DayFilePath(u"0105"), u"C:\\Cal\\Event\\0105.edt");
    EXPECT_EQ(store::SettingsFilePath(), u"C:\\Cal\\Event\\Soravintheque.Ini");
}

// The key is month and day in two digits each, without the year, so one file serves the same day
// of every year.
TEST_F(Store, DayKeys) {
    EXPECT_EQ(store::DayKeyOf({2000, 1, 5}), u"0105");
    EXPECT_EQ(store::DayKeyOf({1999, 12, 31}), u"1231");
    EXPECT_EQ(store::DayKeyOf({2004, 2, 29}), u"0229");
}

// Lines the file lacks become placeholders, lines past the fifth are not shown, and an empty line
// stays empty instead of turning into a placeholder. A lead byte 0x81 right before CR LF must show
// as one ・ without swallowing the CR, or the next line would be joined to it.
TEST_F(Store, ReadDaySlots) {
    const Text p = store::kPlaceholder;
    struct Row {
        const char* name;
        std::string bytes;
        DaySlots want;
    } rows[] = {
        {"three lines", Sjis(u"誕生日\r\nＢ\r\nc\r\n"), {u"誕生日", u"Ｂ", u"c", p, p}},
        {"eight lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n", {u"1", u"2", u"3", u"4", u"5"}},
        {"placeholder and empty", Sjis(u"未登録\r\n\r\nx\r\n"), {p, u"", u"x", p, p}},
        {"no line end", "abc", {u"abc", p, p, p, p}},
        {"lone LF stays in the line", "a\nb\r\nc", {u"a\nb", u"c", p, p, p}},
        {"empty file", "", {p, p, p, p, p}},
        {"invalid bytes", "\x81\r\n\xff\xfe\r\n", {u"・", u"・・", p, p, p}},
        {"half-width katakana", Sjis(u"ｲﾍﾞﾝﾄ\r\n"), {u"ｲﾍﾞﾝﾄ", p, p, p, p}},
    };
    // The rows rewrite the same day, so each read has to give the new content and not what an
    // earlier row left.
    for (const Row& r : rows) {
        Day("0123", r.bytes);
        EXPECT_EQ(store::ReadDaySlots(u"0123"), r.want) << r.name;
    }
}

// The first line has 1,048,576 characters; it must come back uncut, and the second line must still
// begin at the right place.
TEST_F(Store, LongLineIsReadWhole) {
    Day("0123", std::string(1 << 20, 'a') + "\r\nb\r\n");
    const DaySlots s = store::ReadDaySlots(u"0123");
    EXPECT_EQ(s[0].size(), 1u << 20);
    EXPECT_EQ(s[1], u"b");
}

// A day without a file is an ordinary case and raises nothing.
TEST_F(Store, MissingDayShowsPlaceholders) {
    for (const Text& s : store::ReadDaySlots(u"0704")) {
        EXPECT_EQ(s, store::kPlaceholder);
    }
}

// Blanks at both ends, U+3000 included, do not count: what remains must be neither empty nor the
// placeholder. So 未登録 between blanks is no event, while 未登録x is one.
TEST_F(Store, RealEvents) {
    struct Row {
        Text text;
        bool real;
    } rows[] = {{u"", false},       {u"   ", false},       {u"\u3000 \u3000", false},
                {u"未登録", false}, {u" 未登録　", false}, {u"未登録x", true},
                {u" a ", true},     {u"ｱ", true}};
    for (const Row& r : rows) {
        EXPECT_EQ(store::IsRealEvent(r.text), r.real) << core::ToUtf8(r.text);
    }
}

// Slots count from 0, so slot 2 is the third line. The blanks around the text are stored as typed,
// and saving an empty text gives an empty line, not a placeholder. The file survives that save
// because slot 2 still holds a real event.
TEST_F(Store, SavingALineOfANewDayWritesFiveLines) {
    store::SaveDayLine(u"0123", 2, u" 誕生日 ");
    EXPECT_EQ(c.Get("Cal\\Event\\0123.edt"),
              Sjis(u"未登録\r\n未登録\r\n 誕生日 \r\n未登録\r\n未登録\r\n"));
    store::SaveDayLine(u"0123", 4, u"ｶﾞ");
    store::SaveDayLine(u"0123", 1, u"");
    EXPECT_EQ(c.Get("Cal\\Event\\0123.edt"), Sjis(u"未登録\r\n\r\n 誕生日 \r\n未登録\r\nｶﾞ\r\n"));
}

// After the save the slots hold a placeholder, nothing, two blanks, a full-width blank and a
// placeholder. None is a real event, so the file is deleted rather than written with five idle
// lines.
TEST_F(Store, SavingTheLastEventAwayRemovesTheDay) {
    Day("0123", Sjis(u"未登録\r\n\r\nold\r\n　\r\n未登録\r\n"));
    store::SaveDayLine(u"0123", 2, u"  ");
    EXPECT_FALSE(c.Exists("Cal\\Event\\0123.edt"));
    // No file and nothing to save: still nothing.
    store::SaveDayLine(u"0123", 0, u"");
    EXPECT_FALSE(c.Exists("Cal\\Event\\0123.edt"));
}

// Only a nonzero error number is asked for; what matters is that the old bytes outlive the failed
// save.
TEST_F(Store, SaveDayInReadOnlyFolderRaisesAndKeepsTheFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root ignores folder permissions";
    }
    Day("0123", "old\r\n");
    chmod(c.NativeOf("Cal\\Event").c_str(), 0555);
    try {
        store::SaveDayLine(u"0123", 0, u"new");
        ADD_FAILURE() << "no error raised";
    } catch (const core::RuntimeError& e) {
        EXPECT_NE(e.Number(), 0);
    }
    EXPECT_EQ(c.Get("Cal\\Event\\0123.edt"), "old\r\n");
    // Made writable again so that the drive can remove what the test left in the folder.
    chmod(c.NativeOf("Cal\\Event").c_str(), 0755);
}

// A day file without write permission is not replaced (root included, as the classic read-only
// attribute is honoured): permission denied, naming the file, and the file as it was.
TEST_F(Store, AReadOnlyDayFileIsNotReplaced) {
    Day("0123", "old\r\n");
    chmod(c.NativeOf("Cal\\Event\\0123.edt").c_str(), 0444);
    try {
        store::SaveDayLine(u"0123", 0, u"new");
        ADD_FAILURE() << "no error raised";
    } catch (const core::RuntimeError& e) {
        EXPECT_EQ(e.Number(), core::kPermissionDenied);
        EXPECT_EQ(e.Detail(), u"C:\\Cal\\Event\\0123.edt");
    }
    EXPECT_EQ(c.Get("Cal\\Event\\0123.edt"), "old\r\n");
    // The failed save must not loosen the mode either.
    EXPECT_EQ(std::filesystem::status(c.NativeOf("Cal\\Event\\0123.edt")).permissions(),
              std::filesystem::perms(0444));
}

// The Event folder removed while the program runs (its parent too) is made again by the next
// save of a day or of the settings.
TEST_F(Store, AGoneEventFolderIsMadeAgainBySaving) {
    // With C:\Cal gone, the save has to make two levels of folders. The second removal takes only
    // Event, and there the settings save must make it.
    std::filesystem::remove_all(c.NativeOf("Cal"));
    store::SaveDayLine(u"0123", 1, u"again");
    EXPECT_EQ(c.Get("Cal\\Event\\0123.edt"),
              Lines({Sjis(u"未登録"), "again", Sjis(u"未登録"), Sjis(u"未登録"), Sjis(u"未登録")}));
    std::filesystem::remove_all(c.NativeOf("Cal\\Event"));
    store::WriteSettings(u"2", 0);
    EXPECT_EQ(c.Get("Cal\\Event\\Soravintheque.Ini"), "CHECK:2\r\nSTART:0\r\n");
}

// Here a plain file stands where the folder should be, so it can neither be entered nor made. Both
// saves must raise and leave that file alone. The changed folder path lasts until the next
// fixture's SetUp sets it again.
TEST_F(Store, SaveDayWhereTheFolderIsAFileRaises) {
    c.Put("Bad\\Event", "not a folder");
    store::SetEventDir(u"C:\\Bad\\Event\\");
    EXPECT_THROW(store::SaveDayLine(u"0123", 0, u"x"), core::RuntimeError);
    EXPECT_THROW(store::WriteSettings(u"1", 0), core::RuntimeError);
    EXPECT_EQ(c.Get("Bad\\Event"), "not a folder");
}

// Saving one line leaves every other line's bytes as they were: bytes that are no code page 932,
// a line longer than any box holds, lines after the fifth, a lone LF inside a line. Line ends
// are written CR LF; a line left as the box showed it keeps its bytes.
TEST_F(Store, SavingALineKeepsTheBytesOfEveryOtherLine) {
    const std::string longLine(100000, 'L');
    const std::string p = Sjis(u"未登録");
    // In "invalid bytes left as shown", 0x81 before a blank is shown as ・, and the same text is
    // saved back. Encoding it would write the two bytes of a real ・, so an unchanged line must
    // keep its old byte. In "lone LF and CR line ends", a CR alone ends a line but an LF alone
    // does not: the file has the two lines "a\nb" and "c", slot 2 is added as "x", and
    // placeholders fill up to five.
    struct Row {
        const char* name;
        std::string before;
        int slot;
        Text text;
        std::string after;
    } rows[] = {
        {"invalid bytes in another line", Lines({"a", "\x81 x", "\xff\xfe", p, p}), 0, u"b",
         Lines({"b", "\x81 x", "\xff\xfe", p, p})},
        {"invalid bytes left as shown", Lines({"a", "\x81 x", p, p, p}), 1, u"・ x",
         Lines({"a", "\x81 x", p, p, p})},
        {"over-long line", Lines({"a", p, p, longLine, p}), 0, u"c",
         Lines({"c", p, p, longLine, p})},
        {"lines after the fifth", Lines({"1", "2", "3", "4", "5", "6", "\x81", "8"}), 1, u"two",
         Lines({"1", "two", "3", "4", "5", "6", "\x81", "8"})},
        {"lone LF and CR line ends", "a\nb\rc\r", 2, u"x", Lines({"a\nb", "c", "x", p, p})},
        {"short file, no last line end", "only", 3, u"x", Lines({"only", p, p, "x", p})},
        {"empty line stays empty", Lines({"", "z"}), 4, u"five", Lines({"", "z", p, p, "five"})},
    };
    for (const Row& r : rows) {
        Day("0123", r.before);
        (void)store::ReadDaySlots(u"0123");
        store::SaveDayLine(u"0123", r.slot, r.text);
        // Raw bytes are compared, since decoded text could not tell a kept 0x81 from a ・ written
        // in its place.
        EXPECT_EQ(c.Get("Cal\\Event\\0123.edt"), r.after) << r.name;
    }
}

// Another instance, or an editor, saved the day after this one read it: only the edited line
// changes, the other writer's lines stay, and the caller learns the day changed.
TEST_F(Store, SavingAfterAnotherWriterKeepsItsLines) {
    Day("0123", Lines({"mine", "theirs old", "c"}));
    EXPECT_EQ(store::ReadDaySlots(u"0123")[1], u"theirs old");
    // The first pass overwrites the file in place, the second renames another file over it. Old
    // and new texts have the same length, so size gives no hint, and the time may not either; the
    // change still has to be noticed.
    for (const bool replaced : {false, true}) {
        // An editor writing in place (same file, same size, within one clock tick) or a
        // writer replacing the file.
        const std::string theirs = Lines({"mine", replaced ? "theirs NEW" : "theirs new", "c"});
        if (replaced) {
            c.Put("Cal\\Event\\0123.tmp", theirs);
            std::filesystem::rename(c.NativeOf("Cal\\Event\\0123.tmp"),
                                    c.NativeOf("Cal\\Event\\0123.edt"));
        } else {
            Day("0123", theirs);
        }
        // The edit goes to slot 2 while the other writer changed slot 1. True tells the caller
        // that the lines it shows are out of date.
        EXPECT_TRUE(store::SaveDayLine(u"0123", 2, replaced ? u"second" : u"first"));
        const std::string want =
            Lines({"mine", replaced ? "theirs NEW" : "theirs new", replaced ? "second" : "first",
                   Sjis(u"未登録"), Sjis(u"未登録")});
        EXPECT_EQ(c.Get("Cal\\Event\\0123.edt"), want) << replaced;
        EXPECT_EQ(store::ReadDaySlots(u"0123")[1], replaced ? u"theirs NEW" : u"theirs new");
    }
    // Nobody else wrote: nothing to show again.
    EXPECT_FALSE(store::SaveDayLine(u"0123", 3, u"four"));
}

// A symlinked day file or settings file is written through to the file it names, which is
// replaced there; the link stays a link.
TEST_F(Store, SymlinkedFilesAreWrittenThroughToTheirTarget) {
    c.Put("Real\\0123.edt", Lines({"a", "b"}));
    c.Put("Real\\settings.ini", "CHECK:1\r\nSTART:0\r\n");
    namespace fs = std::filesystem;
    // A relative target counts from the link's own folder, so two steps up from Cal\Event reach
    // the drive's folder. The settings link is absolute, so both ways of naming a target are
    // covered.
    fs::create_symlink("../../Real/0123.edt", c.NativeOf("Cal\\Event\\0123.edt"));
    fs::create_symlink(c.NativeOf("Real\\settings.ini"),
                       c.NativeOf("Cal\\Event\\Soravintheque.Ini"));
    EXPECT_EQ(store::ReadDaySlots(u"0123")[1], u"b");
    store::SaveDayLine(u"0123", 1, u"new");
    store::WriteSettings(u"4", 1);
    // Renaming a new file over the link's own path would turn the link into a regular file and
    // leave the target with its old content. Hence both the links and the targets are checked.
    EXPECT_TRUE(fs::is_symlink(c.NativeOf("Cal\\Event\\0123.edt")));
    EXPECT_TRUE(fs::is_symlink(c.NativeOf("Cal\\Event\\Soravintheque.Ini")));
    EXPECT_EQ(c.Get("Real\\0123.edt"),
              Lines({"a", "new", Sjis(u"未登録"), Sjis(u"未登録"), Sjis(u"未登録")}));
    EXPECT_EQ(c.Get("Real\\settings.ini"), "CHECK:4\r\nSTART:1\r\n");
}

// The store's temporaries carry a name of its own; only those go, once old, whichever day
// they were for. Files of the user's that look like "<name>." plus six characters stay.
TEST_F(Store, OnlyTheStoresOwnStaleTemporariesAreCleaned) {
    // Near misses of the store's naming: a suffix of six characters without the leading dot and
    // the marker, or a marker one letter short. They are aged as well, so only their names can
    // save them.
    const char* const users[] = {"1220.edt.backup", "Soravintheque.Ini.before", "0123.edt.aB3xYz",
                                 "0123.edt.before", ".0123.edt.sora-sav-aB3xYz"};
    const char* const stale[] = {".0123.edt.sora-save-aB3xYz", ".0704.edt.sora-save-Qw3rTy",
                                 ".Soravintheque.Ini.sora-save-zzzzzz"};
    const char* const busy = ".0123.edt.sora-save-fresh1"; // another instance's, under way
    for (const char* name : users) {
        c.Put(std::string("Cal\\Event\\") + name, "the user's");
        MakeOld(c.NativeOf(std::string("Cal\\Event\\") + name));
    }
    for (const char* name : stale) {
        c.Put(std::string("Cal\\Event\\") + name, "torn");
        MakeOld(c.NativeOf(std::string("Cal\\Event\\") + name));
    }
    // This one is not aged: its name matches the store's pattern, and only its recent time keeps
    // it from being removed.
    c.Put(std::string("Cal\\Event\\") + busy, "torn");
    // At start, strays of days never saved again go too.
    store::MakeEventDir();
    for (const char* name : stale) {
        EXPECT_FALSE(c.Exists(std::string("Cal\\Event\\") + name)) << name;
    }
    // Planted again after the cleaning at start, to show that saving cleans too. The check follows
    // both saves, so it does not tell which of them removed the file.
    c.Put(std::string("Cal\\Event\\") + stale[0], "torn");
    MakeOld(c.NativeOf(std::string("Cal\\Event\\") + stale[0]));
    store::SaveDayLine(u"0123", 0, u"x");
    store::WriteSettings(u"1", 0);
    EXPECT_FALSE(c.Exists(std::string("Cal\\Event\\") + stale[0]));
    EXPECT_TRUE(c.Exists(std::string("Cal\\Event\\") + busy));
    for (const char* name : users) {
        EXPECT_EQ(c.Get(std::string("Cal\\Event\\") + name), "the user's") << name;
    }
}

// A day file that exists but cannot be read is an error that names the file, never a day
// without events, and nothing is written over it.
TEST_F(Store, AnUnreadableDayFileRaisesAndIsNeverWrittenOver) {
    const std::string path = c.NativeOf("Cal\\Event\\0124.edt");
    // Each row puts something other than a regular file at the same path. The FIFO matters most:
    // opening one for reading normally waits for a writer, so a store that simply opened it would
    // hang here instead of raising.
    struct Row {
        const char* name;
        std::function<void()> make;
        int error;
    } rows[] = {
        {"folder", [&] { std::filesystem::create_directory(path); }, core::kPathFileAccess},
        {"FIFO", [&] { mkfifo(path.c_str(), 0644); }, core::kPathFileAccess},
        {"socket",
         [&] {
             // bind creates the socket's name in the file system, and the name stays after close.
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un a{};
             a.sun_family = AF_UNIX;
             // sun_path is a small fixed array, so the copy is bounded. The drive's folder must be
             // short enough for the whole path to fit, or the socket would be made under a cut
             // name.
             std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
             (void)bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
             close(fd);
         },
         core::kPathFileAccess},
        {"symlink loop", [&] { std::filesystem::create_symlink("0124.edt", path); },
         core::kPathFileAccess},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.make();
        // Four ways to reach the file. The scan gets there because today is 0123 and one day ahead
        // is 0124; today's own missing file raises nothing on the way.
        for (const std::function<void()>& touch :
             std::vector<std::function<void()>>{[] { (void)store::DayExists(u"0124"); },
                                                [] { (void)store::ReadDaySlots(u"0124"); },
                                                [] { store::SaveDayLine(u"0124", 0, u"over"); },
                                                [] { (void)store::ScanLookAhead(1); }}) {
            try {
                touch();
                ADD_FAILURE() << "no error";
            } catch (const core::RuntimeError& e) {
                EXPECT_EQ(e.Number(), r.error);
                EXPECT_EQ(e.Detail(), u"C:\\Cal\\Event\\0124.edt");
            }
        }
        // lstat looks at the entry itself; stat would follow the symlink loop and fail. An entry
        // that is still not a regular file shows that no save replaced it.
        struct stat st {};
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        // Frees the path for the next row.
        std::filesystem::remove(path);
    }
}

// Another user's private file, read by this user: permission denied, and the file stays.
TEST_F(Store, AnotherUsersPrivateDayFileRaisesPermissionDenied) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a file of another user's";
    }
    // The other user must get through the folders freely, so that the refusal can come only from
    // the file's own mode 0600.
    chmod(c.Native().c_str(), 0755);
    for (const char* folder : {"Cal", "Cal\\Event"}) {
        chmod(c.NativeOf(folder).c_str(), 0777);
    }
    Day("0124", "secret\r\n");
    chmod(c.NativeOf("Cal\\Event\\0124.edt").c_str(), 0600);
    // Empties the stdio buffers before the fork, so the child holds no copy of pending output that
    // it could print a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Groups go before the user id, because once root is given up they can no longer be
        // changed. Setting the real, effective and saved ids leaves no way back to root.
        if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
            setresuid(65534, 65534, 65534) != 0) {
            // 90 marks a failed change of user, apart from 1 for a wrong error number.
            _exit(90);
        }
        // A failed expectation in the child would not reach the parent's results, so the error
        // numbers are judged here and passed on as the exit status.
        const int read = testing_support::ErrorOf([] { (void)store::DayExists(u"0124"); });
        const int save = testing_support::ErrorOf([] { store::SaveDayLine(u"0124", 0, u"x"); });
        _exit(read == core::kPermissionDenied && save == core::kPermissionDenied ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(c.Get("Cal\\Event\\0124.edt"), "secret\r\n");
}

// The word must start the line, in either case, and the value is the single character after the
// separator. CHECK:35 gives 3, and CHECK: 4 gives 0 because that character is a blank.
TEST_F(Store, SettingLines) {
    struct Row {
        Text line;
        store::SettingKind kind;
        int digit;
    } rows[] = {
        {u"CHECK:3", store::SettingKind::Check, 3},  {u"check:2", store::SettingKind::Check, 2},
        {u"CHECK=2", store::SettingKind::Check, 2},  {u"CHECK:", store::SettingKind::Check, 0},
        {u"CHECK:35", store::SettingKind::Check, 3}, {u"CHECK: 4", store::SettingKind::Check, 0},
        {u"CHECK:x", store::SettingKind::Check, 0},  {u"START:1", store::SettingKind::Start, 1},
        {u"sTaRt:2", store::SettingKind::Start, 2},  {u"CHEC", store::SettingKind::None, 0},
        {u"XCHECK:1", store::SettingKind::None, 0},  {u"", store::SettingKind::None, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(store::KindOfSettingLine(r.line), r.kind) << core::ToUtf8(r.line);
        EXPECT_EQ(store::SettingDigit(r.line), r.digit) << core::ToUtf8(r.line);
    }
}

// ReadCheckDays hands on the character as text, and CheckDaysOf turns it into a number of at most
// 5, so 9 becomes 5 and a blank 0. The first CHECK line wins here, unlike in ReadSettings. The
// garbage row gives its length, 7, because its first byte is zero.
TEST_F(Store, ReadCheckDays) {
    struct Row {
        const char* name;
        std::string ini;
        Text raw;
        int16_t days;
    } rows[] = {
        {"typical", "CHECK:3\r\nSTART:1\r\n", u"3", 3},
        {"lower case", "check:2\r\n", u"2", 2},
        {"equals sign", "CHECK=2\r\n", u"2", 2},
        {"value alone", "CHECK:\r\n", u"", 0},
        {"two digits", "CHECK:35\r\n", u"3", 3},
        {"blank after colon", "CHECK: 4\r\n", u" ", 0},
        {"no check line", "START:1\r\n", u"0", 0},
        {"first of two", "CHECK:1\r\nCHECK:4\r\n", u"1", 1},
        {"six counts as five", "CHECK:6\r\n", u"6", 5},
        {"nine counts as five", "CHECK:9\r\n", u"9", 5},
        {"binary garbage", std::string("\x00\xff\x81\r\n\x01\x02", 7), u"0", 0},
    };
    for (const Row& r : rows) {
        Ini(r.ini);
        const Text raw = store::ReadCheckDays();
        EXPECT_EQ(raw, r.raw) << r.name;
        EXPECT_EQ(store::CheckDaysOf(raw), r.days) << r.name;
    }
}

// The raw text falls back to "0", while ReadSettings leaves its values unset and says that the
// file is missing.
TEST_F(Store, NoSettingsFile) {
    EXPECT_EQ(store::ReadCheckDays(), u"0");
    const store::Settings s = store::ReadSettings();
    EXPECT_FALSE(s.fileExists);
    EXPECT_FALSE(s.check.has_value());
    EXPECT_FALSE(s.start.has_value());
}

// Values out of range are treated differently: CHECK:7 is lowered to 5, but START:3 falls back to
// 0. A line without a value counts as 0, whereas a missing line leaves the value unset.
TEST_F(Store, ReadSettingsTakesTheLastLineOfEachKind) {
    struct Row {
        const char* name;
        std::string ini;
        std::optional<int> check, start;
    } rows[] = {
        {"typical", "CHECK:3\r\nSTART:1\r\n", 3, 1},
        {"order does not matter", "START:2\r\nCHECK:4\r\n", 4, 2},
        {"last wins", "CHECK:1\r\nCHECK:4\r\nSTART:1\r\nSTART:0\r\n", 4, 0},
        {"no check line", "START:1\r\n", std::nullopt, 1},
        {"empty value", "CHECK:\r\nSTART:\r\n", 0, 0},
        {"out of range", "CHECK:7\r\nSTART:3\r\n", 5, 0},
        {"start nine", "START:9", std::nullopt, 0},
        {"garbage", "\xff\xff\xff", std::nullopt, std::nullopt},
    };
    for (const Row& r : rows) {
        Ini(r.ini);
        const store::Settings s = store::ReadSettings();
        EXPECT_TRUE(s.fileExists) << r.name;
        EXPECT_EQ(s.check, r.check) << r.name;
        EXPECT_EQ(s.start, r.start) << r.name;
    }
}

// The check text is written as given, so an empty one leaves "CHECK:" alone, which reads back as 0
// days.
TEST_F(Store, WriteSettingsRoundTrips) {
    store::WriteSettings(u"2", 1);
    EXPECT_EQ(c.Get("Cal\\Event\\Soravintheque.Ini"), "CHECK:2\r\nSTART:1\r\n");
    EXPECT_EQ(store::CheckDaysOf(store::ReadCheckDays()), 2);
    store::WriteSettings(u"", 2);
    EXPECT_EQ(c.Get("Cal\\Event\\Soravintheque.Ini"), "CHECK:\r\nSTART:2\r\n");
    EXPECT_EQ(store::CheckDaysOf(store::ReadCheckDays()), 0);
}

// The answer is the offset of the farthest day with an event, not the nearest. Reach 5 finds 0126
// at 3, while reach 2 ends at 0125 and finds only 0124 at 1. No result means no event, which
// differs from 0, an event today.
TEST_F(Store, ScanFindsTheFarthestDay) {
    Day("0124", "a\r\n");
    Day("0126", "b\r\n");
    EXPECT_EQ(store::ScanLookAhead(5), std::optional<int16_t>(3));
    EXPECT_EQ(store::ScanLookAhead(2), std::optional<int16_t>(1));
    EXPECT_EQ(store::ScanLookAhead(0), std::nullopt);
    Day("0123", "t\r\n");
    EXPECT_EQ(store::ScanLookAhead(0), std::optional<int16_t>(0));
}

// From 30 December, 4 January is 5 days ahead, so reach 4 ends one day short of it. The scan has
// to step through dates, since the key 0104 sorts before 1230.
TEST_F(Store, ScanCrossesTheYearEnd) {
    clock.SetToday({1999, 12, 30});
    EXPECT_EQ(store::ScanLookAhead(5), std::nullopt);
    Day("0104", "x\r\n");
    EXPECT_EQ(store::ScanLookAhead(5), std::optional<int16_t>(5));
    EXPECT_EQ(store::ScanLookAhead(4), std::nullopt);
    Day("1231", "y\r\n");
    EXPECT_EQ(store::ScanLookAhead(4), std::optional<int16_t>(1));
}

// In 2001 the second day after 27 February is 1 March, so the file 0229 is not looked for; in 2004
// that same step lands on it.
TEST_F(Store, LeapDayOnlyInLeapYears) {
    Day("0229", "leap\r\n");
    clock.SetToday({2001, 2, 27});
    EXPECT_EQ(store::ScanLookAhead(5), std::nullopt); // 0227, 0228, 0301 ...
    clock.SetToday({2004, 2, 27});
    EXPECT_EQ(store::ScanLookAhead(5), std::optional<int16_t>(2));
}

} // namespace
