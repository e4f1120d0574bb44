// One instance per program folder and user. Each start here is a child process of its own,
// as real starts are: the places a start tries; a second start handing over, and a killed
// instance leaving nothing that blocks; many starts at once making one instance; folders,
// locks and listeners that are not the user's own passed over, never trusted (the cases with
// another user need root, who can be that user); and an instance that is stopped or flooded
// with connections that never speak, which must neither hang later starts nor spin.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/single_instance.h"

namespace {

namespace fs = std::filesystem;
using platform::ClaimInstance;
using platform::InstancePaths;
using Places = std::vector<InstancePaths>;

constexpr uid_t kOtherUser = 65534; // nobody

bool Root() {
    return geteuid() == 0;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The address of a place's socket: a path, or an abstract name (a leading NUL).
std::pair<sockaddr_un, socklen_t> Address(const std::string& socket) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socket.data(), std::min(socket.size(), sizeof addr.sun_path - 1));
    const socklen_t size =
        socket[0] == '\0' ? static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socket.size())
                          : static_cast<socklen_t>(sizeof addr);
    return {addr, size};
}

// The open descriptors, counted through a listing of /proc/self/fd opened beforehand, so the
// count needs no descriptor of its own.
long CountDescriptors(int listing) {
    lseek(listing, 0, SEEK_SET);
    long n = 0;
    char buf[4096];
    for (long got; (got = syscall(SYS_getdents64, listing, buf, sizeof buf)) > 0;) {
        for (long at = 0; at < got;) {
            const auto* e = reinterpret_cast<const dirent64*>(buf + at);
            n += e->d_name[0] != '.';
            at += e->d_reclen;
        }
    }
    return n - 1; // less the listing itself
}

// Another user's process, in a child: it listens at a socket and tells of anything it is
// sent ('g'), or connects and asks to be shown, telling what came back ('o' an answer, 'x'
// none).
class OtherUser {
public:
    enum Mode { Listen, Ask };
    OtherUser(const std::string& socket, Mode mode) {
        int up[2];
        EXPECT_EQ(pipe2(up, O_CLOEXEC), 0);
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(up[0]);
            if (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) {
                _exit(90);
            }
            const auto [addr, size] = Address(socket);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const auto* a = reinterpret_cast<const sockaddr*>(&addr);
            if (mode == Listen) {
                if (bind(fd, a, size) != 0 || listen(fd, 4) != 0) {
                    _exit(91);
                }
                (void)!write(up[1], "r", 1);
                for (;;) {
                    const int c = accept(fd, nullptr, nullptr);
                    char b;
                    if (c >= 0 && read(c, &b, 1) == 1) {
                        (void)!write(up[1], "g", 1);
                    }
                    close(c);
                }
            }
            // An instance that refuses this user may close the connection before the request
            // is written: that is an unanswered request, not a SIGPIPE ending the child unheard.
            char b = 0;
            const bool answered = connect(fd, a, size) == 0 &&
                                  send(fd, "show\n", 5, MSG_NOSIGNAL) == 5 && read(fd, &b, 1) == 1;
            (void)!write(up[1], answered ? "o" : "x", 1);
            _exit(0);
        }
        close(up[1]);
        from = up[0];
    }
    ~OtherUser() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(from);
    }
    pid_t pid = -1;
    int from = -1;
};

// Reads one byte, waiting at most ms; 0 when none came.
char ReadByte(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, ms) == 1 && read(fd, &c, 1) == 1) {
        return c;
    }
    return 0;
}

// A start in a child process of its own. It claims the places and reports what it became on
// a pipe: 'r' runs, 'h' handed over, 'n' neither, 'u' neither because an instance did not
// answer (each of these two then its reason, up to a newline). A start
// that runs serves from its event loop: each request taken is an 's' on the pipe; on a 'c'
// from the parent it reports its loop's wake-ups and open descriptors as "w<n> f<n>\n".
class Start {
public:
    struct Options {
        uid_t user = 0; // when not 0: the child becomes this user first
        int answerMs = platform::kInstanceAnswerMs;
        int spareDescriptors =
            -1;                  // when >= 0: the descriptor limit, once serving, leaves this many
        std::string launchToken; // what the start hands over with its request
        std::string tokenLog;    // when set: each request's token, a line each, here
    };

    explicit Start(const Places& places) : Start(places, Options{}) {}
    Start(const Places& places, const Options& o) {
        int up[2], down[2];
        EXPECT_EQ(pipe2(up, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(down, O_CLOEXEC), 0);
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(up[0]);
            close(down[1]);
            Child(places, o, up[1], down[0]);
        }
        close(up[1]);
        close(down[0]);
        from = up[0];
        to = down[1];
        what = ReadByte(from, 30000);
        if (what == 'n' || what == 'u') {
            for (char c; (c = ReadByte(from, 1000)) != 0 && c != '\n';) {
                refusal += c;
            }
        }
    }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;
    ~Start() {
        End();
        close(from);
        close(to);
    }

    void End() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    // The requests taken so far, waiting up to ms for there to be `expected`.
    int Shown(int expected, int ms = 10000) {
        while (shown < expected) {
            const char c = ReadByte(from, ms);
            if (c == 0) {
                break;
            }
            shown += c == 's' ? 1 : 0;
        }
        return shown;
    }

    // The running start's count of loop wake-ups and of open descriptors.
    std::pair<long, long> Report() {
        EXPECT_EQ(write(to, "c", 1), 1);
        std::string line;
        for (char c; (c = ReadByte(from, 10000)) != 0 && c != '\n';) {
            if (c == 's') {
                ++shown;
            } else {
                line += c;
            }
        }
        long wakeUps = -1, descriptors = -1;
        std::sscanf(line.c_str(), "w%ld f%ld", &wakeUps, &descriptors);
        return {wakeUps, descriptors};
    }

    pid_t pid = -1;
    char what = 0;
    std::string refusal;

private:
    [[noreturn]] static void Child(const Places& places, const Options& o, int up, int down) {
        if (o.user != 0 &&
            (setgroups(0, nullptr) != 0 || setgid(o.user) != 0 || setuid(o.user) != 0)) {
            _exit(90);
        }
        const auto claim = ClaimInstance(places, o.answerMs, o.launchToken);
        if (!claim->Runs()) {
            const std::string line =
                claim->HandedOver() ? std::string("h")
                                    : (claim->Unanswered() ? "u" : "n") + claim->Refusal() + "\n";
            (void)!write(up, line.data(), line.size());
            _exit(0);
        }
        int argc = 1;
        char name[] = "instance";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        long wakeUps = 0;
        QObject::connect(QCoreApplication::eventDispatcher(),
                         &QAbstractEventDispatcher::aboutToBlock, [&] { ++wakeUps; });
        const int listing = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QSocketNotifier control(down, QSocketNotifier::Read);
        QObject::connect(&control, &QSocketNotifier::activated, [&] {
            char c;
            if (read(down, &c, 1) != 1) {
                _exit(0); // the parent is gone
            }
            const std::string line = "w" + std::to_string(wakeUps) + " f" +
                                     std::to_string(CountDescriptors(listing)) + "\n";
            (void)!write(up, line.data(), line.size());
        });
        if (o.spareDescriptors >= 0) {
            // Every number below the limit that is not open is one more spare.
            const long open = CountDescriptors(listing) + 1;
            const rlimit limit{static_cast<rlim_t>(open + o.spareDescriptors),
                               static_cast<rlim_t>(open + o.spareDescriptors)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        (void)!write(up, "r", 1);
        claim->Serve([up, log = o.tokenLog](const std::string& token) {
            if (!log.empty()) {
                const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
                const std::string line = token + "\n";
                (void)!write(fd, line.data(), line.size());
                close(fd);
            }
            (void)!write(up, "s", 1);
        });
        QCoreApplication::exec();
        _exit(0);
    }

    int from = -1;
    int to = -1;
    int shown = 0;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/sora-instance-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        base = tmpl;
        // Open to other users on the way in, as /tmp is, so that another user's cases can be
        // set up inside; each folder a start may use is made private below it.
        chmod(base.c_str(), 0755);
        runtime = base + "/runtime";
        tmp = base + "/tmp";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(tmp.c_str(), 01777), 0);
        chmod(tmp.c_str(), 01777);
    }
    void TearDown() override { fs::remove_all(base); }

    // The program folder is named inside the test's own folder: an abstract name is shared by
    // the whole machine, and other runs of these tests (as the same user) must not meet on it.
    Places PlacesFor(const std::string& program, const std::string& runtimeDir) const {
        return platform::InstancePlacesFor(base + program, runtimeDir.c_str(), tmp);
    }
    std::string Fallback() const { return tmp + "/soravintheque-" + std::to_string(geteuid()); }

    std::string base, runtime, tmp;
};

TEST_F(SingleInstanceTest, PlacesAreTheRuntimeFolderThenAPrivateFolderThenAnAbstractName) {
    const Places a = PlacesFor("/home/u/.local/opt/soravintheque", runtime);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].socket.rfind(runtime + "/soravintheque-", 0), 0u) << a[0].socket;
    EXPECT_EQ(
        platform::InstancePathsFor(base + "/home/u/.local/opt/soravintheque", runtime + "/").lock,
        a[0].lock);
    EXPECT_EQ(a[1].socket.rfind(Fallback() + "/soravintheque-", 0), 0u) << a[1].socket;
    EXPECT_TRUE(a[1].makeFolder);
    EXPECT_EQ(a[2].socket[0], '\0');
    EXPECT_TRUE(a[2].lock.empty());
    // Nothing is made before a start claims.
    EXPECT_FALSE(Exists(Fallback()));
    // Another program folder meets on other names everywhere.
    const Places b = PlacesFor("/home/u/other copy", runtime);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(a[i].socket, b[i].socket) << i;
    }
    // A runtime folder that is unset, empty or relative is no place.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "run/user/0"}) {
        EXPECT_EQ(platform::InstancePlacesFor("/x", unusable, tmp).size(), 2u);
    }
}

TEST_F(SingleInstanceTest, SecondStartHandsOverUntilTheFirstIsKilled) {
    const Places places = PlacesFor("/opt/a", runtime);
    Start first(places);
    ASSERT_EQ(first.what, 'r') << first.refusal;
    EXPECT_TRUE(Exists(places[0].socket));
    EXPECT_EQ(Start(places).what, 'h');
    EXPECT_EQ(Start(places).what, 'h');
    EXPECT_EQ(first.Shown(2), 2);
    // Another folder is another program.
    EXPECT_EQ(Start(PlacesFor("/opt/b", runtime)).what, 'r');
    // Killed with its socket and lock in place: the next start takes over.
    first.End();
    EXPECT_TRUE(Exists(places[0].socket));
    Start next(places);
    EXPECT_EQ(next.what, 'r') << next.refusal;
    EXPECT_EQ(Start(places).what, 'h');
}

TEST_F(SingleInstanceTest, OnlyTheShowRequestIsTaken) {
    const Places places = PlacesFor("/opt/serving", runtime);
    Start running(places);
    ASSERT_EQ(running.what, 'r');
    // Also a show request whose token is empty, holds a blank or a control character.
    for (const std::string& said :
         {std::string("quit\n"), std::string(), std::string(100, 's'), std::string("shows\n"),
          std::string("show \n"), std::string("show a b\n"), std::string("show a\tb\n")}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, places[0].socket.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(write(fd, said.data(), said.size()), static_cast<ssize_t>(said.size()));
        shutdown(fd, SHUT_WR);
        // Closed without an answer.
        char c;
        pollfd p{fd, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 10000), 1);
        EXPECT_LE(read(fd, &c, 1), 0) << said.size(); // a reset where bytes went unread
        close(fd);
    }
    EXPECT_EQ(Start(places).what, 'h');
    EXPECT_EQ(running.Shown(1, 10000), 1);
    EXPECT_EQ(running.Shown(2, 300), 1);
}

// The token a later start was launched with reaches the instance as it was; one that could not
// be told apart from the request's own syntax, or is too long, is left out and the window
// still shown.
TEST_F(SingleInstanceTest, ShowRequestCarriesTheLaunchToken) {
    const Places places = PlacesFor("/opt/token", runtime);
    Start::Options serving;
    serving.tokenLog = base + "/tokens";
    Start running(places, serving);
    ASSERT_EQ(running.what, 'r') << running.refusal;
    const std::string longest(platform::kMaxLaunchToken, 'k');
    const struct {
        std::string given, taken;
    } cases[] = {
        {"", ""},
        {"kwin-17", "kwin-17"},
        {"xfce4-panel-812-host-soravintheque-0_TIME48213",
         "xfce4-panel-812-host-soravintheque-0_TIME48213"},
        {longest, longest},
        {longest + "k", ""},
        {"two words", ""},
        {"line\nbreak", ""},
    };
    std::string expected;
    for (const auto& c : cases) {
        Start::Options later;
        later.launchToken = c.given;
        EXPECT_EQ(Start(places, later).what, 'h') << c.given;
        expected += c.taken + "\n";
    }
    ASSERT_EQ(running.Shown(std::size(cases)), static_cast<int>(std::size(cases)));
    std::string logged;
    const int fd = open(serving.tokenLog.c_str(), O_RDONLY | O_CLOEXEC);
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
        logged.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    EXPECT_EQ(logged, expected);
}

TEST_F(SingleInstanceTest, StartsAtOnceMakeExactlyOneInstance) {
    const Places places = PlacesFor("/opt/race", runtime);
    // Each child starts as soon as it is forked; the parent only reads what they became.
    constexpr int kStarts = 8;
    std::vector<pid_t> pids;
    int up[2];
    ASSERT_EQ(pipe(up), 0);
    for (int i = 0; i < kStarts; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(up[0]);
            Start start(places);
            (void)!write(up[1], &start.what, 1);
            // The instance stays until every other start has finished.
            if (start.what == 'r') {
                pause();
            }
            _exit(0);
        }
        pids.push_back(pid);
    }
    close(up[1]);
    int instances = 0, handedOver = 0;
    for (int i = 0; i < kStarts; ++i) {
        const char c = ReadByte(up[0], 30000);
        instances += c == 'r';
        handedOver += c == 'h';
    }
    for (const pid_t pid : pids) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(up[0]);
    EXPECT_EQ(instances, 1);
    EXPECT_EQ(handedOver, kStarts - 1);
}

TEST_F(SingleInstanceTest, LockHeldByAStartThatNeverListensIsNoLicenceToRun) {
    // A start stopped between taking the lock and listening: a later start waits for it, then
    // ends saying so, and never runs beside it.
    const Places places = PlacesFor("/opt/held", runtime);
    const int lock = open(places[0].lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    Start::Options quick;
    quick.answerMs = 500;
    const Start later(places, quick);
    EXPECT_EQ(later.what, 'u');
    EXPECT_NE(later.refusal.find("did not answer"), std::string::npos) << later.refusal;
    EXPECT_FALSE(Exists(places[1].socket));
    close(lock);
    EXPECT_EQ(Start(places).what, 'r');
}

TEST_F(SingleInstanceTest, RuntimeFolderNotPrivateIsPassedOver) {
    // Each such runtime folder gets nothing of ours: the start runs guarded in the private
    // folder, and the next start hands over to it.
    struct Row {
        const char* name;
        std::function<void(const std::string&)> make;
        bool needsRoot;
    };
    const std::vector<Row> rows = {
        {"open to all, sticky",
         [](const std::string& d) { mkdir(d.c_str(), 01777), chmod(d.c_str(), 01777); }, false},
        {"open to the group",
         [](const std::string& d) { mkdir(d.c_str(), 0750), chmod(d.c_str(), 0750); }, false},
        {"a file", [](const std::string& d) { close(open(d.c_str(), O_CREAT | O_WRONLY, 0600)); },
         false},
        {"missing", [](const std::string&) {}, false},
        {"another user's",
         [](const std::string& d) {
             mkdir(d.c_str(), 0700), chown(d.c_str(), kOtherUser, kOtherUser);
         },
         true},
        {"a link to another user's",
         [](const std::string& d) {
             mkdir((d + ".target").c_str(), 0700);
             chown((d + ".target").c_str(), kOtherUser, kOtherUser);
             symlink((d + ".target").c_str(), d.c_str());
         },
         true},
    };
    int n = 0;
    for (const Row& r : rows) {
        if (r.needsRoot && !Root()) {
            continue;
        }
        const std::string folder = base + "/row" + std::to_string(n++);
        r.make(folder);
        const Places places = PlacesFor("/opt/app", folder);
        Start first(places);
        ASSERT_EQ(first.what, 'r') << r.name << ": " << first.refusal;
        EXPECT_FALSE(Exists(places[0].socket)) << r.name;
        EXPECT_FALSE(Exists(places[0].lock)) << r.name;
        EXPECT_TRUE(Exists(places[1].socket)) << r.name;
        EXPECT_EQ(Start(places).what, 'h') << r.name;
        EXPECT_EQ(first.Shown(1), 1) << r.name;
        first.End();
        fs::remove_all(Fallback());
    }
}

TEST_F(SingleInstanceTest, PathTooLongForASocketStillGuards) {
    std::string folder = runtime;
    while (folder.size() < 200) {
        folder += "/" + std::string(40, 'd');
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    }
    const Places places = PlacesFor("/opt/long", folder);
    ASSERT_GT(places[0].socket.size(), sizeof(sockaddr_un{}.sun_path));
    Start first(places);
    ASSERT_EQ(first.what, 'r') << first.refusal;
    // In the usual place, under its long name.
    EXPECT_TRUE(Exists(places[0].socket));
    EXPECT_EQ(Start(places).what, 'h');
}

TEST_F(SingleInstanceTest, LockThatIsNotAPlainFileOfTheUsersIsNeverUsed) {
    const Places places = PlacesFor("/opt/lock", runtime);
    const std::string elsewhere = base + "/elsewhere";
    struct Row {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Row> rows = {
        {"a link to a file to be made",
         [&] { symlink(elsewhere.c_str(), places[0].lock.c_str()); }},
        {"a folder", [&] { mkdir(places[0].lock.c_str(), 0700); }},
        {"a pipe", [&] { mkfifo(places[0].lock.c_str(), 0600); }},
    };
    for (const Row& r : rows) {
        r.make();
        Start first(places);
        ASSERT_EQ(first.what, 'r') << r.name << ": " << first.refusal;
        EXPECT_FALSE(Exists(elsewhere)) << r.name;
        EXPECT_TRUE(Exists(places[1].socket)) << r.name;
        EXPECT_EQ(Start(places).what, 'h') << r.name;
        first.End();
        fs::remove_all(places[0].lock);
        fs::remove_all(Fallback());
    }
}

TEST_F(SingleInstanceTest, AnotherUsersSocketInASharedRuntimeFolderGetsNoRequest) {
    if (!Root()) {
        GTEST_SKIP() << "needs root to be another user";
    }
    // A runtime folder anyone may write in, and another user listening there first.
    ASSERT_EQ(chmod(runtime.c_str(), 01777), 0);
    const Places places = PlacesFor("/opt/shared", runtime);
    OtherUser other(places[0].socket, OtherUser::Listen);
    ASSERT_EQ(ReadByte(other.from, 10000), 'r');
    Start ours(places);
    EXPECT_EQ(ours.what, 'r') << ours.refusal;
    EXPECT_EQ(ReadByte(other.from, 500), 0);
    EXPECT_TRUE(Exists(places[1].socket));
    EXPECT_EQ(Start(places).what, 'h');
}

TEST_F(SingleInstanceTest, AbstractNameChecksTheUserBothWays) {
    if (!Root()) {
        GTEST_SKIP() << "needs root to be another user";
    }
    const Places places = PlacesFor("/opt/abstract", "");
    ASSERT_EQ(places.size(), 2u);
    const Places abstract = {places[1]};
    Start::Options asOther;
    asOther.user = kOtherUser;
    {
        // Another user's instance on the name: no request for it, and our start says why.
        Start other(abstract, asOther);
        ASSERT_EQ(other.what, 'r') << other.refusal;
        Start ours(abstract);
        EXPECT_EQ(ours.what, 'n');
        EXPECT_NE(ours.refusal.find("another user"), std::string::npos) << ours.refusal;
        EXPECT_EQ(other.Shown(1, 500), 0);
    }
    // Ours on the name: another user's start passes it over, and a request of another user's
    // is closed unanswered; the user's own is served.
    Start ours(abstract);
    ASSERT_EQ(ours.what, 'r') << ours.refusal;
    asOther.answerMs = 1000;
    const Start other(abstract, asOther);
    EXPECT_EQ(other.what, 'n') << other.refusal;
    const OtherUser asking(abstract[0].socket, OtherUser::Ask);
    EXPECT_EQ(ReadByte(asking.from, 10000), 'x');
    EXPECT_EQ(Start(abstract).what, 'h');
    EXPECT_EQ(ours.Shown(1), 1);
    EXPECT_EQ(ours.Shown(2, 300), 1);
}

TEST_F(SingleInstanceTest, PrivateFolderOfAnotherUserLeavesTheAbstractName) {
    if (!Root()) {
        GTEST_SKIP() << "needs root to be another user";
    }
    // No runtime folder, and the private folder's name taken by another user beforehand.
    ASSERT_EQ(mkdir(Fallback().c_str(), 0700), 0);
    ASSERT_EQ(chown(Fallback().c_str(), kOtherUser, kOtherUser), 0);
    const Places places = PlacesFor("/opt/abstract-fallback", "");
    Start first(places);
    ASSERT_EQ(first.what, 'r') << first.refusal;
    EXPECT_FALSE(Exists(places[0].socket));
    EXPECT_EQ(Start(places).what, 'h');
    EXPECT_EQ(first.Shown(1), 1);
}

TEST_F(SingleInstanceTest, StoppedInstanceMakesLaterStartsTimeOutAndSaySo) {
    const Places places = PlacesFor("/opt/stopped", runtime);
    Start first(places);
    ASSERT_EQ(first.what, 'r');
    ASSERT_EQ(kill(first.pid, SIGSTOP), 0);
    // More starts than the instance's queue holds: each ends, saying why.
    Start::Options quick;
    quick.answerMs = 300;
    for (int i = 0; i < 24; ++i) {
        const Start later(places, quick);
        ASSERT_EQ(later.what, 'u') << i;
        EXPECT_NE(later.refusal.find("did not answer"), std::string::npos) << later.refusal;
    }
    // Going on again, it serves the next start (the abandoned ones are no matter).
    ASSERT_EQ(kill(first.pid, SIGCONT), 0);
    EXPECT_EQ(Start(places).what, 'h');
}

TEST_F(SingleInstanceTest, IdleConnectionsNeitherSpinNorStarveTheInstance) {
    // Connections that never speak, far more than the instance may hold: with plenty of
    // descriptors, and with fewer descriptors left than connections it would serve at once.
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own checks need descriptors (a pipe, to probe memory), so a process with
    // none left cannot run under them; the row without spare descriptors runs in the plain
    // build.
    const std::vector<int> spares = {200};
#else
    const std::vector<int> spares = {200, 3};
#endif
    for (const int spare : spares) {
        const Places places = PlacesFor("/opt/flood" + std::to_string(spare), runtime);
        Start::Options o;
        o.spareDescriptors = spare;
        Start running(places, o);
        ASSERT_EQ(running.what, 'r');
        const auto [wakeUpsBefore, descriptorsBefore] = running.Report();
        const auto [addr, size] = Address(places[0].socket);
        std::vector<int> idle;
        for (int i = 0; i < 1100; ++i) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), size) == 0) {
                idle.push_back(fd);
            } else {
                close(fd);
            }
        }
        // The instance serves a few at a time and queues a few more; the rest are refused
        // until the served ones expire, a second later. One without a cap takes as many as
        // its descriptors allow (about 200 in the first row).
        EXPECT_LE(idle.size(), 100u) << "spare " << spare;
        usleep(1500 * 1000);
        const auto [wakeUps, descriptors] = running.Report();
        // A loop that spins wakes tens of thousands of times in that while.
        EXPECT_LT(wakeUps - wakeUpsBefore, 200) << "spare " << spare;
        EXPECT_LE(descriptors - descriptorsBefore, 8 + 2) << "spare " << spare;
        // A start while they are all still held gets through once the held ones time out.
        Start::Options patient;
        patient.answerMs = 60000;
        EXPECT_EQ(Start(places, patient).what, 'h') << "spare " << spare;
        EXPECT_EQ(running.Shown(1), 1) << "spare " << spare;
        for (const int fd : idle) {
            close(fd);
        }
        EXPECT_EQ(Start(places).what, 'h') << "spare " << spare;
    }
}

} // namespace
