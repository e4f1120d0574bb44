// Faults on the registration window's two writes, driven through real widgets: a line left
// after editing (the day file) and the window closed (the settings file), with the disk full
// (a file size limit), the Event folder read-only (as an unprivileged user) or gone. Each
// fault reaches the error trap: its message box names the error, the process ends with the
// trap's exit code, and the files on disk are what they were before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/text.h"
#include "forms/frm_main.h"
#include "platform/paths.h"
#include "store/event_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gui_support.h"
#include "tests/support/temp_drive.h"
#include "ui/qt/native.h"
#include "ui/services.h"

namespace {

namespace fs = std::filesystem;
constexpr uid_t kNobody = 65534;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The error box's text goes down a pipe to the test; the box answers at once.
class PipedBoxes : public ui::MessageBoxService {
public:
    explicit PipedBoxes(int fd) : fd_(fd) { ui::SetMessageBoxService(this); }
    ~PipedBoxes() override { ui::SetMessageBoxService(nullptr); }
    int Show(const core::Text& prompt, int32_t, const core::Text&) override {
        const std::string text = core::ToUtf8(prompt) + "\n";
        (void)!write(fd_, text.data(), text.size());
        return ui::vbOK;
    }

private:
    int fd_;
};

struct Outcome {
    int exitCode = -1;
    std::string boxes;
};

enum class Fault { kDiskFull, kReadOnly, kMissing };
enum class Write { kDayFile, kSettings };

struct Case {
    const char* name;
    Fault fault;
    Write write;
    const char* message; // the start of the error box's text
};

class RegistrationFaults : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (geteuid() == 0) {
            ASSERT_EQ(chmod(drive_.Native().c_str(), 0755), 0);
        }
        fs::create_directories(Event());
        config_ = drive_.Native() + "/config";
        fs::create_directories(config_ + "/autostart");
        Put("0124.edt", oldDay_);
        Put("Soravintheque.Ini", oldSettings_);
        if (geteuid() == 0) {
            for (const auto& e : fs::recursive_directory_iterator(drive_.Native())) {
                ASSERT_EQ(chown(e.path().c_str(), kNobody, kNobody), 0);
            }
        }
    }
    std::string Event() const { return drive_.Native() + "/app/Event"; }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(Event() + "/" + name, std::ios::binary) << bytes;
    }

    // Runs the edit, or the close, in a child process with the fault in place.
    Outcome Run(const Case& c) {
        int boxes[2];
        EXPECT_EQ(pipe(boxes), 0);
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(boxes[0]);
            _exit(Child(c, boxes[1]));
        }
        close(boxes[1]);
        Outcome o;
        char buffer[512];
        ssize_t n;
        while ((n = read(boxes[0], buffer, sizeof buffer)) > 0) {
            o.boxes.append(buffer, static_cast<size_t>(n));
        }
        close(boxes[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return o;
    }

    int Child(const Case& c, int boxFd) {
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        platform::OverrideProgramPath(u"C:\\app\\soravintheque");
        store::SetEventDir(store::EventDirFor(u"C:\\app"));
        testing_support::FakeClock clock({2000, 1, 23});
        testing_support::CountingBeep beep;
        PipedBoxes piped(boxFd);
        if (c.fault == Fault::kReadOnly || c.fault == Fault::kMissing) {
            if (geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                 setresuid(kNobody, kNobody, kNobody) != 0)) {
                return 90;
            }
        }
        forms::FrmMain& f = forms::TheFrmMain();
        testing_support::ShowActive(f);
        f.CmbMonth.SetListIndex(0);
        f.CmbDay.SetListIndex(23); // 1月24日: the day file 0124.edt
        if (c.write == Write::kDayFile) {
            testing_support::Click(f.CmdEdit(0));
            QTest::keyClicks(ui::qt::NativeWidget(f.TxtEvent(0)), "Fault");
        }
        switch (c.fault) {
        case Fault::kDiskFull: {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{8, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return 91;
            }
            break;
        }
        case Fault::kReadOnly:
            if (chmod(Event().c_str(), 0555) != 0) {
                return 92;
            }
            break;
        case Fault::kMissing:
            fs::remove_all(Event());
            break;
        }
        if (c.write == Write::kDayFile) {
            // Enter leaves the line, which saves it.
            QTest::keyClick(ui::qt::NativeWidget(f.TxtEvent(0)), Qt::Key_Return);
        } else {
            // "閉じる" writes the settings.
            testing_support::Click(f.CmdClose);
        }
        QApplication::processEvents();
        return 0; // no error reached the trap
    }

    testing_support::TempDrive drive_;
    std::string config_;
    const std::string oldDay_ = "Birthday\r\n\r\n未登録\r\n未登録\r\n未登録\r\n";
    const std::string oldSettings_ = "CHECK:3\r\nSTART:0\r\n";
};

TEST_P(RegistrationFaults, ReachTheErrorTrapAndLeaveTheFilesAsTheyWere) {
    const Case& c = GetParam();
    const Outcome o = Run(c);
    ASSERT_NE(o.exitCode, 90) << "could not drop root's rights";
    EXPECT_EQ(o.exitCode, 1) << "the trap ends the process with 1";
    EXPECT_EQ(o.boxes.rfind(c.message, 0), 0U) << "error box: " << o.boxes;
    if (c.fault != Fault::kMissing) {
        ASSERT_EQ(chmod(Event().c_str(), 0755), 0);
        EXPECT_EQ(ReadBytes(Event() + "/0124.edt"), oldDay_);
        EXPECT_EQ(ReadBytes(Event() + "/Soravintheque.Ini"), oldSettings_);
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Event())) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"0124.edt", "Soravintheque.Ini"}));
    } else {
        EXPECT_FALSE(fs::exists(Event()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, RegistrationFaults,
    ::testing::Values(
        Case{"DiskFullDayFile", Fault::kDiskFull, Write::kDayFile, "実行時エラー '61':"},
        Case{"DiskFullSettings", Fault::kDiskFull, Write::kSettings, "実行時エラー '61':"},
        Case{"ReadOnlyDayFile", Fault::kReadOnly, Write::kDayFile, "実行時エラー '70':"},
        Case{"ReadOnlySettings", Fault::kReadOnly, Write::kSettings, "実行時エラー '70':"},
        Case{"MissingDayFile", Fault::kMissing, Write::kDayFile, "実行時エラー '76':"},
        Case{"MissingSettings", Fault::kMissing, Write::kSettings, "実行時エラー '76':"}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

} // namespace
