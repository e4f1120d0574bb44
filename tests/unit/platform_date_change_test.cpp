// The date-change watch on Linux: the timer file fires at the midnight of the current clock and
// is armed again at every notice; replacing the zone file is a notice, other files are not; and
// logind's wake from suspend (PrepareForSleep false, not true) on a private system bus.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/date_change.h"
#include "tests/support/fake_clock.h"
#include "tests/support/private_bus.h"

namespace {

class DateChangeWatch : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The system bus is a private one before anything opens it, or none at all.
        if (privateBus.StartAsSystemBus()) {
            address = QString::fromStdString(privateBus.address);
        } else {
            setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        }
        static int argc = 1;
        static char name[] = "platform_date_change_test";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
        privateBus.Stop();
    }

    void SetUp() override {
        std::string templ = (std::filesystem::temp_directory_path() / "sora-zone-XXXXXX");
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        folder = templ;
        std::ofstream(folder + "/localtime") << "TZif";
        watch = platform::MakeLinuxDateChangeWatch(folder + "/localtime");
    }
    void TearDown() override {
        watch.reset();
        std::filesystem::remove_all(folder);
    }

    void Start() {
        watch->Start([this] {
            ++notices;
            if (onNotice) {
                onNotice();
            }
        });
    }
    // Runs the event loop until the condition holds, at most `seconds`.
    static bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        QElapsedTimer t;
        t.start();
        while (!done() && static_cast<double>(t.elapsed()) < seconds * 1000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return done();
    }
    static void RunFor(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
    }

    static inline QString address;
    static inline testing_support::PrivateBus privateBus;
    static inline QCoreApplication* app = nullptr;
    testing_support::FakeClock clock; // at noon: no midnight unless a test moves it
    std::string folder;
    std::unique_ptr<platform::DateChangeWatch> watch;
    int notices = 0;
    std::function<void()> onNotice;
};

TEST_F(DateChangeWatch, MidnightOfTheCurrentClockAndAgainTheNextDay) {
    clock.SetTimeOfDay(86400 - 0.2);
    // At the first midnight the clock is moved on to the end of the next day: the timer armed
    // after the notice must fire once more.
    onNotice = [this] { clock.SetTimeOfDay(86400 - 0.2); };
    Start();
    EXPECT_TRUE(RunUntil([this] { return notices >= 2; }));
}

TEST_F(DateChangeWatch, ReplacingTheZoneFileIsANoticeOtherFilesAreNot) {
    Start();
    std::ofstream(folder + "/other") << "x";
    RunFor(200);
    EXPECT_EQ(notices, 0);
    // Replaced as a link is, by a rename over it.
    std::ofstream(folder + "/localtime.new") << "TZif2";
    std::filesystem::rename(folder + "/localtime.new", folder + "/localtime");
    EXPECT_TRUE(RunUntil([this] { return notices >= 1; }));
}

TEST_F(DateChangeWatch, TheWakeFromSuspendOnTheSystemBus) {
    if (address.isEmpty()) {
        GTEST_SKIP() << "no private message bus";
    }
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("stand-in"));
    ASSERT_TRUE(bus.isConnected());
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.login1")));
    auto sleep = [&bus](bool start) {
        QDBusMessage m = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        m << start;
        bus.send(m);
    };
    Start();
    // The watch connects to the bus a little after it started: wake every 100 ms until it
    // hears, then let the wakes still on their way arrive.
    QElapsedTimer sent;
    EXPECT_TRUE(RunUntil([&] {
        if (!sent.isValid() || sent.elapsed() >= 100) {
            sleep(false);
            sent.restart();
        }
        return notices >= 1;
    }));
    for (int seen = -1; seen != notices;) {
        seen = notices;
        RunFor(300);
    }
    notices = 0;
    // Going to sleep is no notice; the wake after it is one.
    sleep(true);
    sleep(false);
    EXPECT_TRUE(RunUntil([this] { return notices >= 1; }));
    RunFor(200);
    EXPECT_EQ(notices, 1);
}

} // namespace
