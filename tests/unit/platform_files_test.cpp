/*
 * Tests the file layer on real files below temporary folders mapped to drive letters. Paths in
 * Windows form are first turned into native names and back, including dots, relative paths,
 * prefixes and names that are not UTF-8. The file tests then read, write, list and delete through
 * those paths and compare the bytes on disk or the error number. Drive mappings, the current
 * folder and the program path belong to the process, so local guard objects hold them for the
 * length of a test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "core/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/error_of.h"
#include "tests/support/fake_program_file.h"
#include "tests/support/temp_drive.h"

namespace {

using core::Text;
using testing_support::TempDrive;

using testing_support::ErrorOf;

// Every line of the file, by ReadLines.
std::vector<Text> ReadAllLines(core::TextView path) {
    std::vector<Text> lines;
    // The handler's result decides whether reading goes on; true asks for the next line.
    platform::ReadLines(path, [&](const Text& l) {
        lines.push_back(l);
        return true;
    });
    return lines;
}

// A mapped letter in either case leads to its folder, Z leads to the native root, and a letter
// without a mapping fails. A trailing backslash survives as a slash.
TEST(Paths, WindowsFormMapsToNative) {
    TempDrive c(u'C');
    std::string native;
    ASSERT_TRUE(platform::ToNative(u"C:\\A\\B", native));
    EXPECT_EQ(native, c.Native() + "/A/B");
    ASSERT_TRUE(platform::ToNative(u"c:\\", native));
    EXPECT_EQ(native, c.Native() + "/");
    ASSERT_TRUE(platform::ToNative(u"Z:\\home\\u", native));
    EXPECT_EQ(native, "/home/u");
    ASSERT_TRUE(platform::ToNative(u"\\etc\\x", native));
    EXPECT_EQ(native, "/etc/x");
    EXPECT_FALSE(platform::ToNative(u"Q:\\x", native));
    EXPECT_FALSE(platform::ToNative(u"", native));
    // A path inside a mapped folder takes that drive's letter, although Z could name it too; Z is
    // for what lies elsewhere.
    EXPECT_EQ(platform::FromNative(c.Native() + "/A"), u"C:\\A");
    EXPECT_EQ(platform::FromNative("/usr/lib"), u"Z:\\usr\\lib");
}

TEST(Paths, DotsStayInsideTheDrive) {
    TempDrive c(u'C');
    struct Row {
        Text path;
        std::string native; // below the drive's folder
    };
    // ".." at the top of a drive has no effect: in A\..\..\..\B the first one leaves A, the other
    // two stay at the top, and B follows. A drive letter without a backslash starts at the drive's
    // folder here, and dots within a name are ordinary characters.
    const Row rows[] = {
        {u"C:\\..\\x", "/x"},        {u"C:\\A\\..\\..\\..\\B", "/B"},
        {u"C:\\A\\.\\B\\", "/A/B/"}, {u"C:\\A\\..", "/"},
        {u"C:..\\x", "/x"},          {u"C:\\.hidden\\a.", "/.hidden/a."},
        {u"C:\\A\\B\\.", "/A/B/"},
    };
    for (const Row& r : rows) {
        std::string native;
        ASSERT_TRUE(platform::ToNative(r.path, native)) << core::ToUtf8(r.path);
        EXPECT_EQ(native, c.Native() + r.native) << core::ToUtf8(r.path);
    }
    std::string native;
    ASSERT_TRUE(platform::ToNative(u"\\..\\etc", native));
    EXPECT_EQ(native, "/etc");
    // A NUL would cut the native name short.
    EXPECT_FALSE(platform::ToNative(Text(u"C:\\a\0b", 6), native));
    // The length 6 is given because the text goes on after its NUL; without it the literal would
    // end at "a" and the test would open another name.
    EXPECT_EQ(ErrorOf([] { ReadAllLines(Text(u"C:\\a\0b", 6)); }), 52);
}

// Changes the current folder for one test and goes back after it.
class InFolder {
public:
    // With a null buffer getcwd allocates the result itself, so this object owns it and releases
    // it with free.
    explicit InFolder(const std::string& folder) : old_(getcwd(nullptr, 0)) {
        EXPECT_EQ(chdir(folder.c_str()), 0) << folder;
    }
    ~InFolder() {
        // Goes back before the name is released, since chdir still needs it.
        EXPECT_EQ(chdir(old_), 0);
        free(old_);
    }
    // A copy would free the same name twice and change the folder back twice.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    char* old_;
};

TEST(Paths, RelativePathsStartAtTheCurrentFolderAndStayInItsDrive) {
    TempDrive c(u'C');
    c.Put("a/b/x", "in b");
    c.Put("etc/secret", "C's own");
    // Declared after the drive and so destroyed first: the process has left the folder by the time
    // the drive object goes.
    InFolder cd(c.Native() + "/a/b");
    std::string native;
    ASSERT_TRUE(platform::ToNative(u"x", native));
    EXPECT_EQ(native, c.Native() + "/a/b/x");
    // The current folder is two levels below the drive, so the third ".." has nowhere to go. The
    // path ends at the drive's own etc/secret and not at the machine's /etc.
    ASSERT_TRUE(platform::ToNative(uR"(..\..\..\etc\secret)", native));
    EXPECT_EQ(native, c.Native() + "/etc/secret");
    EXPECT_EQ(ReadAllLines(uR"(..\..\..\..\etc\secret)"), std::vector<Text>{u"C's own"});
    EXPECT_EQ(ReadAllLines(u"x"), std::vector<Text>{u"in b"});
}

TEST(Paths, DeviceAndLongPrefixesAndServerNames) {
    TempDrive c(u'C');
    struct Row {
        Text path;
        std::string native; // below C's folder; empty: on no drive
        int error;          // of opening a name on no drive ("?" reads as a wildcard first)
    };
    // Both prefixes, also written with slashes, are dropped when a mapped drive follows, and dots
    // are still resolved inside that drive. Server names and devices lie on no drive and must not
    // end up as a native path below the root.
    const Row rows[] = {
        {uR"(\\?\C:\x)", "/x", 0},
        {uR"(\\.\C:\x)", "/x", 0},
        {uR"(\\?\c:\A\..\..\y)", "/y", 0},
        {u"//?/C:/x", "/x", 0},
        {uR"(\\server\share\x)", "", 76},
        {uR"(\\.\pipe\x)", "", 76},
        {uR"(\\)", "", 76},
        {uR"(\\?\UNC\server\share\x)", "", 52},
        {uR"(\\?\Q:\x)", "", 52},
    };
    for (const Row& r : rows) {
        std::string native;
        // The conversion has to succeed exactly for the rows that name a native path.
        EXPECT_EQ(platform::ToNative(r.path, native), !r.native.empty()) << core::ToUtf8(r.path);
        if (!r.native.empty()) {
            EXPECT_EQ(native, c.Native() + r.native) << core::ToUtf8(r.path);
        } else {
            EXPECT_EQ(ErrorOf([&] { ReadAllLines(r.path); }), r.error) << core::ToUtf8(r.path);
            EXPECT_FALSE(platform::CanOpenForReading(r.path));
        }
    }
}

TEST(Paths, NativeNamesSurviveTheWindowsForm) {
    TempDrive c(u'C');
    // Native names are plain bytes and need not be UTF-8. Each one, most of them malformed on
    // purpose, must come back byte for byte, or a file that can be listed could not be opened
    // again.
    const std::string names[] = {
        "caf\xE9",          // Latin-1
        "\x83\x8A",         // Shift-JIS
        "\xED\xA0\x80",     // an encoded surrogate
        "\xC0\xAF",         // an overlong "/"
        "\xF4\x90\x80\x80", // past U+10FFFF
        "\xE6\x97\xA5",     // 日, well-formed
        "\xF0\x9F\x98\x80", // outside the basic plane
        "a\xE6\x97",        // a cut sequence
    };
    for (const std::string& name : names) {
        const std::string native = c.Native() + "/" + name + "/f";
        const Text windows = platform::FromNative(native);
        std::string back;
        ASSERT_TRUE(platform::ToNative(windows, back)) << name;
        EXPECT_EQ(back, native) << name;
        // Comparing names is not enough: the file is created under the raw bytes and then read
        // through the Windows form.
        c.Put(name + "/f", "kept");
        EXPECT_EQ(ReadAllLines(windows), std::vector<Text>{u"kept"}) << name;
    }
    // A byte that is not part of valid UTF-8 is carried as the unit 0xDC00 plus the byte, so 0xE9
    // becomes 0xDCE9.
    EXPECT_EQ(platform::FromNativeName("caf\xE9"), Text(u"caf\xDCE9"));
    std::string bytes;
    EXPECT_FALSE(platform::ToNativeName(Text(1, u'\xD800'), bytes));
    // 0xDC41 would stand for the byte 0x41, a plain "A". ASCII is never carried this way, so
    // accepting it would give one file two names.
    EXPECT_FALSE(platform::ToNativeName(Text(1, u'\xDC41'), bytes));
}

TEST(Paths, CharactersWindowsFormLacks) {
    struct Row {
        std::string native;
        char c;
    };
    // The result is the character in the way, or NUL when the path can be written in Windows form.
    // Bytes outside UTF-8 are no obstacle.
    const Row rows[] = {
        {"/opt/star*dir/", '*'},  {"/opt/what?dir/", '?'}, {"/opt/back\\slash/", '\\'},
        {"/opt/\x83\x5C/", '\\'}, // ソ in Shift-JIS holds a backslash byte
        {"/opt/caf\xE9/", '\0'},  {"/opt/[a]~b c/", '\0'}};
    for (const Row& r : rows) {
        EXPECT_EQ(platform::CharacterWindowsFormLacks(r.native), r.c) << r.native;
    }
}

TEST(Paths, ProgramFolderAndName) {
    EXPECT_EQ(platform::ProgramFileName(), u"platform_files_test");
    EXPECT_EQ(platform::ProgramFolder().substr(0, 3), u"Z:\\");
    testing_support::FakeProgramFile programFile(u"D:\\Cal.exe");
    // The folder of a file at the top of a drive keeps its backslash, since "D:" alone would not
    // name the top; a deeper folder has none at its end.
    EXPECT_EQ(platform::ProgramFolder(), u"D:\\");
    EXPECT_EQ(platform::ProgramFileName(), u"Cal.exe");
    programFile.SetWindowsPath(u"C:\\Tools\\Cal.exe");
    EXPECT_EQ(platform::ProgramFolder(), u"C:\\Tools");
}

TEST(Files, LineRule) {
    TempDrive c;
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<Text> lines;
    };
    // A CR ends a line and takes a following LF with it, while an LF on its own is text. So
    // "a\r\r\nb" is "a", an empty line and "b". The end of the file closes a last line that has
    // text, but adds no empty line after a final CR LF.
    const Row rows[] = {
        {"empty_file", "", {}},
        {"crlf", "a\r\nb\r\n", {u"a", u"b"}},
        {"last_without_end", "a\r\nb", {u"a", u"b"}},
        {"lone_cr", "a\rb\r", {u"a", u"b"}},
        {"lone_lf_is_text", "a\nb\r\n", {Text(u"a\nb")}},
        {"empty_lines", "\r\n\r\nx\r\n", {u"", u"", u"x"}},
        {"cr_cr_lf", "a\r\r\nb", {u"a", u"", u"b"}},
        {"shift_jis", "\x96\xa2\x93\x6f\x98\x5e\r\n\x83\x5c\x95\x5c", {u"未登録", u"ソ表"}},
        {"invalid_bytes", "\xff\xfe\r\n", {u"・・"}},
    };
    for (const Row& r : rows) {
        c.Put("f.edt", r.bytes);
        EXPECT_EQ(ReadAllLines(u"C:\\f.edt"), r.lines) << r.name;
    }
}

TEST(Files, ReadStopsEarlyAndReportsErrors) {
    TempDrive c;
    c.Put("s.ini", "CHECK:1\r\nCHECK:2\r\n");
    std::vector<Text> seen;
    platform::ReadLines(u"C:\\s.ini", [&](const Text& l) {
        seen.push_back(l);
        // Returning false after the first line must keep the second from being delivered.
        return false;
    });
    EXPECT_EQ(seen, std::vector<Text>{u"CHECK:1"});
    // A missing file in an existing folder is 53; a missing folder or an unmapped drive is 76.
    EXPECT_EQ(ErrorOf([] { ReadAllLines(u"C:\\missing.edt"); }), 53);
    EXPECT_EQ(ErrorOf([] { ReadAllLines(u"C:\\nofolder\\x.edt"); }), 76);
    EXPECT_EQ(ErrorOf([] { ReadAllLines(u"Q:\\x.edt"); }), 76);
}

// The descriptors this process has open.
size_t OpenDescriptors() {
    size_t n = 0;
    // The iterator holds a descriptor of its own while it counts. It adds the same one to each
    // count, so two counts can still be compared.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

TEST(Files, ALineHandlerThatThrowsLeavesNoDescriptorOpen) {
    TempDrive c;
    c.Put("d.edt", "one\r\ntwo\r\n");
    const size_t before = OpenDescriptors();
    for (int i = 0; i < 3; ++i) {
        EXPECT_THROW(platform::ReadLines(u"C:\\d.edt",
                                         [](const Text&) -> bool {
                                             // Leaves ReadLines in the middle of the file, with
                                             // the descriptor open at that moment.
                                             throw core::RuntimeError(core::kTypeMismatch);
                                         }),
                     core::RuntimeError);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(Files, WriteIsCodePage932WithCrLf) {
    TempDrive c;
    // The lines cover what the encoding could spoil: an empty line becomes a bare CR LF, outer
    // blanks stay, half-width katakana take one byte each, and the character that the code page
    // lacks becomes "?".
    platform::WriteTextFile(u"C:\\0105.edt", {u"未登録", u"", u" 誕生日 ", u"ｶﾀｶﾅ", u"a한"});
    EXPECT_EQ(c.Get("0105.edt"),
              "\x96\xa2\x93\x6f\x98\x5e\r\n\r\n \x92\x61\x90\xb6\x93\xfa \r\n\xb6\xc0\xb6\xc5\r\n"
              "a?\r\n");
    // No temporary file is left beside it.
    EXPECT_EQ(platform::ListPlainFiles(u"C:\\", u"*"), std::vector<Text>{u"0105.edt"});
    EXPECT_EQ(ErrorOf([] { platform::WriteTextFile(u"C:\\none\\x.edt", {u"a"}); }), 76);
}

TEST(Files, FailedWriteLeavesTheOldFile) {
    TempDrive c;
    platform::WriteTextFile(u"C:\\0105.edt", {u"old"});
    // A child process whose file size limit stops the write midway, as a full disk would.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Passing the limit normally kills the process by this signal. Ignored, it lets the write
        // itself fail with an error, which is the case wanted here.
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
        // Each line takes four two-byte characters and CR LF, 10 bytes, so 2000 lines make 20000
        // bytes and run past the limit of 4096.
        const int err = ErrorOf(
            [] { platform::WriteTextFile(u"C:\\0105.edt", std::vector<Text>(2000, u"新しい行")); });
        // _exit ends the child without running destructors or exit handlers, so it cannot clear
        // away the drive that the parent still uses. The error number travels as the exit status.
        _exit(err);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 61);
    EXPECT_EQ(c.Get("0105.edt"), "old\r\n");
    // The half-written temporary must be gone as well, not only the old content kept.
    EXPECT_EQ(platform::ListPlainFiles(u"C:\\", u"*"), std::vector<Text>{u"0105.edt"});
}

// Only the writer's own temporaries go, and only once they are old: a user's files that look
// like "<name>." plus six characters are the user's.
TEST(Files, WriteRemovesOnlyItsOwnStaleTemporaries) {
    TempDrive c;
    // The writer's temporaries are named by a dot, the target's name, ".sora-write-" and six
    // characters. Each name in the users list misses this form somewhere: no leading dot, another
    // marker, or seven characters at the end.
    const char* const stale = ".0105.edt.sora-write-aB3xYz"; // a write killed before its rename
    const char* const busy = ".0105.edt.sora-write-fresh1";  // a write under way elsewhere
    const char* const mine = ".0106.edt.sora-write-aB3xYz";  // another file's, also stale
    const char* const users[] = {"0105.edt.backup", "Soravintheque.Ini.before", "0105.edt.aB3xYz",
                                 ".0105.edt.sora-write-toolong", ".0105.edt.other-aB3xYz"};
    for (const char* name : {stale, busy, mine}) {
        c.Put(name, "torn");
    }
    for (const char* name : users) {
        c.Put(name, "the user's");
    }
    // One hour back, for both access and change time. The users' files get it too, so that only
    // their names can spare them.
    const timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    for (const char* name : users) {
        utimensat(AT_FDCWD, c.NativeOf(name).c_str(), old, 0);
    }
    // The busy file keeps its fresh time and therefore has to survive.
    utimensat(AT_FDCWD, c.NativeOf(stale).c_str(), old, 0);
    utimensat(AT_FDCWD, c.NativeOf(mine).c_str(), old, 0);
    platform::WriteTextFile(u"C:\\0105.edt", {u"new"});
    EXPECT_FALSE(c.Exists(stale));
    // Writing 0105.edt also clears the stale temporary of 0106.edt: the clean-up goes by form and
    // age, not by target.
    EXPECT_FALSE(c.Exists(mine));
    EXPECT_TRUE(c.Exists(busy));
    for (const char* name : users) {
        EXPECT_EQ(c.Get(name), "the user's") << name;
    }
    EXPECT_EQ(c.Get("0105.edt"), "new\r\n");
}

TEST(Files, DeleteCreateAndList) {
    TempDrive c;
    c.Put("a.EDT", "x");
    c.Put("b.edt", "x");
    c.Put(".hidden.edt", "x");
    c.Put("c.txt", "x");
    c.Put("sub.edt/inner", "x");
    auto listed = platform::ListPlainFiles(u"C:\\", u"*.edt");
    // A directory is read in no particular order, so the names are sorted before they are
    // compared.
    std::sort(listed.begin(), listed.end());
    // The pattern fits .hidden.edt and the folder sub.edt too; hidden names and folders are left
    // out all the same.
    EXPECT_EQ(listed, (std::vector<Text>{u"a.EDT", u"b.edt"}));
    EXPECT_TRUE(platform::ListPlainFiles(u"C:\\missing", u"*").empty());

    chmod(c.NativeOf("b.edt").c_str(), 0444);
    // Linux lets a file be unlinked if its folder is writable, whatever the file's own mode. The
    // refusal of a read-only file therefore has to come from DeleteFile.
    EXPECT_EQ(ErrorOf([] { platform::DeleteFile(u"C:\\b.edt"); }), 75);
    EXPECT_TRUE(c.Exists("b.edt"));
    EXPECT_EQ(ErrorOf([] { platform::DeleteFile(u"C:\\a.EDT"); }), 0);
    EXPECT_FALSE(c.Exists("a.EDT"));
    EXPECT_EQ(ErrorOf([] { platform::DeleteFile(u"C:\\a.edt"); }), 53);

    // Failure is reported by false and not by an error, whether the folder exists, its parent is
    // missing or the drive is not mapped.
    EXPECT_TRUE(platform::CreateFolder(u"C:\\New"));
    EXPECT_FALSE(platform::CreateFolder(u"C:\\New"));
    EXPECT_FALSE(platform::CreateFolder(u"C:\\No\\Parent"));
    EXPECT_FALSE(platform::CreateFolder(u"Q:\\X"));
}

TEST(Files, CanOpenForReading) {
    TempDrive c;
    c.Put(".hidden", "");
    c.Put("empty", "");
    c.Put("dir/x", "");
    // Being hidden or empty does not stop a file from being opened; being a folder, a pattern or
    // an empty name does.
    EXPECT_TRUE(platform::CanOpenForReading(u"C:\\.hidden"));
    EXPECT_TRUE(platform::CanOpenForReading(u"C:\\empty"));
    EXPECT_FALSE(platform::CanOpenForReading(u"C:\\dir"));
    EXPECT_FALSE(platform::CanOpenForReading(u"C:\\*"));
    EXPECT_FALSE(platform::CanOpenForReading(u""));
    EXPECT_FALSE(platform::CanOpenForReading(u"C:\\none"));
}

TEST(Files, OnlyRegularFilesAreRead) {
    TempDrive c;
    // Opening a pipe that nobody writes to would block, and /dev/zero never ends. Both must be
    // turned down by their type, the second one through its link, and reading reports them as if
    // no file were there.
    ASSERT_EQ(mkfifo(c.NativeOf("0101.edt").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", c.NativeOf("0102.edt").c_str()), 0);
    for (const Text& path : {Text(u"C:\\0101.edt"), Text(u"C:\\0102.edt")}) {
        EXPECT_FALSE(platform::CanOpenForReading(path)) << core::ToUtf8(path);
        EXPECT_EQ(ErrorOf([&] { ReadAllLines(path); }), 53) << core::ToUtf8(path);
    }
}

TEST(Files, AHugeFileIsReadOnlyAsFarAsAStoredFileGoes) {
    TempDrive c;
    // 64 MB without a line end; a reader holding all of it would need that much.
    const int fd = open(c.NativeOf("0103.edt").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const std::string head = "one\r\ntwo\r\n";
    ASSERT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    // Extends the file with zeros without writing them, so the test needs hardly any disk space.
    ASSERT_EQ(ftruncate(fd, 64 << 20), 0);
    close(fd);
    std::vector<size_t> sizes;
    platform::ReadLines(u"C:\\0103.edt", [&](const Text& l) {
        sizes.push_back(l.size());
        return true;
    });
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], 3u);
    // Reading stops after 16 MB of the file. The first two lines with their ends take 10 bytes, so
    // the third holds 16777216 - 10 = 16777206 characters, one for each NUL.
    EXPECT_EQ(sizes[2], (16u << 20) - head.size());
}

TEST(Files, NamesAreFoundWithoutRegardToCase) {
    TempDrive c;
    // The native file system tells case apart, so each name here is a separate file. 0124 exists
    // in one spelling, 0125 in two of which one is asked for exactly, and 0126 in two that both
    // differ from the request.
    c.Put("Event/0124.EDT", "upper\r\n");
    c.Put("Event/0125.edt", "exact\r\n");
    c.Put("Event/0125.EDT", "other\r\n");
    c.Put("Event/0126.Edt", "one\r\n");
    c.Put("Event/0126.eDT", "two\r\n");
    // Opening, the existence test, overwriting and deleting all find 0124.EDT.
    EXPECT_TRUE(platform::CanOpenForReading(u"C:\\event\\0124.edt"));
    EXPECT_EQ(ReadAllLines(u"C:\\event\\0124.edt"), std::vector<Text>{u"upper"});
    platform::WriteTextFile(u"C:\\Event\\0124.edt", {u"rewritten"});
    // Overwriting goes into the file found and keeps its spelling; a second file beside it would
    // make later lookups ambiguous.
    EXPECT_EQ(c.Get("Event/0124.EDT"), "rewritten\r\n");
    EXPECT_FALSE(c.Exists("Event/0124.edt"));
    EXPECT_TRUE(platform::IsFolder(u"C:\\EVENT"));
    // The folder counts as existing in any case, so no second one is created.
    EXPECT_FALSE(platform::CreateFolder(u"C:\\EVENT"));
    platform::DeleteFile(u"C:\\Event\\0124.edt");
    EXPECT_FALSE(c.Exists("Event/0124.EDT"));
    // The exact name comes first; two names that differ only in case are not guessed between.
    EXPECT_EQ(ReadAllLines(u"C:\\Event\\0125.edt"), std::vector<Text>{u"exact"});
    EXPECT_FALSE(platform::CanOpenForReading(u"C:\\Event\\0126.edt"));
    // A new file keeps the case it is written with.
    platform::WriteTextFile(u"C:\\Event\\0127.eDt", {u"new"});
    EXPECT_EQ(c.Get("Event/0127.eDt"), "new\r\n");
}

TEST(Files, WildcardsIgnoreCase) {
    struct Row {
        Text pattern, name;
        bool match;
    };
    // The pattern has to cover the whole name. As on Windows, "*.*" also fits a name without a
    // dot, and "0105.*" fits "0105" but not "01050". Case is ignored for full-width letters too. A
    // star in the name is an ordinary character: "*b" fits "*ab" only if the pattern's star can
    // take more than the star it meets first.
    const Row rows[] = {{u"*.edt", u"0105.EDT", true},
                        {u"0?05.edt", u"0105.edt", true},
                        {u"*.edt", u"0105.edtx", false},
                        {u"*", u"", true},
                        {u"a*b*c", u"aXbYc", true},
                        {u"a*b*c", u"aXbY", false},
                        {u"ａ.txt", u"Ａ.TXT", true},
                        {u"?", u"ab", false},
                        {u"*.*", u"noext", true},
                        {u"*.*", u"a.b.c", true},
                        {u"0105.*", u"0105", true},
                        {u"0105.*", u"01050", false},
                        {u"*.edt", u"edt", false},
                        {u"*", u"*b", true},
                        {u"*b", u"*ab", true},
                        {u"*.txt", u"*x.txt", true},
                        {u"a*", u"a*", true},
                        {u"*a", u"*b", false}};
    for (const Row& r : rows) {
        EXPECT_EQ(platform::WildcardMatch(r.pattern, r.name), r.match)
            << core::ToUtf8(r.pattern) << " " << core::ToUtf8(r.name);
    }
}

} // namespace
