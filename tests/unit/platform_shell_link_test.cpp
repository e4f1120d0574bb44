/*
 * Checks how program shortcuts are kept as desktop entry files. ShellLinkFolder turns a
 * Windows-style folder name into a directory below the XDG folders, and DesktopExecLine quotes the
 * program's path for the entry. fCreateShellLink writes the entry, and fRemoveShellLink deletes
 * it. A program path that launchers may misread is reached through a symlink in data/shell-links,
 * which lasts only as long as an entry needs it. Drive H holds the XDG folders and drive C the
 * programs.
 */
#include "platform/shell_link.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temp_drive.h"

namespace {

using core::Text;
using testing_support::TempDrive;

// The start-up folder under its Japanese name, in half-width katakana, given relative to the
// Programs folder. It must lead to the same directory as the English name.
constexpr char16_t kStartUp[] = u"..\\..\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ";

// A file that cannot be opened reads as an empty string, so a missing entry shows up as a failed
// comparison.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// XDG_CONFIG_HOME and XDG_DATA_HOME point into a temporary folder, never the user's own.
class ShellLink : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", (home.Native() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home.Native() + "/data").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }
    std::string Autostart() const { return home.Native() + "/config/autostart"; }

    // As members, the drives exist before SetUp puts their paths into the environment and go only
    // after TearDown has taken them out.
    TempDrive home{u'H'};
    TempDrive c{u'C'};
};

TEST_F(ShellLink, FoldersResolve) {
    EXPECT_EQ(platform::ShellLinkFolder(kStartUp), Autostart());
    EXPECT_EQ(platform::ShellLinkFolder(u"..\\..\\Start Menu\\Programs\\Startup"), Autostart());
    // An empty name is the Programs folder itself; other relative names become subfolders of it.
    EXPECT_EQ(platform::ShellLinkFolder(u""), home.Native() + "/data/applications");
    EXPECT_EQ(platform::ShellLinkFolder(u"Tools\\Cal"),
              home.Native() + "/data/applications/Tools/Cal");
    // An empty result means there is no such folder. Climbing out is accepted for the start-up
    // folder only, and an absolute Windows path is not accepted at all.
    EXPECT_EQ(platform::ShellLinkFolder(u"..\\..\\..\\etc"), "");
    EXPECT_EQ(platform::ShellLinkFolder(u"..\\..\\Desktop"), "");
    EXPECT_EQ(platform::ShellLinkFolder(u"C:\\Windows"), "");
}

TEST_F(ShellLink, DefaultsBelowHome) {
    unsetenv("XDG_CONFIG_HOME");
    // The XDG rules accept absolute paths only, so a relative value counts as unset and the
    // default below HOME applies.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // Copied into a string because the setenv that follows may invalidate the pointer getenv
    // returned.
    const std::string oldHome = getenv("HOME") != nullptr ? getenv("HOME") : "";
    setenv("HOME", home.Native().c_str(), 1);
    EXPECT_EQ(platform::ShellLinkFolder(kStartUp), home.Native() + "/.config/autostart");
    EXPECT_EQ(platform::ShellLinkFolder(u"x"), home.Native() + "/.local/share/applications/x");
    setenv("HOME", oldHome.c_str(), 1);
}

// Two layers of escaping add up. Quoting puts a backslash before ", $, ` and \, and the entry's
// string rules then double every backslash: a quote ends up behind two, and one backslash becomes
// four. A percent sign is doubled because it would otherwise start a field code. A line break
// becomes a backslash and the letter n.
TEST_F(ShellLink, ExecLineQuoting) {
    struct Row {
        std::string program, exec;
    } rows[] = {
        {"/opt/cal/soravintheque", R"("/opt/cal/soravintheque")"},
        {"/home/u/my apps/cal", R"("/home/u/my apps/cal")"},
        {"/a\"b", R"("/a\\"b")"},
        {"/a$b`c", R"("/a\\$b\\`c")"},
        {"/a\\b", R"("/a\\\\b")"},
        {"/100%/x", R"("/100%%/x")"},
        {"/a\nb", R"("/a\nb")"},
        {"/日本語/ｶﾚﾝﾀﾞｰ", R"("/日本語/ｶﾚﾝﾀﾞｰ")"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(platform::DesktopExecLine(r.program), r.exec) << r.program;
    }
}

TEST_F(ShellLink, CreateResolvesExeAndWritesEntry) {
    // The file has no extension while the shortcut asks for Cal.Exe, so the entry must name the
    // file that is really there.
    c.Put("Tools\\Cal", "#!/bin/sh\n");
    ASSERT_EQ(platform::fCreateShellLink(kStartUp, u"Soravintheque", u"C:\\Tools\\Cal.Exe", u""),
              1);
    EXPECT_EQ(Slurp(Autostart() + "/Soravintheque.desktop"),
              "[Desktop Entry]\nType=Application\nName=Soravintheque\nExec=\"" + c.Native() +
                  "/Tools/Cal\"\n");
    struct stat st {};
    ASSERT_EQ(stat(Autostart().c_str(), &st), 0);
    // The call had to create the autostart folder itself, and makes it open to its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Creating again replaces the entry; no temporary file is left beside it.
    ASSERT_EQ(platform::fCreateShellLink(kStartUp, u"Soravintheque", u"C:\\Tools\\Cal.Exe", u""),
              1);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(Autostart())) {
        (void)e;
        ++files;
    }
    // Counting the files, rather than looking for one name, also catches a leftover under a name
    // the test does not know.
    EXPECT_EQ(files, 1);
}

TEST_F(ShellLink, ProgramsWhosePathLaunchersReadDifferentlyStartThroughASymlink) {
    // Each program folder's name holds what some launcher of desktop entries reads otherwise
    // than the Desktop Entry rules say; the entry names a symlink with a plain path instead.
    const char16_t* folders[] = {u"my apps",    u"日本語", u"it's", u"say \"hi\"",
                                 u"cost $HOME", u"a`b`",   u"100%", u"x;y&z"};
    for (const char16_t* folder : folders) {
        const Text dir = Text(u"Tools\\") + folder;
        c.Put(core::ToUtf8(dir) + "\\Cal", "#!/bin/sh\n");
        ASSERT_EQ(platform::fCreateShellLink(kStartUp, u"Soravintheque",
                                             u"C:\\" + dir + u"\\Cal.Exe", u""),
                  1)
            << core::ToUtf8(folder);
        const std::string entry = Slurp(Autostart() + "/Soravintheque.desktop");
        const std::string prefix = "[Desktop Entry]\nType=Application\nName=Soravintheque\nExec=\"";
        ASSERT_EQ(entry.substr(0, prefix.size()), prefix) << entry;
        // What lies between the prefix and the last two characters, the closing quote and the line
        // break, is the path itself.
        const std::string link = entry.substr(prefix.size(), entry.size() - prefix.size() - 2);
        EXPECT_EQ(entry.substr(entry.size() - 2), "\"\n");
        // Only characters that need no quoting or escaping may appear in the path.
        EXPECT_EQ(link.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "0123456789/._-+"),
                  std::string::npos)
            << link;
        // rfind with position 0 tests for a prefix; the rest of the link's name is left open.
        EXPECT_EQ(link.rfind(home.Native() + "/data/shell-links/Soravintheque-", 0), 0u) << link;
        // read_symlink returns the stored target without following it, so the folder's odd name
        // must have survived unchanged.
        EXPECT_EQ(std::filesystem::read_symlink(link).string(),
                  c.Native() + "/Tools/" + core::ToUtf8(folder) + "/Cal");
        EXPECT_EQ(platform::fRemoveShellLink(kStartUp, u"Soravintheque"), 1);
        EXPECT_FALSE(std::filesystem::exists(Autostart() + "/Soravintheque.desktop"));
        // is_symlink looks at the link itself; exists would follow it and could not tell a
        // dangling link from none.
        EXPECT_FALSE(std::filesystem::is_symlink(link)) << "the symlink goes with the entry";
    }
}

TEST_F(ShellLink, APlainPathAgainDropsTheSymlink) {
    c.Put("Old Place\\Cal", "#!/bin/sh\n");
    c.Put("New\\Cal", "#!/bin/sh\n");
    // The blank in "Old Place" is what calls for a symlink here.
    ASSERT_EQ(
        platform::fCreateShellLink(kStartUp, u"Soravintheque", u"C:\\Old Place\\Cal.Exe", u""), 1);
    ASSERT_EQ(
        std::distance(std::filesystem::directory_iterator(home.Native() + "/data/shell-links"),
                      std::filesystem::directory_iterator()),
        1);
    // The same title replaces the entry, and the link that no entry names any more must go with
    // the old one.
    ASSERT_EQ(platform::fCreateShellLink(kStartUp, u"Soravintheque", u"C:\\New\\Cal.Exe", u""), 1);
    EXPECT_NE(
        Slurp(Autostart() + "/Soravintheque.desktop").find("Exec=\"" + c.Native() + "/New/Cal\"\n"),
        std::string::npos);
    // is_empty throws when the folder is missing, so the folder itself has to stay.
    EXPECT_TRUE(std::filesystem::is_empty(home.Native() + "/data/shell-links"));
}

TEST_F(ShellLink, ExistingExeFileIsKept) {
    // Here the name with its extension matches a real file, so the extension is not dropped.
    c.Put("Cal.exe", "x");
    ASSERT_EQ(platform::fCreateShellLink(kStartUp, u"Soravintheque", u"C:\\Cal.exe", u""), 1);
    const std::string entry = Slurp(Autostart() + "/Soravintheque.desktop");
    EXPECT_NE(entry.find("Exec=\"" + c.Native() + "/Cal.exe\"\n"), std::string::npos) << entry;
}

TEST_F(ShellLink, RefusesUnsafeNamesAndFolders) {
    // The title becomes the file name of the entry, so a path inside it would lead out of the
    // folder.
    EXPECT_EQ(platform::fCreateShellLink(kStartUp, u"../evil", u"C:\\Cal.Exe", u""), 0);
    EXPECT_EQ(platform::fCreateShellLink(kStartUp, u"", u"C:\\Cal.Exe", u""), 0);
    EXPECT_EQ(platform::fCreateShellLink(u"..\\..\\..\\..\\tmp", u"x", u"C:\\Cal.Exe", u""), 0);
    EXPECT_EQ(platform::fCreateShellLink(kStartUp, u"x", u"Q:\\Cal.Exe", u""), 0);
    // A control character anywhere would go raw into the entry, which readers then reject.
    for (const Text& bad : {Text(u"C:\\Ca\x01l.Exe"), Text(u"C:\\Cal\x1F"), Text(u"C:\\Cal\x7F"),
                            Text(u"C:\\Cal\n")}) {
        // The samples take in both ends of the range below the blank, 0x01 and 0x1F, and 0x7F,
        // which lies above the printable characters.
        EXPECT_EQ(platform::fCreateShellLink(kStartUp, u"x", bad, u""), 0) << core::ToUtf8(bad);
    }
    // The arguments and the title are held to the same rule as the program path.
    EXPECT_EQ(platform::fCreateShellLink(kStartUp, u"x", u"C:\\Cal.Exe", u"-a\x02"), 0);
    EXPECT_EQ(platform::fCreateShellLink(kStartUp, u"x\x1B", u"C:\\Cal.Exe", u""), 0);
    // Every refusal has to come before the folder is made, so a rejected request leaves nothing on
    // disk.
    EXPECT_FALSE(std::filesystem::exists(Autostart()));
}

TEST_F(ShellLink, Remove) {
    // No link, no folder: nothing to remove, and that is success.
    EXPECT_EQ(platform::fRemoveShellLink(kStartUp, u"Soravintheque"), 1);
    // Drive C has no such file, yet creating the link succeeds: the program need not exist, so the
    // refusals in the test before have other causes.
    ASSERT_EQ(platform::fCreateShellLink(kStartUp, u"Soravintheque", u"C:\\Cal.Exe", u""), 1);
    ASSERT_TRUE(std::filesystem::exists(Autostart() + "/Soravintheque.desktop"));
    EXPECT_EQ(platform::fRemoveShellLink(kStartUp, u"Soravintheque"), 1);
    EXPECT_FALSE(std::filesystem::exists(Autostart() + "/Soravintheque.desktop"));
    // A valid name with no entry would give 1, so the 0 comes from the name check, which removal
    // applies as well.
    EXPECT_EQ(platform::fRemoveShellLink(kStartUp, u"../x"), 0);
}

} // namespace
