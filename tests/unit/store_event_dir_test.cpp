#include "store/event_dir.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/text.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::TempDrive;

constexpr mode_t kWritable = 0777;
constexpr mode_t kReadOnly = 0555;

// One case: the program folder C:\Cal with its mode, what lies beside it as "Event" (nothing, a
// folder with a mode, or a file), and the environment the user starts the program with.
struct Row {
    const char* name;
    mode_t programMode;
    enum Beside { Nothing, Folder, File } beside;
    const char* besideName; // the case the Event folder is written in
    mode_t besideMode;
    const char* xdgDataHome; // nullptr: unset; "@" stands for the drive's folder
    const char* want;        // "" when the user's folder cannot be named
};

const Row kRows[] = {
    {"writable program folder", kWritable, Row::Nothing, "", 0, "@/data", "C:\\Cal\\Event\\"},
    {"writable program folder, its Event read-only: as ever", kWritable, Row::Folder, "Event",
     kReadOnly, "@/data", "C:\\Cal\\Event\\"},
    {"read-only program folder", kReadOnly, Row::Nothing, "", 0, "@/data",
     "C:\\data\\soravintheque\\Event\\"},
    {"read-only, XDG_DATA_HOME with a trailing slash", kReadOnly, Row::Nothing, "", 0, "@/data/",
     "C:\\data\\soravintheque\\Event\\"},
    {"read-only, XDG_DATA_HOME unset", kReadOnly, Row::Nothing, "", 0, nullptr,
     "C:\\home\\.local\\share\\soravintheque\\Event\\"},
    {"read-only, XDG_DATA_HOME empty", kReadOnly, Row::Nothing, "", 0, "",
     "C:\\home\\.local\\share\\soravintheque\\Event\\"},
    {"read-only, XDG_DATA_HOME relative", kReadOnly, Row::Nothing, "", 0, "data",
     "C:\\home\\.local\\share\\soravintheque\\Event\\"},
    {"read-only, a writable Event beside", kReadOnly, Row::Folder, "Event", kWritable, "@/data",
     "C:\\Cal\\Event\\"},
    {"read-only, a writable event beside in other case", kReadOnly, Row::Folder, "event", kWritable,
     "@/data", "C:\\Cal\\Event\\"},
    {"read-only, a read-only Event beside", kReadOnly, Row::Folder, "Event", kReadOnly, "@/data",
     "C:\\data\\soravintheque\\Event\\"},
    {"read-only, a file named Event beside", kReadOnly, Row::File, "Event", 0, "@/data",
     "C:\\data\\soravintheque\\Event\\"},
    {"read-only, XDG_DATA_HOME Windows form cannot name", kReadOnly, Row::Nothing, "", 0,
     "@/da\\ta", ""},
};

// ChooseEventDir as an ordinary user sees it: in a child process that, when the tests run as
// root (who may write everywhere), first becomes the user nobody. The child's answer comes back
// through a pipe as UTF-8.
std::string ChosenInChild(const std::string& home, const char* xdgDataHome,
                          const std::string& driveFolder) {
    int fds[2];
    if (pipe(fds) != 0) {
        return "pipe failed";
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(2);
        }
        setenv("HOME", home.c_str(), 1);
        if (xdgDataHome == nullptr) {
            unsetenv("XDG_DATA_HOME");
        } else {
            std::string v = xdgDataHome;
            if (v.rfind('@', 0) == 0) {
                v = driveFolder + v.substr(1);
            }
            setenv("XDG_DATA_HOME", v.c_str(), 1);
        }
        const std::string answer = core::ToUtf8(store::ChooseEventDir(u"C:\\Cal"));
        const ssize_t n = write(fds[1], answer.data(), answer.size());
        _exit(n == static_cast<ssize_t>(answer.size()) ? 0 : 3);
    }
    close(fds[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
        got.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "child failed, status " + std::to_string(status);
    }
    return got;
}

TEST(EventDir, ChoiceByWhoMayWriteWhere) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        TempDrive c;
        // The user nobody must reach the folders the rows make.
        ASSERT_EQ(chmod(c.Native().c_str(), 0755), 0);
        c.Put("home\\.keep", "");
        c.Put("Cal\\soravintheque", "");
        if (row.beside == Row::Folder) {
            c.Put(std::string("Cal\\") + row.besideName + "\\0105.edt", "x\r\n");
            ASSERT_EQ(
                chmod(c.NativeOf(std::string("Cal\\") + row.besideName).c_str(), row.besideMode),
                0);
        } else if (row.beside == Row::File) {
            c.Put(std::string("Cal\\") + row.besideName, "");
        }
        ASSERT_EQ(chmod(c.NativeOf("Cal").c_str(), row.programMode), 0);
        EXPECT_EQ(ChosenInChild(c.NativeOf("home"), row.xdgDataHome, c.Native()), row.want);
        // Back to writable, so the fixture can remove what it made.
        chmod(c.NativeOf("Cal").c_str(), 0755);
        if (row.beside == Row::Folder) {
            chmod(c.NativeOf(std::string("Cal\\") + row.besideName).c_str(), 0755);
        }
    }
}

TEST(EventDir, UserEventFolderFollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string keep = saved != nullptr ? saved : "";
    setenv("XDG_DATA_HOME", "/srv/d", 1);
    EXPECT_EQ(store::UserEventFolder(), "/srv/d/soravintheque/Event/");
    setenv("XDG_DATA_HOME", "/", 1);
    EXPECT_EQ(store::UserEventFolder(), "/soravintheque/Event/");
    if (saved != nullptr) {
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

} // namespace
