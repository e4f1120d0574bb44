#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "core/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_drive.h"

namespace {

using core::Text;
using testing_support::TempDrive;

using testing_support::ErrorOf;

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
    ASSERT_TRUE(platform::ToNative(u"rel\\x", native));
    EXPECT_EQ(native, "rel/x");
    EXPECT_FALSE(platform::ToNative(u"Q:\\x", native));
    EXPECT_FALSE(platform::ToNative(u"", native));
    EXPECT_EQ(platform::FromNative(c.Native() + "/A"), u"C:\\A");
    EXPECT_EQ(platform::FromNative("/usr/lib"), u"Z:\\usr\\lib");
}

TEST(Paths, DotsStayInsideTheDrive) {
    TempDrive c(u'C');
    struct Row {
        Text path;
        std::string native; // below the drive's folder
    };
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
    EXPECT_EQ(ErrorOf([] { platform::ReadAllLines(Text(u"C:\\a\0b", 6)); }), 52);
}

TEST(Paths, ProgramFolderAndName) {
    EXPECT_EQ(platform::ProgramFileName(), u"platform_files_test");
    EXPECT_EQ(platform::ProgramFolder().substr(0, 3), u"Z:\\");
    platform::OverrideProgramPath(u"D:\\Cal.exe");
    EXPECT_EQ(platform::ProgramFolder(), u"D:\\");
    EXPECT_EQ(platform::ProgramFileName(), u"Cal.exe");
    platform::OverrideProgramPath(u"C:\\Tools\\Cal.exe");
    EXPECT_EQ(platform::ProgramFolder(), u"C:\\Tools");
    platform::OverrideProgramPath(u"");
}

TEST(Files, LineRule) {
    TempDrive c;
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<Text> lines;
    };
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
        EXPECT_EQ(platform::ReadAllLines(u"C:\\f.edt"), r.lines) << r.name;
    }
}

TEST(Files, ReadStopsEarlyAndReportsErrors) {
    TempDrive c;
    c.Put("s.ini", "CHECK:1\r\nCHECK:2\r\n");
    std::vector<Text> seen;
    platform::ReadLines(u"C:\\s.ini", [&](const Text& l) {
        seen.push_back(l);
        return false;
    });
    EXPECT_EQ(seen, std::vector<Text>{u"CHECK:1"});
    EXPECT_EQ(ErrorOf([] { platform::ReadAllLines(u"C:\\missing.edt"); }), 53);
    EXPECT_EQ(ErrorOf([] { platform::ReadAllLines(u"C:\\nofolder\\x.edt"); }), 76);
    EXPECT_EQ(ErrorOf([] { platform::ReadAllLines(u"Q:\\x.edt"); }), 76);
}

// The descriptors this process has open.
size_t OpenDescriptors() {
    size_t n = 0;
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
                                             throw core::RuntimeError(core::kTypeMismatch);
                                         }),
                     core::RuntimeError);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(Files, WriteIsCodePage932WithCrLf) {
    TempDrive c;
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
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
        const int err = ErrorOf(
            [] { platform::WriteTextFile(u"C:\\0105.edt", std::vector<Text>(2000, u"新しい行")); });
        _exit(err);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 61);
    EXPECT_EQ(c.Get("0105.edt"), "old\r\n");
    EXPECT_EQ(platform::ListPlainFiles(u"C:\\", u"*"), std::vector<Text>{u"0105.edt"});
}

TEST(Files, WriteRemovesTemporariesLeftByAKilledWrite) {
    TempDrive c;
    c.Put("0105.edt.aB3xYz", "torn");  // left over by a write killed before its rename
    c.Put("0105.edt.fresh1", "busy");  // another process's write still under way
    c.Put("0106.edt.aB3xYz", "other"); // another file's temporary
    const timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    for (const char* name : {"0105.edt.aB3xYz", "0106.edt.aB3xYz"}) {
        utimensat(AT_FDCWD, c.NativeOf(name).c_str(), old, 0);
    }
    platform::WriteTextFile(u"C:\\0105.edt", {u"new"});
    EXPECT_FALSE(c.Exists("0105.edt.aB3xYz"));
    EXPECT_TRUE(c.Exists("0105.edt.fresh1"));
    EXPECT_TRUE(c.Exists("0106.edt.aB3xYz"));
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
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<Text>{u"a.EDT", u"b.edt"}));
    EXPECT_TRUE(platform::ListPlainFiles(u"C:\\missing", u"*").empty());

    chmod(c.NativeOf("b.edt").c_str(), 0444);
    EXPECT_EQ(ErrorOf([] { platform::DeleteFile(u"C:\\b.edt"); }), 75);
    EXPECT_TRUE(c.Exists("b.edt"));
    EXPECT_EQ(ErrorOf([] { platform::DeleteFile(u"C:\\a.EDT"); }), 0);
    EXPECT_FALSE(c.Exists("a.EDT"));
    EXPECT_EQ(ErrorOf([] { platform::DeleteFile(u"C:\\a.edt"); }), 53);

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
    EXPECT_TRUE(platform::CanOpenForReading(u"C:\\.hidden"));
    EXPECT_TRUE(platform::CanOpenForReading(u"C:\\empty"));
    EXPECT_FALSE(platform::CanOpenForReading(u"C:\\dir"));
    EXPECT_FALSE(platform::CanOpenForReading(u"C:\\*"));
    EXPECT_FALSE(platform::CanOpenForReading(u""));
    EXPECT_FALSE(platform::CanOpenForReading(u"C:\\none"));
}

TEST(Files, WildcardsIgnoreCase) {
    struct Row {
        Text pattern, name;
        bool match;
    };
    const Row rows[] = {{u"*.edt", u"0105.EDT", true},   {u"0?05.edt", u"0105.edt", true},
                        {u"*.edt", u"0105.edtx", false}, {u"*", u"", true},
                        {u"a*b*c", u"aXbYc", true},      {u"a*b*c", u"aXbY", false},
                        {u"ａ.txt", u"Ａ.TXT", true},    {u"?", u"ab", false},
                        {u"*.*", u"noext", true},        {u"*.*", u"a.b.c", true},
                        {u"0105.*", u"0105", true},      {u"0105.*", u"01050", false},
                        {u"*.edt", u"edt", false}};
    for (const Row& r : rows) {
        EXPECT_EQ(platform::WildcardMatch(r.pattern, r.name), r.match)
            << core::ToUtf8(r.pattern) << " " << core::ToUtf8(r.name);
    }
}

} // namespace
