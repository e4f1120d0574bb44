// One instance per program folder: the names two folders get, a socket left by a killed
// instance, a request reaching the running instance's loop, and many starts at once, of which
// exactly one becomes the instance.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/single_instance.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/sora-instance-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        runtime = tmpl;
    }
    void TearDown() override {
        const std::string cmd = "rm -rf '" + runtime + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string runtime;
};

TEST_F(SingleInstanceTest, EachProgramFolderHasItsOwnNames) {
    const auto a = platform::InstancePathsFor("/home/u/.local/opt/soravintheque", runtime);
    const auto b = platform::InstancePathsFor("/home/u/other copy", runtime + "/");
    EXPECT_EQ(a.socket,
              platform::InstancePathsFor("/home/u/.local/opt/soravintheque", runtime).socket);
    EXPECT_NE(a.socket, b.socket);
    EXPECT_NE(a.socket, a.lock);
    EXPECT_EQ(a.socket.rfind(runtime + "/soravintheque-", 0), 0u) << a.socket;
    EXPECT_EQ(b.lock.rfind(runtime + "/soravintheque-", 0), 0u) << b.lock;
    // No runtime folder: no names, and the start runs unguarded.
    EXPECT_TRUE(platform::InstancePathsFor("/x", "").socket.empty());
    EXPECT_FALSE(platform::ClaimInstance(platform::InstancePathsFor("/x", ""))->HandedOver());
}

TEST_F(SingleInstanceTest, SecondClaimHandsOverUntilTheFirstEnds) {
    const auto paths = platform::InstancePathsFor("/opt/a", runtime);
    const auto other = platform::InstancePathsFor("/opt/b", runtime);
    auto first = platform::ClaimInstance(paths);
    ASSERT_FALSE(first->HandedOver());
    EXPECT_TRUE(platform::ClaimInstance(paths)->HandedOver());
    // Another folder is another program.
    EXPECT_FALSE(platform::ClaimInstance(other)->HandedOver());
    first.reset();
    // The socket file stays behind, as after a kill; the next start takes over.
    struct stat st {};
    EXPECT_EQ(stat(paths.socket.c_str(), &st), 0);
    auto next = platform::ClaimInstance(paths);
    EXPECT_FALSE(next->HandedOver());
    EXPECT_TRUE(platform::ClaimInstance(paths)->HandedOver());
}

TEST_F(SingleInstanceTest, KilledInstanceLeavesNoBlock) {
    const auto paths = platform::InstancePathsFor("/opt/killed", runtime);
    // A child claims, then dies by SIGKILL with the socket and lock in place.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto claim = platform::ClaimInstance(paths);
        if (claim->HandedOver()) {
            _exit(3);
        }
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto claim = platform::ClaimInstance(paths);
    EXPECT_FALSE(claim->HandedOver());
}

TEST_F(SingleInstanceTest, RequestReachesTheRunningInstancesLoop) {
    int argc = 1;
    char name[] = "single_instance_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const auto paths = platform::InstancePathsFor("/opt/serving", runtime);
    auto running = platform::ClaimInstance(paths);
    ASSERT_FALSE(running->HandedOver());
    // One request before serving (a start during start-up), two after.
    ASSERT_TRUE(platform::ClaimInstance(paths)->HandedOver());
    int shown = 0;
    running->Serve([&] { ++shown; });
    ASSERT_TRUE(platform::ClaimInstance(paths)->HandedOver());
    ASSERT_TRUE(platform::ClaimInstance(paths)->HandedOver());
    // A connection that says something else is not a request.
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, paths.socket.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(write(fd, "quit\n", 5), 5);
        close(fd);
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000 && shown < 3) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(shown, 3);
}

TEST_F(SingleInstanceTest, StartsAtOnceMakeExactlyOneInstance) {
    const auto paths = platform::InstancePathsFor("/opt/race", runtime);
    int release[2];
    ASSERT_EQ(pipe(release), 0);
    constexpr int kStarts = 8;
    std::vector<pid_t> children;
    for (int i = 0; i < kStarts; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(release[1]);
            auto claim = platform::ClaimInstance(paths);
            if (claim->HandedOver()) {
                _exit(10);
            }
            // The instance stays until every other start has finished (bounded, so a second
            // instance fails the test instead of hanging it).
            pollfd p{release[0], POLLIN, 0};
            poll(&p, 1, 10000);
            _exit(20);
        }
        children.push_back(pid);
    }
    close(release[0]);
    int instances = 0, handedOver = 0;
    for (int i = 0; i < kStarts; ++i) {
        if (i == kStarts - 1) {
            close(release[1]); // only the instance is left: let it end
        }
        int status = 0;
        const pid_t pid = wait(&status);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WIFEXITED(status));
        (WEXITSTATUS(status) == 20 ? instances : handedOver)++;
    }
    EXPECT_EQ(instances, 1);
    EXPECT_EQ(handedOver, kStarts - 1);
}

} // namespace
