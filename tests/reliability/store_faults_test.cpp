// Faults injected into the event store's writes: the disk filling up (a file size limit, and a
// small tmpfs in a mount namespace of the test's own), the Event folder read-only or missing
// (as an unprivileged user, since root ignores permissions), and the process killed at random
// moments of repeated saves. Each write either completes or raises its classic error; the day
// file and the settings file always hold the old contents or the new, never a torn mix.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/cp932.h"
#include "core/errors.h"
#include "store/event_store.h"
#include "tests/support/temp_drive.h"

namespace {

namespace fs = std::filesystem;
using core::Text;
using store::DaySlots;

constexpr uid_t kNobody = 65534;
constexpr int kSkipped = 77;

// One event, in the first line; a save changes that line.
const DaySlots kOldDay = {u"誕生日", u"未登録", u"", u"　", u"未登録"};
const Text kNewLine = u"三十バイトちょうどの長い行です";
const DaySlots kNewDay = {kNewLine, u"未登録", u"", u"　", u"未登録"};

std::string DayBytes(const DaySlots& slots) {
    std::string bytes;
    for (const Text& s : slots) {
        bytes += core::cp932::Encode(s) + "\r\n";
    }
    return bytes;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The error number a store operation raises, or 0 when it completes.
int ErrorOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const core::RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

// Runs `body` in a child process and returns its exit code (kSkipped when the child could not
// set up its fault); a signal counts as a failure of its own.
int InChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 1;
        try {
            code = body();
        } catch (...) {
            code = 2;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Leaves root's rights behind for good in this (child) process.
bool BecomeUnprivileged() {
    if (geteuid() != 0) {
        return true;
    }
    return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
           setresuid(kNobody, kNobody, kNobody) == 0;
}

class StoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Event());
        store::SetEventDir(u"C:\\Event\\");
        std::ofstream(DayPath(), std::ios::binary) << DayBytes(kOldDay);
        store::WriteSettings(u"3", 1);
        oldSettings_ = ReadBytes(SettingsPath());
        ASSERT_EQ(ReadBytes(DayPath()), DayBytes(kOldDay));
    }
    std::string Event() const { return drive_.Native() + "/Event"; }
    std::string DayPath() const { return Event() + "/0124.edt"; }
    std::string SettingsPath() const { return Event() + "/Soravintheque.Ini"; }
    // Both files as they were before the fault, and nothing else in the folder.
    void ExpectUntouched() const {
        EXPECT_EQ(ReadBytes(DayPath()), DayBytes(kOldDay));
        EXPECT_EQ(ReadBytes(SettingsPath()), oldSettings_);
        EXPECT_EQ(Names(Event()), (std::vector<std::string>{"0124.edt", "Soravintheque.Ini"}));
    }
    // Hands the drive to the unprivileged user, so a child that drops root can work in it.
    void GiveToNobody() const {
        if (geteuid() != 0) {
            return;
        }
        ASSERT_EQ(chmod(drive_.Native().c_str(), 0755), 0);
        for (const std::string& p : {Event(), DayPath(), SettingsPath()}) {
            ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0);
        }
    }

    testing_support::TempDrive drive_;
    std::string oldSettings_;
};

struct Write {
    const char* name;
    std::function<void()> run;
};

const std::vector<Write>& Writes() {
    static const std::vector<Write> writes = {
        {"day file", [] { store::SaveDayLine(u"0124", 0, kNewLine); }},
        {"new day file", [] { store::SaveDayLine(u"0125", 0, kNewLine); }},
        {"settings", [] { store::WriteSettings(u"5", 0); }},
    };
    return writes;
}

TEST_F(StoreFaults, FileSizeLimitFailsEveryWriteAsDiskFullAndKeepsTheOldFile) {
    for (const Write& w : Writes()) {
        SCOPED_TRACE(w.name);
        const int code = InChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{8, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return kSkipped;
            }
            return ErrorOf(w.run);
        });
        EXPECT_EQ(code, core::kDiskFull);
        ExpectUntouched();
    }
}

TEST_F(StoreFaults, FullTmpfsFailsEveryWriteAsDiskFullAndKeepsTheOldFile) {
    for (const Write& w : Writes()) {
        SCOPED_TRACE(w.name);
        const std::string mountPoint = Event();
        const int code = InChild([&] {
            // A mount namespace of our own (inside a user namespace when not root), so the
            // small tmpfs is seen by this child alone and goes away with it.
            const uid_t uid = geteuid();
            const gid_t gid = getegid();
            if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
                return kSkipped;
            }
            if (uid != 0) {
                std::ofstream("/proc/self/setgroups") << "deny";
                std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
                std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
            }
            if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=16k") != 0) {
                return kSkipped;
            }
            std::ofstream(mountPoint + "/0124.edt", std::ios::binary) << DayBytes(kOldDay);
            store::WriteSettings(u"3", 1);
            // Fill what is left, to the last block.
            const int fd = open((mountPoint + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
            const std::string block(512, 'x');
            while (write(fd, block.data(), block.size()) > 0) {
            }
            while (write(fd, "x", 1) > 0) {
            }
            close(fd);
            const int error = ErrorOf(w.run);
            unlink((mountPoint + "/filler").c_str());
            if (ReadBytes(mountPoint + "/0124.edt") != DayBytes(kOldDay) ||
                ReadBytes(mountPoint + "/Soravintheque.Ini") != oldSettings_ ||
                Names(mountPoint).size() != 2) {
                return 3;
            }
            return error;
        });
        if (code == kSkipped) {
            GTEST_SKIP() << "no mount namespace here";
        }
        EXPECT_EQ(code, core::kDiskFull);
        ExpectUntouched();
    }
}

TEST_F(StoreFaults, ReadOnlyEventFolderRefusesEveryChangeAndKeepsTheFiles) {
    GiveToNobody();
    struct Case {
        const char* name;
        std::function<void()> run;
        int error;
    };
    const std::vector<Case> cases = {
        {"day file", [] { store::SaveDayLine(u"0124", 0, kNewLine); }, core::kPermissionDenied},
        {"new day file", [] { store::SaveDayLine(u"0125", 0, kNewLine); }, core::kPermissionDenied},
        {"settings", [] { store::WriteSettings(u"5", 0); }, core::kPermissionDenied},
        {"day cleared", [] { store::SaveDayLine(u"0124", 0, u" "); }, core::kPathFileAccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Event();
        const int code = InChild([&] {
            if (!BecomeUnprivileged() || chmod(folder.c_str(), 0555) != 0) {
                return kSkipped;
            }
            return ErrorOf(c.run);
        });
        ASSERT_NE(code, kSkipped) << "could not drop root's rights";
        EXPECT_EQ(code, c.error);
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        ExpectUntouched();
    }
}

// The store makes a vanished event folder again before it writes; here the folder it sits in
// is closed to the writer as well, so the folder cannot come back.
TEST_F(StoreFaults, MissingEventFolderFailsEveryWriteAsPathNotFound) {
    GiveToNobody();
    fs::remove_all(Event());
    const std::string drive = drive_.Native();
    ASSERT_EQ(chmod(drive.c_str(), 0555), 0);
    for (const Write& w : Writes()) {
        SCOPED_TRACE(w.name);
        const int code = InChild([&] {
            if (!BecomeUnprivileged()) {
                return kSkipped;
            }
            return ErrorOf(w.run);
        });
        EXPECT_EQ(code, core::kPathNotFound);
        EXPECT_FALSE(fs::exists(Event()));
    }
    ASSERT_EQ(chmod(drive.c_str(), 0755), 0);
}

// A child saves over and over, alternating an old and a new text: a line of an existing day,
// a line of a day it creates, and the settings. The test kills it at random moments, 1,000
// times. After every kill each file holds the old contents or the new, whole. The kills leave
// temporary files of the store's own name behind; once older than the store's clean-up age
// the store's clean-up at the next start removes every one, and the user's files that look
// like temporaries ("<name>." plus six characters) stay untouched.
TEST_F(StoreFaults, KilledAtRandomMomentsOfRepeatedSavesEveryFileIsOldOrNew) {
    const char* const userFiles[] = {"0124.edt.backup", "Soravintheque.Ini.before",
                                     "0124.edt.aB3xYz"};
    for (const char* name : userFiles) {
        std::ofstream(Event() + "/" + name, std::ios::binary) << "the user's";
    }
    const std::string oldDay = DayBytes(kOldDay);
    const std::string newDay = DayBytes(kNewDay);
    const std::string newDayOf0125 =
        DayBytes({kNewLine, u"未登録", u"未登録", u"未登録", u"未登録"});
    const std::string oldOf0125 = DayBytes({u"古い", u"未登録", u"未登録", u"未登録", u"未登録"});
    const std::string newSettings = "CHECK:5\r\nSTART:0\r\n";
    std::mt19937 random(20001);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    std::map<std::string, int> outcomes;
    int kills = 0;
    constexpr int kKills = 1000;
    for (int round = 0; round < kKills; ++round) {
        std::fflush(nullptr);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            store::SaveDayLine(u"0124", 0, kNewLine);
            // Signal the first completed save, then keep saving until killed.
            if (write(ready[1], "r", 1) != 1) {
                _exit(1);
            }
            // The three files in turn, each round starting at another, so the kills fall on
            // every one of them.
            for (int i = 0;; ++i) {
                const bool odd = ((i / 3) % 2) == 0;
                switch ((round + i) % 3) {
                case 0:
                    store::SaveDayLine(u"0124", 0, odd ? kOldDay[0] : kNewLine);
                    break;
                case 1:
                    store::SaveDayLine(u"0125", 0, odd ? kNewLine : u"古い");
                    break;
                default:
                    store::WriteSettings(odd ? u"5" : u"3", odd ? 0 : 1);
                    break;
                }
            }
        }
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        const std::string day = ReadBytes(DayPath());
        ASSERT_TRUE(day == oldDay || day == newDay)
            << "round " << round << ": torn day file of " << day.size() << " bytes";
        ++outcomes[day == oldDay ? "day old" : "day new"];
        if (fs::exists(Event() + "/0125.edt")) {
            const std::string made = ReadBytes(Event() + "/0125.edt");
            ASSERT_TRUE(made == oldOf0125 || made == newDayOf0125)
                << "round " << round << ": torn new day file of " << made.size() << " bytes";
        }
        const std::string settings = ReadBytes(SettingsPath());
        ASSERT_TRUE(settings == oldSettings_ || settings == newSettings)
            << "round " << round << ": torn settings file of " << settings.size() << " bytes";
        ++outcomes[settings == oldSettings_ ? "settings old" : "settings new"];
    }
    const auto strays = [&] {
        std::vector<std::string> found;
        for (const std::string& name : Names(Event())) {
            if (name.find(".sora-save-") != std::string::npos) {
                found.push_back(name);
            }
        }
        return found;
    };
    const std::vector<std::string> left = strays();
    // As they will be a minute on: older than the clean-up age.
    const timespec aged[2] = {{time(nullptr) - 61, 0}, {time(nullptr) - 61, 0}};
    for (const std::string& name : left) {
        ASSERT_EQ(name[0], '.') << name;
        utimensat(AT_FDCWD, (Event() + "/" + name).c_str(), aged, 0);
    }
    store::MakeEventDir();
    const std::vector<std::string> afterCleanUp = strays();
    std::printf("killed saves: %d; day file old %d, new %d; settings old %d, new %d; torn 0; "
                "store temporaries left by the kills %zu, after the clean-up %zu\n",
                kills, outcomes["day old"], outcomes["day new"], outcomes["settings old"],
                outcomes["settings new"], left.size(), afterCleanUp.size());
    EXPECT_EQ(kills, kKills);
    EXPECT_TRUE(afterCleanUp.empty());
    for (const char* name : userFiles) {
        EXPECT_EQ(ReadBytes(Event() + "/" + name), "the user's") << name;
    }
}

} // namespace
