// The session-end realisation against a stand-in for systemd-logind on a private message bus:
// the calls each flag combination makes and the answer that counts as success. The system bus
// address points at the private bus, and every request is preceded by a probe that only the
// stand-in answers, so nothing can reach the real logind.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QThread>

#include <cstdio>
#include <set>

#include "platform/session.h"
#include "tests/support/private_bus.h"

namespace {

const QString kProbeInterface = QStringLiteral("org.soravintheque.TestProbe");

// What the stand-in was asked, "Interface.Member path args", and what it refuses.
struct Journal {
    QMutex mutex;
    QStringList calls;
    std::set<QString> refused; // members answered with an error
};

class FakeLogind final : public QDBusVirtualObject {
public:
    explicit FakeLogind(Journal& journal) : journal_(journal) {}
    QString introspect(const QString&) const override { return QString(); }
    // A probe is answered before anything is logged, so it leaves no line in the journal. Any
    // other call is logged first and then refused or answered. Returning true tells Qt the message
    // was dealt with; on false Qt would send an error reply itself.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() == kProbeInterface) {
            connection.send(message.createReply());
            return true;
        }
        QStringList args;
        for (const QVariant& a : message.arguments()) {
            // Turns each argument into text whatever its D-Bus type: a boolean becomes "false", a
            // number its decimal digits.
            args << a.toString();
        }
        bool refuse;
        {
            QMutexLocker lock(&journal_.mutex);
            // Only the last part of the interface name is kept. PowerOff(false) on
            // org.freedesktop.login1.Manager becomes "Manager.PowerOff /org/freedesktop/login1
            // false"; a call with no arguments leaves a blank at the end of its line.
            journal_.calls << message.interface().section(u'.', -1) + u'.' + message.member() +
                                  u' ' + message.path() + u' ' + args.join(u',');
            // Decided under the same lock, after the call is logged, so a refused call still shows
            // in the journal. The match is by member name alone, whatever the interface.
            refuse = journal_.refused.count(message.member()) != 0;
        }
        if (refuse) {
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                         QStringLiteral("refused")));
        } else if (message.member() == QStringLiteral("GetSessionByPID")) {
            // The log-off request goes on to call Terminate on this path. It lies below the
            // registered object, so that call reaches this same handler.
            connection.send(message.createReply(QVariant::fromValue(
                QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/_31")))));
        } else {
            connection.send(message.createReply());
        }
        return true;
    }

private:
    Journal& journal_;
};

class Session : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // This has to come before any use of QDBusConnection::systemBus(), because Qt connects on
        // the first use and keeps that connection.
        if (!privateBus.StartAsSystemBus()) {
            return;
        }
        address = QString::fromStdString(privateBus.address);
        // QCoreApplication keeps a reference to argc and the argv pointer, so these must live as
        // long as it does; hence static.
        static int argc = 1;
        static char name[] = "platform_session_test";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        worker = new QThread;
        worker->start();
        fake = new FakeLogind(journal);
        fake->moveToThread(worker);
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("stand-in"));
        // The service name is claimed last, so that once callers can find the name the object
        // behind it is already there to answer.
        ready = bus.isConnected() &&
                bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), fake,
                                          QDBusConnection::SubPath) &&
                bus.registerService(QStringLiteral("org.freedesktop.login1"));
    }
    static void TearDownTestSuite() {
        // Take the stand-in off the bus and delete it in its own thread, so nothing of it
        // outlives the suite.
        if (app != nullptr) {
            QDBusConnection bus(QStringLiteral("stand-in"));
            bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"),
                                 QDBusConnection::UnregisterTree);
            QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
        }
        if (worker != nullptr) {
            if (fake != nullptr) {
                // The delete runs in the worker's event loop and this thread waits for it, so it
                // must come before quit(): with the loop gone the call would block forever.
                QMetaObject::invokeMethod(
                    fake, [] { delete fake; }, Qt::BlockingQueuedConnection);
                fake = nullptr;
            }
            worker->quit();
            // The thread must have finished before its object is deleted; destroying a QThread
            // that still runs aborts the program.
            worker->wait();
            delete worker;
            worker = nullptr;
        }
        privateBus.Stop();
    }

    void SetUp() override {
        if (!ready) {
            GTEST_SKIP() << "no private message bus";
        }
        // Clearing the refusals too keeps one test's Refuse() from changing the answers in the
        // next.
        QMutexLocker lock(&journal.mutex);
        journal.calls.clear();
        journal.refused.clear();
    }

    // The request, only once the system bus is known to be the stand-in's.
    int32_t Exit(uint32_t flags) {
        QDBusMessage probe = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            kProbeInterface, QStringLiteral("Ping"));
        // An unknown interface, a missing service and a time-out all come back as an error
        // message, so only a true reply lets the request through.
        if (QDBusConnection::systemBus().call(probe, QDBus::Block, 5000).type() !=
            QDBusMessage::ReplyMessage) {
            ADD_FAILURE() << "the system bus is not the stand-in's; nothing was asked";
            // The tests expect 0 or 1, so this value also fails the comparison at the caller.
            return -100;
        }
        return platform::CurrentSessionService().ExitWindowsEx(flags, 0);
    }
    QStringList Calls() {
        QMutexLocker lock(&journal.mutex);
        return journal.calls;
    }
    void Refuse(const QString& member) {
        QMutexLocker lock(&journal.mutex);
        journal.refused.insert(member);
    }

    static inline QString address;
    static inline testing_support::PrivateBus privateBus;
    static inline QCoreApplication* app = nullptr;
    static inline QThread* worker = nullptr;
    static inline FakeLogind* fake = nullptr;
    static inline Journal journal;
    static inline bool ready = false;
};

// One journal line: a manager call on the manager's object.
QString Manager(const char* member, const QString& args) {
    // The blank before args stays even when args is empty, to match the lines handleMessage
    // writes.
    return QStringLiteral("Manager.") + QLatin1String(member) +
           QStringLiteral(" /org/freedesktop/login1 ") + args;
}

TEST_F(Session, LogOffTerminatesTheCallersSession) {
    EXPECT_EQ(Exit(platform::EWX_LOGOFF), 1);
    // Two steps are expected: the process id is exchanged for a session path, then Terminate goes
    // to the path from that reply, not to the manager.
    EXPECT_EQ(
        Calls(),
        (QStringList{Manager("GetSessionByPID", QString::number(getpid())),
                     QStringLiteral("Session.Terminate /org/freedesktop/login1/session/_31 ")}));
}

TEST_F(Session, ShutDownAndPowerOffPowerOffRebootReboots) {
    EXPECT_EQ(Exit(platform::EWX_SHUTDOWN), 1);
    EXPECT_EQ(Exit(platform::EWX_POWEROFF), 1);
    EXPECT_EQ(Exit(platform::EWX_REBOOT), 1);
    const QString no = QStringLiteral("false");
    // The journal gathers the lines of all three requests in order, so shutting down and powering
    // off show as two equal calls. The argument false asks logind not to involve the user.
    EXPECT_EQ(Calls(), (QStringList{Manager("PowerOff", no), Manager("PowerOff", no),
                                    Manager("Reboot", no)}));
}

TEST_F(Session, ForceAsksPastTheInhibitors) {
    EXPECT_EQ(Exit(platform::EWX_SHUTDOWN | platform::EWX_FORCE), 1);
    // The whole list is compared, so this also shows that the plain PowerOff is not sent once the
    // call with flags has succeeded.
    EXPECT_EQ(Calls(), QStringList{Manager("PowerOffWithFlags", QStringLiteral("16"))});
}

TEST_F(Session, ForceFallsBackToTheInteractiveCallOnAnOlderLogind) {
    Refuse(QStringLiteral("RebootWithFlags"));
    EXPECT_EQ(Exit(platform::EWX_REBOOT | platform::EWX_FORCE), 1);
    // The refused call stays in the journal, followed by the plain one, now with true where an
    // unforced request passes false.
    EXPECT_EQ(Calls(), (QStringList{Manager("RebootWithFlags", QStringLiteral("16")),
                                    Manager("Reboot", QStringLiteral("true"))}));
}

TEST_F(Session, ARefusalIsNoSuccess) {
    Refuse(QStringLiteral("PowerOff"));
    Refuse(QStringLiteral("Terminate"));
    EXPECT_EQ(Exit(platform::EWX_SHUTDOWN), 0);
    // GetSessionByPID still succeeds here; the refusal of the second step, Terminate, is enough to
    // make the result 0.
    EXPECT_EQ(Exit(platform::EWX_LOGOFF), 0);
}

} // namespace
