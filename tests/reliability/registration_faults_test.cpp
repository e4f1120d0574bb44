// Faults on the registration window's two writes, driven through real widgets: a line left
// after editing (the day file) and the window closed (the settings file), with the disk full
// (a file size limit), the Event folder read-only (as an unprivileged user), or gone where it
// cannot be made again. Each fault shows the error box with the error and the file; the
// program runs on with the typed line in its box (or the window open with its settings), the
// files on disk as they were; once the fault is gone the next leave or close saves it.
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

#include "core/cp932.h"
#include "core/text.h"
#include "forms/frm_main.h"
#include "platform/paths.h"
#include "store/event_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_program_file.h"
#include "tests/support/gui_support.h"
#include "tests/support/native_qt.h"
#include "tests/support/temp_drive.h"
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
    explicit PipedBoxes(int fd) : fd_(fd), previous_(&ui::CurrentMessageBoxService()) {
        ui::SetMessageBoxService(this);
    }
    ~PipedBoxes() override { ui::SetMessageBoxService(previous_); }
    int Show(const core::Text& prompt, int32_t, const core::Text&) override {
        const std::string text = core::ToUtf8(prompt) + "\n";
        (void)!write(fd_, text.data(), text.size());
        return ui::vbOK;
    }

private:
    int fd_;
    ui::MessageBoxService* previous_;
};

struct Outcome {
    int exitCode = -1;
    std::string boxes;
};

enum class Fault { DiskFull, ReadOnly, Missing };
enum class Write { DayFile, Settings };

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

    // Makes the fault, tries the write, takes the fault away and tries again; says on the pipe
    // what the window held in between. 0 when it got that far.
    int Child(const Case& c, int boxFd) {
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        const testing_support::FakeProgramFile programFile(u"C:\\app\\soravintheque");
        store::SetEventDir(store::EventDirFor(u"C:\\app"));
        testing_support::FakeClock clock({2000, 1, 23});
        testing_support::CountingBeep beep;
        PipedBoxes piped(boxFd);
        const auto say = [&](const std::string& text) {
            (void)!write(boxFd, text.data(), text.size());
        };
        if (c.fault == Fault::ReadOnly || c.fault == Fault::Missing) {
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
        if (c.write == Write::DayFile) {
            testing_support::Click(f.CmdEdit(0));
            QTest::keyClicks(testing_support::NativeWidget(f.TxtEvent(0)), "Fault");
        } else {
            f.CmbCheckDay.SetListIndex(5);
        }
        const std::string app = drive_.Native() + "/app";
        switch (c.fault) {
        case Fault::DiskFull: {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{8, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return 91;
            }
            break;
        }
        case Fault::ReadOnly:
            if (chmod(Event().c_str(), 0555) != 0) {
                return 92;
            }
            break;
        case Fault::Missing:
            // Gone, and the program folder read-only, so it cannot be made again yet.
            fs::remove_all(Event());
            if (chmod(app.c_str(), 0555) != 0) {
                return 92;
            }
            break;
        }
        const auto leaveOrClose = [&] {
            if (c.write == Write::DayFile) {
                // Enter leaves the line, which saves it.
                QTest::keyClick(testing_support::NativeWidget(f.TxtEvent(0)), Qt::Key_Return);
            } else {
                // "閉じる" writes the settings.
                testing_support::Click(f.CmdClose);
            }
            QApplication::processEvents();
        };
        leaveOrClose();
        say("AFTER FAULT: text " + core::ToUtf8(f.TxtEvent(0).Text()) + ", loaded " +
            (f.IsLoaded() ? "yes" : "no") + "\n");
        // Back to normal: the next leave (of another line) or close saves what was kept.
        const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &none);
        chmod(app.c_str(), 0755);
        chmod(Event().c_str(), 0755);
        if (c.write == Write::DayFile) {
            testing_support::Click(f.CmdEdit(1));
            QTest::keyClick(testing_support::NativeWidget(f.TxtEvent(1)), Qt::Key_Return);
        } else {
            testing_support::Click(f.CmdClose);
        }
        QApplication::processEvents();
        say(std::string("AFTER RETRY: loaded ") + (f.IsLoaded() ? "yes" : "no") + "\n");
        return 0;
    }

    testing_support::TempDrive drive_;
    std::string config_;
    const std::string oldDay_ = "Birthday\r\n\r\n未登録\r\n未登録\r\n未登録\r\n";
    const std::string oldSettings_ = "CHECK:3\r\nSTART:0\r\n";
};

TEST_P(RegistrationFaults, SayWhichFileKeepTheTypedTextAndSaveItOnTheNextTry) {
    const Case& c = GetParam();
    const std::string file = c.write == Write::DayFile ? "0124.edt" : "Soravintheque.Ini";
    // What a box the user could not act on would leave, checked in the child before the
    // retry: the files as they were.
    const Outcome o = Run(c);
    ASSERT_NE(o.exitCode, 90) << "could not drop root's rights";
    EXPECT_EQ(o.exitCode, 0) << "the program ran on; boxes: " << o.boxes;
    EXPECT_EQ(o.boxes.rfind(c.message, 0), 0U) << "error box: " << o.boxes;
    const std::string firstBox = o.boxes.substr(0, o.boxes.find("AFTER FAULT"));
    EXPECT_NE(firstBox.find(Event() + "/" + file), std::string::npos) << firstBox;
    if (c.write == Write::DayFile) {
        EXPECT_NE(o.boxes.find("AFTER FAULT: text Fault, loaded yes"), std::string::npos)
            << o.boxes;
    } else {
        EXPECT_NE(o.boxes.find("loaded yes"), std::string::npos) << o.boxes;
    }
    // The retry: the Event folder made again where it had gone, the new text saved.
    EXPECT_NE(o.boxes.find(c.write == Write::DayFile ? "AFTER RETRY: loaded yes"
                                                     : "AFTER RETRY: loaded no"),
              std::string::npos)
        << o.boxes;
    if (c.write == Write::DayFile) {
        // The lines nobody edited keep their bytes (here not even code page 932); a day made
        // anew gets the placeholder.
        const std::string other =
            c.fault == Fault::Missing ? core::cp932::Encode(u"未登録") : std::string("未登録");
        const std::string second = c.fault == Fault::Missing ? other : std::string();
        EXPECT_EQ(ReadBytes(Event() + "/0124.edt"),
                  "Fault\r\n" + second + "\r\n" + other + "\r\n" + other + "\r\n" + other + "\r\n");
    } else {
        EXPECT_EQ(ReadBytes(Event() + "/Soravintheque.Ini"), "CHECK:5\r\nSTART:0\r\n");
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Event())) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    const std::vector<std::string> want =
        c.fault == Fault::Missing ? std::vector<std::string>{file}
                                  : std::vector<std::string>{"0124.edt", "Soravintheque.Ini"};
    EXPECT_EQ(names, want);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, RegistrationFaults,
    ::testing::Values(
        Case{"DiskFullDayFile", Fault::DiskFull, Write::DayFile, "実行時エラー '61':"},
        Case{"DiskFullSettings", Fault::DiskFull, Write::Settings, "実行時エラー '61':"},
        Case{"ReadOnlyDayFile", Fault::ReadOnly, Write::DayFile, "実行時エラー '70':"},
        Case{"ReadOnlySettings", Fault::ReadOnly, Write::Settings, "実行時エラー '70':"},
        Case{"MissingDayFile", Fault::Missing, Write::DayFile, "実行時エラー '76':"},
        Case{"MissingSettings", Fault::Missing, Write::Settings, "実行時エラー '76':"}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

} // namespace
