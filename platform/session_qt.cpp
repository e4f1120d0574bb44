/*
 * Turns the classic exit flags into blocking D-Bus calls to systemd-logind on the system bus.
 * ExitWindowsEx picks one action from the flags, LogOff and PowerAction choose the logind method
 * and its arguments, and both send through Call, whose true or false becomes the 1 or 0 returned.
 * The service object keeps no state, and the seam at the end decides which instance callers reach.
 */
#include "platform/session.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariant>

#include "platform/service.h"

namespace platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
// logind's flag for the *WithFlags calls that goes past block inhibitors.
constexpr quint64 kSkipInhibitors = quint64(1) << 4;

// Sends one method call and waits up to 30 seconds. An error or a timeout gives false, but `reply`
// is filled even then, so check the result before reading it.
bool Call(const QString& path, const QString& interface, const QString& method,
          const QVariantList& args, QDBusMessage* reply = nullptr) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
    call.setArguments(args);
    // Lets the system ask the user for a password where policy wants one; the wait for that answer
    // counts towards the 30 seconds.
    call.setInteractiveAuthorizationAllowed(true);
    const QDBusMessage answer = QDBusConnection::systemBus().call(call, QDBus::Block, 30000);
    if (reply != nullptr) {
        *reply = answer;
    }
    return answer.type() == QDBusMessage::ReplyMessage;
}

bool LogOff() {
    QDBusMessage reply;
    QString path = QStringLiteral("/org/freedesktop/login1/session/auto");
    if (Call(kManagerPath, kManager, QStringLiteral("GetSessionByPID"),
             {QVariant::fromValue(static_cast<quint32>(getpid()))}, &reply) &&
        !reply.arguments().isEmpty()) {
        // Without an answer from the manager the "auto" path stays, which logind itself resolves
        // to the caller's session.
        path = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    }
    return Call(path, kSession, QStringLiteral("Terminate"), {});
}

bool PowerAction(const QString& method, bool force) {
    if (force) {
        // Newer logind skips the inhibitors on request; an older one refuses the flag, and then
        // the interactive call lets the user authorise going past them.
        if (Call(kManagerPath, kManager, method + QStringLiteral("WithFlags"),
                 {QVariant::fromValue(kSkipInhibitors)})) {
            return true;
        }
        return Call(kManagerPath, kManager, method, {QVariant(true)});
    }
    return Call(kManagerPath, kManager, method, {QVariant(false)});
}

class LinuxSessionService final : public SessionService {
public:
    int32_t ExitWindowsEx(uint32_t uFlags, uint32_t) override {
        const bool force = (uFlags & EWX_FORCE) != 0;
        bool ok;
        // The first match wins, so power-off outranks reboot. EWX_LOGOFF is 0 and has no bit to
        // test, hence the final else: flags 6 (reboot and force) give a forced reboot, while 4
        // alone logs off.
        if ((uFlags & EWX_POWEROFF) != 0) {
            ok = PowerAction(QStringLiteral("PowerOff"), force);
        } else if ((uFlags & EWX_REBOOT) != 0) {
            ok = PowerAction(QStringLiteral("Reboot"), force);
        } else if ((uFlags & EWX_SHUTDOWN) != 0) {
            ok = PowerAction(QStringLiteral("PowerOff"), force);
        } else {
            ok = LogOff();
        }
        return ok ? 1 : 0;
    }
};

} // namespace

std::unique_ptr<SessionService> MakeLinuxSessionService() {
    return std::make_unique<LinuxSessionService>();
}

SessionService& CurrentSessionService() {
    return ServiceSeam<SessionService, MakeLinuxSessionService>::Current();
}

void SetSessionService(SessionService* service) {
    ServiceSeam<SessionService, MakeLinuxSessionService>::Set(service);
}

} // namespace platform
